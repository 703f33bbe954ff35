#pragma once

#include "History/RetentionPolicy.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

class Clock;

// What the stores' hourly upkeep remembers and decides: this run's clock
// against the newest time stored before it, the facts the event log keeps,
// what waits for them, and what one prune asks of the stores. It touches no
// store: the history store carries out what it returns, with its own stores
// and on its own queue. Main thread.
class HistoryUpkeep final
{
public:
    static constexpr int intervalSeconds = 3600;

    // One entry of the event log's table of facts.
    struct Fact
    {
        QString key;
        qint64 value = 0;
        bool operator==(const Fact &) const = default;
    };

    // What one prune asks of the stores.
    struct Prune
    {
        RetentionPolicy::Decision decision;
        // To keep in the event log, the trusted time first.
        QList<Fact> facts;
        // Rows stamped after this go from every store: what a clock far
        // ahead wrote, dropped once this run's clock is first believed.
        std::optional<qint64> dropAfter;
    };

    // What waited for the stored facts.
    enum class Due { nothing, prune, trustedTime };

    explicit HistoryUpkeep(const Clock &clock);

    // What the opens found: the newest time a store held before this run,
    // and the event log's facts.
    void noteNewest(std::optional<qint64> stamp);
    void setStoredFacts(const QHash<QString, qint64> &facts) { m_storedFacts = facts; }
    // Every store has opened: what they found becomes the facts a prune reads.
    Due factsRead();

    // The prune to the user's `setting` at `now`, as `RetentionPolicy::decide`
    // rules; none until the facts are read (the prune is then due). Says once
    // in the log why nothing is pruned.
    std::optional<Prune> prune(const RetentionPolicy::Setting &setting, const QDateTime &now);
    // The newest time this run can vouch for; none until the facts are read
    // (the note is then due).
    std::optional<Fact> trustedTime(const QDateTime &now);

private:
    RetentionPolicy::RunClock runClock(const QDateTime &now) const;

    const Clock &m_clock;
    // The clock at this run's start.
    QDateTime m_launchWall;
    double m_launchMonotonic = 0;
    // Until the facts are read: the newest stored time so far, the event
    // log's facts and what waits for them.
    std::optional<qint64> m_newestStored;
    QHash<QString, qint64> m_storedFacts;
    bool m_factsRead = false;
    bool m_pruneDue = false;
    bool m_trustedTimeDue = false;
    // The facts a prune reads, kept in memory once read: only the upkeep
    // writes them, and the hourly prune must not wait for the event log.
    RetentionPolicy::Facts m_facts;
    bool m_futureDropped = false;
    bool m_saidUntrusted = false;
    bool m_saidUnknown = false;
};

} // namespace Orlicat
