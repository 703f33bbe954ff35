#pragma once

#include <QHash>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orlicat {

class Clock;
class SerialQueue;

// The settings store: one typed value per key. The persistent domain is a JSON
// file written atomically; the registration domain holds the defaults in
// memory only and is never written, so a changed default reaches every user
// who never set the key. Values are Double, Int (64-bit), Bool, String, a list
// of strings or bytes; anything else is refused.
//
// Reading and writing are safe from any thread. `changed(key)` is emitted in
// the writing thread, and only when the value a reader sees really changes.
// `settingsChanged()` is emitted once per event-loop turn of the store's
// thread, after the last write of that turn, and is where settings are
// re-applied. Saves are asked for at the same moment: the file is written by
// a queue of the store's own (the newest state wins), never by the store's
// thread, which a settings folder that stops answering would otherwise stop.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // `path` is the JSON file of the persistent domain; its folder is made on
    // the first save. A file that cannot be parsed is kept aside as
    // `<path>.bad-<UTC time>` and the store starts empty.
    explicit UserDefaults(const QString &path, QObject *parent = nullptr);
    UserDefaults(const QString &path, const Clock &clock, QObject *parent = nullptr);
    // Reads the file and changes nothing on disk, whatever it holds: for
    // commands that only read (a bad file is left for the program to set aside).
    static std::unique_ptr<UserDefaults> readOnly(const QString &path);
    // For settings at `path` that must not be trusted (`why`): reads nothing,
    // never writes, and gives `why` as its save error, which the window shows.
    static std::unique_ptr<UserDefaults> refused(const QString &path, const QString &why);
    ~UserDefaults() override;

    // The program's store, ~/.config/orlicat/settings.json. Created on first
    // use, lives in the main thread and is saved when the application quits
    // (for at most `quitDeadline`). Its file is read on the store's queue for
    // at most `launchReadDeadline`: a folder that answers later leaves the
    // defaults in force until then, and nothing is written before the file
    // was read.
    static UserDefaults &standard();
    static constexpr std::chrono::milliseconds launchReadDeadline{2000};
    static QString standardPath();

    QString path() const { return m_path; }

    // The persistent value, else the registered one; an invalid QVariant when
    // neither exists.
    QVariant value(const QString &key) const;
    // The user's own value only.
    QVariant persistentValue(const QString &key) const;
    // Whether the file holds a value of `key` that this version cannot read
    // (kept and written back unchanged until the key is set or removed).
    bool hasUnreadableValue(const QString &key) const;

    // Returns false (and changes nothing) for a value of an unsupported type
    // or a double that is not finite.
    bool setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Merges `defaults` into the registration domain. Nothing is written.
    void registerDefaults(const QVariantMap &defaults);

    // Typed readers of value(). Numbers convert to each other and Bools count
    // as 0 or 1; anything else (or nothing) reads 0 / false.
    double doubleValue(const QString &key) const;
    qint64 intValue(const QString &key) const;
    bool boolValue(const QString &key) const;
    // Present only when the value has exactly that type.
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QStringList> stringListValue(const QString &key) const;
    std::optional<QByteArray> bytesValue(const QString &key) const;

    // A write that has not ended by then is a failure (saveError() says the
    // folder does not answer); it goes on, and ends the failure when it is done.
    static constexpr std::chrono::milliseconds stallDeadline{2000};
    // Whoever waits for a write is told it failed by then, if it has not ended.
    static constexpr std::chrono::milliseconds answerDeadline{3500};
    static constexpr std::chrono::milliseconds quitDeadline{2000};

    // Saves now if anything is unsaved and waits for the write, at most until
    // `deadline`. Returns false when the save failed, did not end in time or
    // the store is read-only for this run.
    bool sync(std::chrono::milliseconds deadline = stallDeadline);
    // Saves what has changed so far and hands `done` whether it reached the
    // file, in the store's thread and unless `context` went meanwhile: false
    // when the write failed or has not ended within `answerDeadline` (then
    // saveError() says why). Call it in the store's thread.
    void whenSaved(QObject *context, std::function<void(bool saved)> done);
    // The last save, when the program quits: waits at most `deadline`, and
    // says in the log when the changes are lost. Whether they were saved.
    bool finishSaving(std::chrono::milliseconds deadline = quitDeadline);

    // False when the file could neither be read nor set aside: the store then
    // keeps its changes in memory and never overwrites the file.
    bool isWritable() const;

    // What the store found at its path when it was made (unreadable also
    // while a read at launch has not ended).
    enum class FileState { read, missing, setAside, unreadable };
    FileState fileState() const { return m_fileState; }

    // Why the last save failed; none once a save succeeds. Unsaved changes
    // are kept and the save is tried again after the retry interval (30 s).
    std::optional<QString> saveError() const;
    void setRetryInterval(int milliseconds) { m_retryMs = milliseconds; }
    // Larger files are not settings: they are set aside unread.
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;

    // Copies the stored value of `key` into `<path>.<key>.bad-<UTC time>` beside
    // the file (bytes as they are, other values in the file's own form), for a
    // reader that is about to replace a value it cannot read. Written by the
    // store's queue before any later save; nothing for a read-only store.
    void keepValueAside(const QString &key);

    // Announces that the settings were reset to their defaults, so that open
    // settings forms reload their controls.
    void postPreferencesDidReset();

    // `value` in the store's canonical type (qint64 for every integer,
    // QStringList for a list of strings); invalid when it is not storable.
    static QVariant normalized(const QVariant &value);

    // A store made without its file, which read() then brings in: the
    // defaults are in force and nothing is written until it does. For the
    // program's store at launch; tests make one to bring a read in late.
    struct Unread
    {
    };
    UserDefaults(const QString &path, const Clock &clock, Unread);
    // Reads the file on the store's queue, waiting at most `deadline`; a
    // read that ends later is taken in then, in the store's thread: its
    // values count where this run has not set the key meanwhile.
    void read(std::chrono::milliseconds deadline);

Q_SIGNALS:
    void changed(const QString &key);
    void settingsChanged();
    void preferencesDidReset();
    // A save failed where the last one had not, or a save succeeded after a failure.
    void saveErrorChanged();

private:
    struct ReadOnly
    {
    };
    // What a read of the file found.
    struct Loaded
    {
        std::optional<QString> refusal; // the folder is not the user's alone
        FileState state = FileState::missing;
        QVariantMap persistent;
        QHash<QString, QJsonValue> unreadable;
        bool writable = true;
    };
    static Loaded readFile(const QString &path, const Clock &clock, bool readOnly);
    static void setAside(Loaded &loaded, const QString &path, const Clock &clock, bool readOnly,
                         const QString &reason);
    void adopt(Loaded loaded, bool late);
    struct Writer;
    struct Waiter
    {
        quint64 generation;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    UserDefaults(const QString &path, const Clock &clock, ReadOnly);
    UserDefaults(const QString &path, const QString &why);
    void setSaveError(const std::optional<QString> &error);
    void scheduleRetry();
    void load();
    // Hands the unsaved state to the writer; the generation that holds it
    // (none when nothing can be written).
    std::optional<quint64> save();
    void written(quint64 generation, const std::optional<QString> &error);
    void checkStalled(quint64 generation);
    void settleWaiters(quint64 generation, bool saved);
    bool waitForSave(std::chrono::milliseconds deadline, bool quitting);
    void scheduleFlush(bool notify);
    void flush();
    QVariant effectiveLocked(const QString &key) const;

    const QString m_path;
    const Clock &m_clock;

    mutable QMutex m_mutex;
    QVariantMap m_registered;
    QVariantMap m_persistent;
    // Entries of the file this version cannot read: kept and written back
    // unchanged rather than dropped, until the key is set or removed.
    QHash<QString, QJsonValue> m_unreadable;
    bool m_dirty = false;
    bool m_writable = true;
    bool m_flushScheduled = false;
    bool m_notifyPending = false;
    bool m_readOnly = false;
    bool m_retryScheduled = false;
    int m_retryMs = 30'000;
    FileState m_fileState = FileState::missing;
    std::optional<QString> m_saveError;
    quint64 m_generation = 0; // of the newest state handed to the writer
    quint64 m_settled = 0;    // of the newest state whose write ended
    bool m_lastWriteFailed = false;

    // Shared with the queue's work, which a stalled write keeps past the store.
    std::shared_ptr<Writer> m_writer;
    std::unique_ptr<SerialQueue> m_queue;
    std::vector<Waiter> m_waiters; // the store's thread only
};

} // namespace Orlicat
