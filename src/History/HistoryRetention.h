#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class EventStore;
class HistoryReads;
class HistoryStatus;
class HistoryWriter;
class ProcessHistory;
class SerialQueue;
class UserDefaults;

// How much every store keeps: the hourly prune to the user's retention,
// measured from a time the clock cannot have invented, and the compaction.
// Main thread; the samples' statements run on the store's queue, and what
// it may delete waits for the facts the event log keeps (`factsRead`).
class HistoryRetention final
{
public:
    static constexpr int pruneSeconds = 3600;
    static constexpr qint64 daySeconds = 86400;
    static constexpr int defaultRetentionDays = 7;
    static constexpr int eventRetentionFloorDays = 30;

    // The retention the user chose (below 1: the default); none when the
    // stored value cannot be read as a number of days.
    static std::optional<int> retentionDays(const UserDefaults &defaults);

    HistoryRetention(const Clock &clock, UserDefaults &defaults, SerialQueue &queue,
                     std::shared_ptr<HistoryWriter> writer, HistoryReads &reads, HistoryStatus &status, ProcessHistory &processes, EventStore &events);

    // What the opens found: the newest time stored before this run (by each
    // store) and the facts the event log keeps.
    void noteNewest(std::optional<qint64> stamp);
    void setFacts(const QHash<QString, qint64> &facts) { m_facts = facts; }
    // Every store has opened: what was found is taken as the facts a prune reads.
    void factsRead();
    // Runs what waited for the facts: a prune, or else the note of the trusted time.
    void runDue();

    // Applies the retention setting to every store, measured from a time the
    // clock cannot have invented: never on a run whose clock is ahead of all
    // that is stored by more than a day (until it has kept time for a day),
    // and never while the user's retention is unknown because the settings
    // file could not be read. A retention gone from readable settings gives
    // way to the one last applied (the notes say so) until the user chooses
    // again. Rows a clock ahead wrote are dropped once the clock is back.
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
    // Now as far as it can be trusted: none while this run's clock is ahead of
    // everything stored and has not yet kept time for a day.
    std::optional<QDateTime> trustedNow(const QDateTime &now) const;
    // Prunes history.sqlite in steps, each its own item on the queue.
    void pruneSamples(qint64 cutoff, qint64 retentionSeconds);
    // Whether `days` (none: the stored value cannot be read) is the user's retention.
    bool retentionKnown(std::optional<int> days);

    const Clock &m_clock;
    UserDefaults &m_defaults;
    SerialQueue &m_queue;
    const std::shared_ptr<HistoryWriter> m_writer;
    HistoryReads &m_reads;
    HistoryStatus &m_status;
    ProcessHistory &m_processes;
    EventStore &m_events;
    QTimer m_pruneTimer;
    // The clock at this run's start and the newest time stored before it.
    QDateTime m_launchWall;
    double m_launchMonotonic = 0;
    std::optional<qint64> m_anchor;
    // Until the facts are read: the newest stored time so far and the event log's facts.
    std::optional<qint64> m_newestStored;
    QHash<QString, qint64> m_facts;
    // Until the facts are read, what waits for them.
    bool m_factsRead = false;
    bool m_pruneDue = false;
    bool m_trustedTimeDue = false;
    // The facts a prune reads, kept in memory once the event log has opened: only this
    // store writes them, and the hourly prune must not wait for the event log.
    std::optional<qint64> m_lastRetentionDays;
    bool m_retentionUnknown = false;
    bool m_futureChecked = false;
    bool m_saidUntrusted = false;
    bool m_saidUnknown = false;
};

} // namespace Orlicat
