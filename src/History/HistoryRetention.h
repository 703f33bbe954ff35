#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimer>

#include "History/RetentionPolicy.h"

#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class EventStore;
class HistoryReads;
class HistoryStatus;
class HistoryWriter;
class ProcessHistory;
class AbandonableQueue;
class UserDefaults;

// How much every store keeps: the hourly prune to the user's retention,
// measured from a time the clock cannot have invented, and the compaction.
// Main thread; the samples' statements run on the store's queue, and what
// it may delete waits for the facts the event log keeps (`factsRead`).
class HistoryRetention final
{
public:
    static constexpr int pruneSeconds = 3600;
    static constexpr qint64 daySeconds = RetentionPolicy::daySeconds;
    static constexpr int defaultRetentionDays = 7;
    static constexpr int eventRetentionFloorDays = RetentionPolicy::eventRetentionFloorDays;

    // The retention the user chose (below 1: the default); none when the
    // stored value cannot be read as a number of days.
    static std::optional<int> retentionDays(const UserDefaults &defaults);

    HistoryRetention(const Clock &clock, UserDefaults &defaults, AbandonableQueue &queue,
                     std::shared_ptr<HistoryWriter> writer, HistoryReads &reads, HistoryStatus &status, ProcessHistory &processes, EventStore &events);

    // What the opens found: the newest time stored before this run (by each
    // store) and the facts the event log keeps.
    void noteNewest(std::optional<qint64> stamp);
    void setFacts(const QHash<QString, qint64> &facts) { m_storedFacts = facts; }
    // Every store has opened: what was found is taken as the facts a prune reads.
    void factsRead();
    // Runs what waited for the facts: a prune, or else the note of the trusted time.
    void runDue();

    // Applies the retention setting to every store as `RetentionPolicy::decide`
    // rules (the notes say when the last retention stands in for the user's).
    // Rows a clock ahead wrote are dropped once the clock is back.
    void pruneToRetention(const QDateTime &now);
    // Deletes what is older than `retentionSeconds` before `now`, in every
    // store, but never a row newer than the newest stored row minus the
    // retention: a clock running far ahead (before time sync at boot) must
    // not empty the stores.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    // Keeps the newest time this run can vouch for in the event log's facts.
    void noteTrustedTime(const QDateTime &now);
    void stop() { m_pruneTimer.stop(); }

private:
    RetentionPolicy::RunClock runClock(const QDateTime &now) const;
    // Prunes history.sqlite in steps, each its own item on the queue.
    void pruneSamples(qint64 cutoff, qint64 retentionSeconds);
    // Keeps whether the user's retention is unknown, and says so once.
    void noteRetentionUnknown(bool unknown);
    // Drops every row stamped after `limit` from every store.
    void dropFuture(qint64 limit);

    const Clock &m_clock;
    UserDefaults &m_defaults;
    AbandonableQueue &m_queue;
    const std::shared_ptr<HistoryWriter> m_writer;
    HistoryReads &m_reads;
    HistoryStatus &m_status;
    ProcessHistory &m_processes;
    EventStore &m_events;
    QTimer m_pruneTimer;
    // The clock at this run's start and the newest time stored before it.
    QDateTime m_launchWall;
    double m_launchMonotonic = 0;
    // Until the facts are read: the newest stored time so far and the event log's facts.
    std::optional<qint64> m_newestStored;
    QHash<QString, qint64> m_storedFacts;
    // Until the facts are read, what waits for them.
    bool m_factsRead = false;
    bool m_pruneDue = false;
    bool m_trustedTimeDue = false;
    // The facts a prune reads, kept in memory once the event log has opened: only this
    // store writes them, and the hourly prune must not wait for the event log.
    RetentionPolicy::Facts m_facts;
    bool m_futureChecked = false;
    bool m_saidUntrusted = false;
    bool m_saidUnknown = false;
};

} // namespace Orlicat
