#pragma once

#include "Alerts/NotificationKind.h"
#include "Alerts/PillarStatus.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <optional>

namespace Orlicat {

class UserDefaults;

// Reports the problems and transitions of each heartbeat's statuses after
// their pillars' hold times, reminds of problems that last, and keeps the
// network quiet for a moment after a wake. A connection fault that comes in
// spells is one fault through calms shorter than a minute; one that ends
// before its alert is due is recorded, never posted. Reads `alertDelay`,
// `remindersEnabled` and `reminderHours` at every use.
class TransitionDetector
{
public:
    using TransitionCallback = std::function<void(const PillarStatus &, NotificationKind)>;
    using ProblemCallback = std::function<void(const PillarStatus &, const ProblemPhase &, const QDateTime &)>;

    // A warning alerted again within this many seconds is withheld.
    static constexpr double cooldown = 600;

    explicit TransitionDetector(const UserDefaults &defaults) : m_defaults(defaults) {}

    void setOnTransition(TransitionCallback callback) { m_onTransition = std::move(callback); }
    void setOnProblem(ProblemCallback callback) { m_onProblem = std::move(callback); }

    // `networkRecoveryWithheld`: the network's return to normal is a VPN
    // warning that lapsed, which ends its problem without a recovery.
    void detectTransitions(const PillarStatuses &statuses, const QDateTime &now, bool networkRecoveryWithheld);
    // Restarts every hold after sleep and quiets the network for a moment.
    void systemDidWake(const QDateTime &now);
    // Whether the network is still in its quiet time after a wake at `now`.
    bool networkQuiet(const QDateTime &now) const;

    // A connection fault that comes back within this many seconds of calm, or
    // within this many rounds of it, is the same fault: at a long interval a
    // minute is a round or two, which random loss of a third answers often (at
    // 60-s pings a spell split into two or three events). Over twenty rounds
    // it answers every one in about one spell in three hundred; at 1-s pings the
    // minute is the longer.
    static constexpr double calmEndsSpells = 60;
    static constexpr int calmEndsSpellsRounds = 20;

private:
    // The connection's fault under way: when it began, since when it is calm,
    // whether it comes in spells, its worst level and its latest troubled status.
    struct ConnectionFault
    {
        QDateTime since; // by its rounds where they date it: the first troubled round's sending
        std::optional<QDateTime> calmSince;
        std::optional<quint64> calmSinceRound; // the rounds counted when the calm began
        bool comesInSpells = false;
        AlertLevel worst = AlertLevel::normal;
        PillarStatus last;
        int reportedDrops = 0; // the drops the problem's record counts
        // Where the fault is recorded to end: the calm's start by its rounds
        // where they date it (its first clean round's sending), else calmSince.
        std::optional<QDateTime> calmFrom;
    };

    // Follows the connection's fault through its calm; whether the tick's
    // normal status is taken care of (a calm too short to end the fault, or its end).
    bool followConnectionCalm(const PillarStatus &status, const QDateTime &now, bool recoveryWithheld);
    // A link that keeps dropping: each new drop of a notified fault goes to its record.
    void reportDrops(const PillarStatus &status, const QDateTime &now);
    void remindIfDue(const PillarStatus &status, const QDateTime &now);
    double holdSeconds(Pillar pillar) const;
    void problem(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &now) const;
    void transition(const PillarStatus &status, NotificationKind kind) const;

    const UserDefaults &m_defaults;
    TransitionCallback m_onTransition;
    ProblemCallback m_onProblem;

    QHash<Pillar, AlertLevel> m_notifiedLevels;
    QHash<Pillar, QDateTime> m_aboveNormalSince;
    QHash<Pillar, QDateTime> m_criticalSince;
    std::optional<QDateTime> m_lastEvaluation;
    QHash<Pillar, QDateTime> m_lastNotified;
    QHash<Pillar, QDateTime> m_quietUntil;
    std::optional<ConnectionFault> m_connectionFault;
};

} // namespace Orlicat
