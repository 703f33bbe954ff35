// Transitions and reminders of the pillars' levels.
#include "Alerts/TransitionDetector.h"

#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace Orlicat {

namespace {

// Seconds between two evaluations after which every hold starts again.
constexpr double evaluationGap = 30;
// Seconds the network stays quiet after a wake.
constexpr double wakeQuiet = 30;

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// The stand-in reported when a notified pillar is no longer evaluated.
PillarStatus placeholder(Pillar pillar)
{
    PillarStatus status;
    status.pillar = pillar;
    return status;
}

} // namespace

double TransitionDetector::holdSeconds(Pillar pillar) const
{
    const double delay = m_defaults.doubleValue(SettingsKey::alertDelay);
    switch (pillar) {
    case Pillar::network: return delay > 0 ? delay : 15;
    case Pillar::cpu: return delay > 0 ? delay : 120;
    case Pillar::gpu: return delay > 0 ? delay : 60;
    case Pillar::thermal: return delay > 0 ? delay : 30;
    case Pillar::memory:
    case Pillar::disk:
    case Pillar::battery:
        break;
    }
    return 0;
}

bool TransitionDetector::networkQuiet(const QDateTime &now) const
{
    const auto quiet = m_quietUntil.constFind(Pillar::network);
    return quiet != m_quietUntil.constEnd() && now < *quiet;
}

void TransitionDetector::problem(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &now) const
{
    if (m_onProblem)
        m_onProblem(status, phase, now);
}

void TransitionDetector::transition(const PillarStatus &status, NotificationKind kind) const
{
    if (m_onTransition)
        m_onTransition(status, kind);
}

void TransitionDetector::detectTransitions(const PillarStatuses &statuses, const QDateTime &now,
                                           bool networkRecoveryWithheld)
{
    if (m_lastEvaluation) {
        const double sinceLast = secondsBetween(*m_lastEvaluation, now);
        if (sinceLast > evaluationGap || sinceLast < 0) {
            m_aboveNormalSince.clear();
            m_criticalSince.clear();
        }
        // A wall clock set back must not leave alerts, reminders or the
        // network's quiet period waiting for a time that now lies far ahead.
        if (sinceLast < 0) {
            for (auto it = m_lastNotified.begin(); it != m_lastNotified.end(); ++it)
                it.value() = std::min(it.value(), now);
            for (auto it = m_quietUntil.begin(); it != m_quietUntil.end(); ++it)
                it.value() = std::min(it.value(), now.addSecs(qint64(wakeQuiet)));
        }
    }
    m_lastEvaluation = now;

    // Pillars no longer evaluated end quietly. The keys are taken first: the
    // map changes while it is walked, and callbacks may call back in.
    const QList<Pillar> notified = m_notifiedLevels.keys();
    for (const Pillar pillar : notified) {
        if (m_notifiedLevels.value(pillar) == AlertLevel::normal || statuses.contains(pillar))
            continue;
        m_notifiedLevels.insert(pillar, AlertLevel::normal);
        m_aboveNormalSince.remove(pillar);
        m_criticalSince.remove(pillar);
        problem(placeholder(pillar), ProblemPhase::ended(), now);
    }
    if (!statuses.contains(Pillar::network))
        m_connectionFault.reset();

    for (auto it = statuses.constBegin(); it != statuses.constEnd(); ++it) {
        const PillarStatus &status = it.value();
        const Pillar pillar = it.key();
        const AlertLevel level = status.level;
        if (pillar == Pillar::network && followConnectionCalm(status, now, networkRecoveryWithheld))
            continue;

        if (level == AlertLevel::normal) {
            m_aboveNormalSince.remove(pillar);
            m_criticalSince.remove(pillar);
        } else {
            // A fault whose status dates its start (a link that keeps dropping) is held from then.
            const QDateTime start = status.faultSince && *status.faultSince < now ? *status.faultSince : now;
            if (!m_aboveNormalSince.contains(pillar))
                m_aboveNormalSince.insert(pillar, start);
            if (level == AlertLevel::critical && !m_criticalSince.contains(pillar))
                m_criticalSince.insert(pillar, start);
            if (level == AlertLevel::warning)
                m_criticalSince.remove(pillar);
        }

        const AlertLevel notifiedLevel = m_notifiedLevels.value(pillar, AlertLevel::normal);
        if (level == notifiedLevel) {
            if (pillar == Pillar::network)
                reportDrops(status, now);
            remindIfDue(status, now);
            continue;
        }

        if (level == AlertLevel::normal) {
            m_notifiedLevels.insert(pillar, AlertLevel::normal);
            problem(status, ProblemPhase::ended(), now);
            if (!(pillar == Pillar::network && networkRecoveryWithheld))
                transition(status, NotificationKind::recovery);
            continue;
        }

        if (notifiedLevel > level) {
            m_notifiedLevels.insert(pillar, level);
            problem(status, ProblemPhase::eased(), now);
            continue;
        }

        const auto quiet = m_quietUntil.constFind(pillar);
        if ((quiet != m_quietUntil.constEnd() && now < *quiet) || status.isPast)
            continue;
        const QHash<Pillar, QDateTime> &starts =
            notifiedLevel == AlertLevel::warning ? m_criticalSince : m_aboveNormalSince;
        const QDateTime start = starts.value(pillar, now);
        if (secondsBetween(start, now) < holdSeconds(pillar))
            continue;
        // The hold runs from the verdict; the record from the rounds that showed the fault.
        const QDateTime recordedStart =
            pillar == Pillar::network && m_connectionFault ? std::min(start, m_connectionFault->since) : start;

        m_notifiedLevels.insert(pillar, level);
        const auto last = m_lastNotified.constFind(pillar);
        const bool inCooldown = level == AlertLevel::warning && last != m_lastNotified.constEnd()
            && secondsBetween(*last, now) < cooldown;
        problem(status,
                notifiedLevel == AlertLevel::warning ? ProblemPhase::worsened()
                                                     : ProblemPhase::began(recordedStart, inCooldown),
                now);
        if (pillar == Pillar::network && m_connectionFault)
            m_connectionFault->reportedDrops = status.drops;
        if (!inCooldown) {
            m_lastNotified.insert(pillar, now);
            transition(status, NotificationKind::alert);
        }
    }
}

bool TransitionDetector::followConnectionCalm(const PillarStatus &status, const QDateTime &now,
                                              bool recoveryWithheld)
{
    if (status.level != AlertLevel::normal) {
        if (!m_connectionFault) {
            // Its rounds came back after their time-outs: the fault began when the first of them was sent.
            const QDateTime since = status.roundsTroubledSince ? std::min(*status.roundsTroubledSince, now) : now;
            m_connectionFault = ConnectionFault{since, std::nullopt, std::nullopt, false, AlertLevel::normal, status, 0,
                                                std::nullopt};
        }
        ConnectionFault &fault = *m_connectionFault;
        fault.calmSince.reset();
        fault.calmSinceRound.reset();
        fault.calmFrom.reset();
        fault.comesInSpells = status.comesInSpells;
        fault.worst = std::max(fault.worst, status.level);
        fault.last = status;
        return false;
    }
    if (!m_connectionFault)
        return false;
    ConnectionFault &fault = *m_connectionFault;
    if (!fault.calmSince) {
        fault.calmSince = now;
        fault.calmSinceRound = status.rounds;
        // A fault the rounds showed ends where their calm began, once it lasts.
        const bool datedByRounds = fault.last.roundsTroubledSince && status.roundsCalmSince;
        fault.calmFrom = datedByRounds ? std::max(fault.since, std::min(*status.roundsCalmSince, now)) : now;
    }
    // Loss and latency calm for a few seconds and come back: the fault holds,
    // and its hold too, until the calm is long in time and in rounds. An outage
    // ends when the line is back.
    const bool calmInRounds = !status.rounds || !fault.calmSinceRound
        || *status.rounds - *fault.calmSinceRound >= quint64(calmEndsSpellsRounds);
    if (fault.comesInSpells && (secondsBetween(*fault.calmSince, now) < calmEndsSpells || !calmInRounds))
        return true;

    const ConnectionFault ended = fault;
    m_connectionFault.reset();
    const Pillar pillar = Pillar::network;
    m_aboveNormalSince.remove(pillar);
    m_criticalSince.remove(pillar);
    if (m_notifiedLevels.value(pillar, AlertLevel::normal) == AlertLevel::normal) {
        // Over before its alert was due: a critical fault is kept in the history.
        if (ended.worst == AlertLevel::critical) {
            PillarStatus worst = ended.last;
            worst.level = ended.worst;
            problem(worst, ProblemPhase::began(ended.since, false), *ended.calmFrom);
            problem(status, ProblemPhase::ended(), *ended.calmFrom);
        }
        return true;
    }
    m_notifiedLevels.insert(pillar, AlertLevel::normal);
    problem(status, ProblemPhase::ended(), *ended.calmFrom);
    if (!recoveryWithheld)
        transition(status, NotificationKind::recovery);
    return true;
}

void TransitionDetector::reportDrops(const PillarStatus &status, const QDateTime &now)
{
    if (status.level == AlertLevel::normal || !m_connectionFault || status.drops <= m_connectionFault->reportedDrops)
        return;
    m_connectionFault->reportedDrops = status.drops;
    problem(status, ProblemPhase::worsened(), now);
}

void TransitionDetector::remindIfDue(const PillarStatus &status, const QDateTime &now)
{
    if (status.level == AlertLevel::normal || !m_defaults.boolValue(SettingsKey::remindersEnabled))
        return;
    const double interval = std::max(1.0, m_defaults.doubleValue(SettingsKey::reminderHours)) * 3600;
    const auto last = m_lastNotified.constFind(status.pillar);
    if (last == m_lastNotified.constEnd())
        return;
    if (secondsBetween(*last, now) >= interval) {
        m_lastNotified.insert(status.pillar, now);
        transition(status, NotificationKind::reminder);
    }
}

void TransitionDetector::systemDidWake(const QDateTime &now)
{
    m_aboveNormalSince.clear();
    m_criticalSince.clear();
    m_quietUntil.insert(Pillar::network, now.addSecs(qint64(wakeQuiet)));
}

} // namespace Orlicat
