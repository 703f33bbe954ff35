#pragma once

#include "Core/AbandonableQueue.h"
#include "History/ChartLoads.h"
#include "History/EventLogFile.h"
#include "History/OpenProblems.h"
#include "History/ProblemEvent.h"
#include "History/StoredSeries.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;

// The log of problem events in events.sqlite: one row per problem of a pillar,
// with the time counted at warning and at critical level, its texts, the
// process blamed and what became of its notification. It composes the open
// problems (main thread) and the log's file (its queue), and keeps the work
// that touches both: pruning, dropping and deleting. Open events are saved,
// together in one transaction, when they change, at least every minute, when
// they end and at quit.
//
// The file is opened by the queue's first item, so that a folder that does
// not answer never holds the launch: until `ready`, events are numbered
// provisionally (below zero) and renumbered after the ids already stored.
class EventStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr double cacheLifetime = 3600;
    static constexpr double unusedAfter = 600;

    // What the open found, handed over with `ready`.
    using Opened = EventLogFile::Opened;

    // How long closing waits for the last write before it leaves it behind.
    static constexpr std::chrono::milliseconds closeWait{5000};

    explicit EventStore(const QString &url, const Clock &clock, QObject *parent = nullptr);
    ~EventStore() override;

    bool isReady() const { return m_ready; }

    // The problems open now and the newest finished one.
    OpenProblems &problems() { return m_problems; }
    const OpenProblems &problems() const { return m_problems; }

    // Writes the open events and waits for the write until `deadline`; whether it was written.
    bool flushNow(const QDateTime &now,
                  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // The same without waiting; `written` runs on the store's queue afterwards.
    void flushSoon(const QDateTime &now, QueueWork::OwnedCall<void()> written);
    // The last write did not end in time (a quit's): closing waits for nothing.
    void leaveBehind() { m_stalled = true; }
    // Closing waits for the last write no later than `by` (a quit's deadline) rather than closeWait.
    void closeBy(std::chrono::steady_clock::time_point by) { m_closeBy = by; }

    struct Recent
    {
        QList<ProblemEvent> events;
        bool isLoaded = false;
        StoredSeriesCache<QList<ProblemEvent>>::Entry entry; // observe it for the finished part
    };
    Recent recent(int limit);

    // The log's queue and file, shared with a read that another store's queue
    // runs: left running after this store is gone, it still has both.
    struct Share
    {
        std::shared_ptr<AbandonableQueue> queue;
        std::shared_ptr<EventLogFile> file;

        // Finished events that started in [from, to), newest first; synchronous,
        // for another queue, never the main thread.
        QList<ProblemEvent> readEvents(const QDateTime &from, const QDateTime &to, std::optional<int> limit = {}) const;
        std::optional<QDateTime> readLogStart() const;
    };
    Share share() const { return {m_queue, m_file}; }

    // Deletes events that ended (or were last saved) more than
    // `retentionSeconds` before `now`, but never one newer than the newest
    // stored event minus the retention.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    void deleteAll(const QDateTime &now);
    // Checks the whole file on the store's queue when a day has passed since
    // its last check; stopCheck() ends one that runs (any write that must not wait).
    void checkFile();
    void stopCheck();
    // Deletes events that start after `limit` and ends none later than it:
    // rows a clock running ahead wrote. Seconds since 1970.
    void dropAfter(qint64 limit);
    // Small facts of the history as a whole, kept beside the log's start; the
    // open hands them over with `ready`.
    void setFact(const QString &key, qint64 value);
    quint64 fileSizeBytes() const;

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Called on the store's queue with the new path when a file found damaged
    // during the run was set aside (the store goes on in a new file).
    void setOnSetAside(QueueWork::OwnedCall<void(const QString &)> onSetAside);

    QString url() const { return m_file->url; }
    bool hasConnection() const { return m_hasConnection; }

Q_SIGNALS:
    // The file is open (or could not be): once, after the launch.
    void ready(const Orlicat::EventStore::Opened &opened);

private:
    // Tests hold the queue or wait for it to go idle.
    friend struct EventStoreQueue;

    void becomeReady(Opened opened);

    // Queue only, but for its url; shared with the queue's items, which an
    // abandoned queue may leave running after the store is gone.
    const std::shared_ptr<EventLogFile> m_file;
    const std::shared_ptr<AbandonableQueue> m_queue;
    ChartLoads m_loads; // the cache counts its first loads here; no chart waits on them
    StoredSeriesCache<QList<ProblemEvent>> m_stored;

    // Main thread.
    OpenProblems m_problems;
    std::function<void()> m_onChange;
    bool m_ready = false;
    bool m_hasConnection = false;
    // A write that did not end in time: closing leaves the queue behind.
    bool m_stalled = false;
    std::optional<std::chrono::steady_clock::time_point> m_closeBy;
};

} // namespace Orlicat
