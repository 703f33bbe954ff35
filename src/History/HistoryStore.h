#pragma once

#include "Core/AbandonableQueue.h"
#include "History/DatabaseFiles.h"
#include "History/EventStore.h"
#include "History/HistoryReads.h"
#include "History/HistoryStatus.h"
#include "History/HistoryUpkeep.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "History/RewriteSchedule.h"
#include "History/SampleRecorder.h"
#include "History/SpeedTestStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// The root of the stored history: the metric samples and daily battery health
// in history.sqlite, and the companion stores (per-process history, problem
// events, speed-test results) it creates and drives. Values from the heartbeat
// are summed in memory (the recorder), averaged into one row per metric every
// 10 s and written in one transaction every ten minutes (the writer; at quit
// and before sleep at once); charts read the rows still in memory beside the
// stored ones (the reads); the hourly upkeep prunes every store to the
// user's retention. Every statement runs on the store's queue
// ("me.orlicat.history"). Main thread unless said otherwise.
//
// The files are opened on the stores' queues, so that a data folder that does
// not answer never holds the launch: samples recorded meanwhile wait on the
// queue, and what needs the stored facts (the prune, the trusted time) waits
// for `ready`.
class HistoryStore final : public QObject
{
    Q_OBJECT

public:
    static QString fileName() { return QStringLiteral("history.sqlite"); }
    static QString fileURL();

    // Absent companion locations are placed beside `url`.
    HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL = {},
                 std::optional<QString> speedTestsURL = {});
    HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                 std::optional<QString> speedTestsURL, UserDefaults &defaults, const Clock &clock,
                 QObject *parent = nullptr);
    ~HistoryStore() override;

    // Whether every store has opened (or failed to) and the stored facts are read.
    bool isReady() const { return m_ready; }
    ProcessHistory &processes() { return *m_processes; }
    EventStore &events() { return *m_events; }
    SpeedTestStore &speedTests() { return *m_speedTests; }
    QString url() const { return m_url; }
    const HistoryStatus &status() const { return m_status; }
    SampleRecorder &recorder() { return m_recorder; }
    HistoryReads &reads() { return m_reads; }
    RewriteSchedule &rewrite() { return m_rewrite; }

    // Applies the retention setting to every store as `RetentionPolicy::decide`
    // rules (the notes say when the last retention stands in for the user's),
    // as the hourly upkeep does; rows a clock ahead wrote are dropped once the
    // clock is believed. Before the stores have opened it waits for them.
    void pruneToRetention(const QDateTime &now);
    // Deletes what is older than `retentionSeconds` before `now` from the
    // samples and the process history, the samples in steps that let other
    // writes in between; never a row newer than the newest stored row minus
    // the retention.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    // Checks each store's whole file on its queue when a day has passed since
    // its last check, as the hourly upkeep does from some minutes after the
    // launch: damage no read reached is set aside, its readable rows kept.
    void checkStores();

    void deleteAll();
    quint64 fileSizeBytes() const;
    // Writes everything pending, in all stores, and returns when it is written
    // or at `deadline`; whether it was written by then.
    bool flushNow(std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // Waits for `written` until `deadline` (none at the largest); whether it came.
    static bool writtenBy(std::future<void> &written, std::chrono::steady_clock::time_point deadline);
    // A store's `written` call that fulfils `written`.
    static QueueWork::OwnedCall<void()> fulfils(std::shared_ptr<std::promise<void>> written);
    // The same without waiting: `done` runs on the main thread once every
    // store has written, unless `context` is gone by then.
    void flushSoon(QObject *context, std::function<void()> done);

    // The quit's last writes: every store's is queued at once, so that they
    // run side by side, and each is awaited in turn, for at most `wait`. A
    // write not written by then is left behind, and its store's close then
    // waits for nothing.
    void queueLastWrites();
    bool waitForEvents(std::chrono::milliseconds wait);
    bool waitForSamples(std::chrono::milliseconds wait);
    bool waitForProcesses(std::chrono::milliseconds wait);
    // The stores' closes, as they go, wait no later than `by` (the quit's).
    void closeBy(std::chrono::steady_clock::time_point by);

Q_SIGNALS:
    void ready();

private:
    // Tests hold the queue or wait for it to go idle.
    friend struct HistoryStoreQueue;
    void opened(const HistoryWriter::Opened &found);
    void eventsOpened(const EventStore::Opened &opened);
    // One of the three opens has answered; the last makes the store ready.
    void partReady();
    // Keeps the newest time this run can vouch for in the event log's facts.
    void noteTrustedTime(const QDateTime &now);
    // One step of the samples' prune on the queue; the next is queued from its answer.
    void pruneSamples(qint64 cutoff, qint64 retentionSeconds);
    // Drops every row stamped after `limit` from every store.
    void dropAfter(qint64 limit);
    bool waitForEvents(std::chrono::steady_clock::time_point deadline);
    bool waitForSamples(std::chrono::steady_clock::time_point deadline);
    bool waitForProcesses(std::chrono::steady_clock::time_point deadline);

    const Clock &m_clock;
    UserDefaults &m_defaults;
    QString m_url;
    AbandonableQueue m_queue;
    HistoryStatus m_status;
    RewriteSchedule m_rewrite;
    // Queue only; shared with the queue's items, which an abandoned queue may
    // leave running after the store is gone.
    const std::shared_ptr<HistoryWriter> m_writer;
    std::unique_ptr<EventStore> m_events;
    HistoryReads m_reads;
    std::unique_ptr<ProcessHistory> m_processes;
    std::unique_ptr<SpeedTestStore> m_speedTests;
    HistoryUpkeep m_upkeep;
    QTimer m_upkeepTimer;
    SampleRecorder m_recorder;
    // The opens still awaited.
    int m_partsLeft = 3;
    bool m_ready = false;
    // A write that did not end in time: closing leaves the queue behind.
    bool m_stalled = false;
    // Until when closing waits for the last write; none: closeWait.
    std::optional<std::chrono::steady_clock::time_point> m_closeBy;
    // The quit's last writes, once queued.
    struct LastWrites
    {
        std::future<void> events;
        std::future<void> samples;
        std::future<void> processes;
    };
    std::optional<LastWrites> m_lastWrites;
};

} // namespace Orlicat
