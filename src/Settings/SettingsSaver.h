#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orlicat {

class Clock;
class AbandonableQueue;
class UserDefaults;

// Saves the store's file: hands the newest unsaved state to the store's queue
// (the newest state wins), tells whoever waits whether it reached the file,
// and keeps why the last save failed until a retry succeeds. A child of the
// store, so it lives in the store's thread; the file is written on the queue.
class SettingsSaver : public QObject
{
    Q_OBJECT

public:
    // Without a queue nothing is ever written (a read-only or refused store);
    // `refusal` is then the save error from the start.
    SettingsSaver(UserDefaults &store, const QString &path, const Clock &clock, AbandonableQueue *queue,
                  std::optional<QString> refusal = std::nullopt);
    ~SettingsSaver() override;

    // A write that has not ended by then is a failure (saveError() says the
    // folder does not answer); it goes on, and ends the failure when it is done.
    static constexpr std::chrono::milliseconds stallDeadline{2000};
    // Whoever waits for a write is told it failed by then, if it has not ended.
    static constexpr std::chrono::milliseconds answerDeadline{3500};

    // Hands the unsaved state to the writer; the generation that holds it
    // (none when nothing can be written).
    std::optional<quint64> save();
    // Saves now if anything is unsaved and waits for the write, at most until
    // `deadline`. Returns false when the save failed, did not end in time or
    // the store is read-only for this run.
    bool sync(std::chrono::milliseconds deadline = stallDeadline);
    // Saves what has changed so far and hands `done` whether it reached the
    // file, in the store's thread and unless `context` went meanwhile: false
    // when the write failed or has not ended within `answerDeadline` (then
    // saveError() says why). Call it in the store's thread.
    void whenSaved(QObject *context, std::function<void(bool saved)> done);
    // The last save, when the program quits: waits at most `wait` (what the
    // quit's deadline leaves it), and says in the log when the changes are
    // lost. Whether they were saved.
    bool finishSaving(std::chrono::milliseconds wait);
    // Copies the stored value of `key` into `<path>.<key>.bad-<UTC time>` beside
    // the file (bytes as they are, other values in the file's own form), for a
    // reader that is about to replace a value it cannot read. Written by the
    // queue before any later save; nothing for a read-only store.
    void keepValueAside(const QString &key);
    // Drops what is not written yet and reports no more writes: the store is going.
    void stop();

    // Why the last save failed; none once a save succeeds. Unsaved changes
    // are kept and the save is tried again after the retry interval (30 s).
    std::optional<QString> saveError() const;
    void setSaveError(const std::optional<QString> &error);
    void setRetryInterval(int milliseconds) { m_retryMs = milliseconds; }
    // Why a write or the read at launch that has not ended is not saved yet.
    static QString notAnswering();

Q_SIGNALS:
    // A save failed where the last one had not, or a save succeeded after a failure.
    void saveErrorChanged();

private:
    struct Writer;
    struct Waiter
    {
        quint64 generation;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    void written(quint64 generation, const std::optional<QString> &error);
    void checkStalled(quint64 generation);
    void settleWaiters(quint64 generation, bool saved);
    bool waitForSave(std::chrono::milliseconds deadline, bool quitting);
    void scheduleRetry();

    UserDefaults &m_store;
    const QString m_path;
    const Clock &m_clock;
    AbandonableQueue *const m_queue;

    mutable QMutex m_mutex;
    bool m_retryScheduled = false;
    int m_retryMs = 30'000;
    std::optional<QString> m_saveError;
    quint64 m_generation = 0; // of the newest state handed to the writer
    quint64 m_settled = 0;    // of the newest state whose write ended
    bool m_lastWriteFailed = false;

    // Shared with the queue's work, which a stalled write keeps past the store.
    std::shared_ptr<Writer> m_writer;
    std::vector<Waiter> m_waiters; // the store's thread only
};

} // namespace Orlicat
