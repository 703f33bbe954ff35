#include "History/HistoryUpkeep.h"

#include "Core/Clock.h"
#include "History/Sqlite.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

// Facts kept in the event log's table of facts.
const QString trustedTimeFact = QStringLiteral("trustedTime");
const QString retentionFact = QStringLiteral("retentionDays");
const QString retentionUnknownFact = QStringLiteral("retentionUnknown");

} // namespace

HistoryUpkeep::HistoryUpkeep(const Clock &clock)
    : m_clock(clock)
    , m_launchWall(clock.now())
    , m_launchMonotonic(clock.monotonicSeconds())
{
}

void HistoryUpkeep::noteNewest(std::optional<qint64> stamp)
{
    if (stamp)
        m_newestStored = std::max(m_newestStored.value_or(*stamp), *stamp);
}

HistoryUpkeep::Due HistoryUpkeep::factsRead()
{
    // The newest time written before this run, by a clock that was believed:
    // kept by the last run, or else the newest stored row.
    const auto fact = [this](const QString &key) {
        const auto it = m_storedFacts.constFind(key);
        return it == m_storedFacts.cend() ? std::nullopt : std::optional(*it);
    };
    m_facts.anchor = fact(trustedTimeFact);
    if (!m_facts.anchor)
        m_facts.anchor = m_newestStored;
    m_facts.lastRetentionDays = fact(retentionFact);
    m_facts.retentionUnknown = fact(retentionUnknownFact).value_or(0) != 0;
    m_factsRead = true;
    // The prune notes the trusted time too.
    const bool trustedTimeDue = std::exchange(m_trustedTimeDue, false);
    if (std::exchange(m_pruneDue, false))
        return Due::prune;
    return trustedTimeDue ? Due::trustedTime : Due::nothing;
}

RetentionPolicy::RunClock HistoryUpkeep::runClock(const QDateTime &now) const
{
    return {m_launchWall, m_clock.monotonicSeconds() - m_launchMonotonic, now, m_clock.now()};
}

std::optional<HistoryUpkeep::Fact> HistoryUpkeep::trustedTime(const QDateTime &now)
{
    // Until the stored anchor is known, the time kept is not: it is written once it is.
    if (!m_factsRead) {
        m_trustedTimeDue = true;
        return std::nullopt;
    }
    return Fact{trustedTimeFact, RetentionPolicy::trustedStamp(m_facts.anchor, runClock(now))};
}

std::optional<HistoryUpkeep::Prune> HistoryUpkeep::prune(const RetentionPolicy::Setting &setting, const QDateTime &now)
{
    // What it may delete depends on the stored facts: it runs once they are read.
    if (!m_factsRead) {
        m_pruneDue = true;
        return std::nullopt;
    }
    Prune prune;
    prune.decision = RetentionPolicy::decide(m_facts, setting, runClock(now));
    prune.facts.append(*trustedTime(now));
    const RetentionPolicy::Decision &decision = prune.decision;
    if (decision.kind == RetentionPolicy::Decision::Kind::notTrusted) {
        if (!std::exchange(m_saidUntrusted, true))
            qCWarning(lcHistory) << "history is not pruned: the clock is more than a day ahead of everything stored";
        return prune;
    }
    // Once the clock is believed, what a clock far ahead wrote is in the future.
    if (!std::exchange(m_futureDropped, true))
        prune.dropAfter = std::max(Sqlite::seconds(now), m_facts.anchor.value_or(0)) + RetentionPolicy::daySeconds;
    if (decision.retentionUnknown && !std::exchange(m_saidUnknown, true))
        qCWarning(lcHistory) << "history is not pruned: the retention the user chose cannot be read and is"
                                " unknown until it is set again";
    // Remembered, so that settings saved again without the value do not make it known.
    if (std::exchange(m_facts.retentionUnknown, decision.retentionUnknown) != decision.retentionUnknown)
        prune.facts.append({retentionUnknownFact, decision.retentionUnknown ? 1 : 0});
    // Only a prune is noted as the last retention: the default must never stand in for the user's value.
    if (decision.kind == RetentionPolicy::Decision::Kind::prune) {
        m_facts.lastRetentionDays = decision.days;
        prune.facts.append({retentionFact, decision.days});
    }
    return prune;
}

} // namespace Orlicat
