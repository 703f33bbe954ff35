#include "Alerts/AlertEngine.h"

#include "Core/Observable.h"
#include "Settings/SettingsKey.h"
#include "Platform/Proc/BootTime.h"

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

AlertEngine::AlertEngine(UserDefaults &defaults, const Clock &clock, std::optional<QDateTime> bootDate,
                         TerminationCheck canTerminate, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_cpu(defaults)
    , m_memory(defaults, clock, std::move(bootDate), canTerminate)
    , m_disk(defaults, clock)
    , m_gpu(defaults)
    , m_battery(defaults, canTerminate)
    , m_thermal(defaults, std::move(canTerminate))
    , m_network(defaults, clock, [this](const QDateTime &now) { return networkQuiet(now); })
    , m_overviewSentence(sentence(AlertLevel::normal, {}))
{
    for (const Pillar pillar : allCases<Pillar>())
        m_slots.insert(pillar, new PillarSlot(pillar, this));
}

AlertEngine::~AlertEngine() = default;

std::optional<QDateTime> AlertEngine::systemBootDate()
{
    static const std::optional<QDateTime> date = readBootTime(SysRoot::system());
    return date;
}

std::optional<PillarStatus> AlertEngine::status(Pillar pillar) const
{
    return m_slots.value(pillar)->status();
}

AlertLevel AlertEngine::level(Pillar pillar) const
{
    return m_slots.value(pillar)->level();
}

std::optional<QString> AlertEngine::advice(Pillar pillar) const
{
    return m_slots.value(pillar)->advice();
}

std::optional<AdviceAction> AlertEngine::action(Pillar pillar) const
{
    return m_slots.value(pillar)->action();
}

std::optional<NetworkFault> AlertEngine::networkFault() const
{
    const std::optional<PillarStatus> &network = m_slots.value(Pillar::network)->status();
    return network ? network->fault : std::nullopt;
}

std::optional<WiFiQuality> AlertEngine::networkSignal() const
{
    const std::optional<PillarStatus> &network = m_slots.value(Pillar::network)->status();
    return network ? network->signal : std::nullopt;
}

PillarStatuses AlertEngine::statuses() const
{
    PillarStatuses result;
    for (const Pillar pillar : m_pillars) {
        if (const std::optional<PillarStatus> &status = m_slots.value(pillar)->status())
            result.insert(pillar, *status);
    }
    return result;
}

QList<PillarStatus> AlertEngine::active() const
{
    QList<PillarStatus> present;
    for (const Pillar pillar : m_pillars) {
        if (const std::optional<PillarStatus> &status = m_slots.value(pillar)->status())
            present.append(*status);
    }
    return active(present);
}

void AlertEngine::setHighlightedPID(std::optional<qint32> pid)
{
    assignIfChanged(m_highlightedPID, pid, [&] { Q_EMIT highlightedPIDChanged(); });
}

QList<PillarStatus> AlertEngine::active(const QList<PillarStatus> &statuses)
{
    QList<PillarStatus> result;
    for (const AlertLevel level : {AlertLevel::critical, AlertLevel::warning}) {
        for (const PillarStatus &status : statuses) {
            if (status.level == level)
                result.append(status);
        }
    }
    return result;
}

QString AlertEngine::sentence(AlertLevel worst, const QList<PillarStatus> &active)
{
    QStringList names;
    for (const PillarStatus &status : active)
        names.append(casualName(status.pillar));
    const QString joined = names.join(QStringLiteral(", "));
    switch (worst) {
    case AlertLevel::normal:
        break;
    case AlertLevel::warning:
        return tr("Keep an eye on: %1.").arg(joined);
    case AlertLevel::critical:
        return tr("Needs attention: %1.").arg(joined);
    }
    return tr("Everything looks fine.");
}

void AlertEngine::publish(const PillarStatuses &statuses)
{
    for (const Pillar pillar : allCases<Pillar>()) {
        PillarSlot *slot = m_slots.value(pillar);
        const auto found = statuses.constFind(pillar);
        const std::optional<PillarStatus> status =
            found != statuses.constEnd() ? std::optional<PillarStatus>(*found) : std::nullopt;
        slot->setStatus(status);
        slot->setLevel(status ? status->level : AlertLevel::normal);
        slot->setAdvice(status ? status->advice : std::nullopt);
        slot->setAction(status ? status->action : std::nullopt);
    }

    QList<Pillar> present;
    QList<PillarStatus> presentStatuses;
    AlertLevel worst = AlertLevel::normal;
    for (const Pillar pillar : allCases<Pillar>()) {
        const auto found = statuses.constFind(pillar);
        if (found == statuses.constEnd())
            continue;
        present.append(pillar);
        presentStatuses.append(*found);
        worst = std::max(worst, found->level);
    }
    assignIfChanged(m_pillars, present, [&] { Q_EMIT pillarsChanged(); });
    assignIfChanged(m_worstLevel, worst, [&] { Q_EMIT worstLevelChanged(); });
    assignIfChanged(m_overviewSentence, sentence(worst, active(presentStatuses)),
                    [&] { Q_EMIT overviewSentenceChanged(); });
}

double AlertEngine::holdSeconds(Pillar pillar) const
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

bool AlertEngine::networkQuiet(const QDateTime &now) const
{
    const auto quiet = m_quietUntil.constFind(Pillar::network);
    return quiet != m_quietUntil.constEnd() && now < *quiet;
}

void AlertEngine::problem(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &now) const
{
    if (m_onProblem)
        m_onProblem(status, phase, now);
}

void AlertEngine::transition(const PillarStatus &status, NotificationKind kind) const
{
    if (m_onTransition)
        m_onTransition(status, kind);
}

void AlertEngine::detectTransitions(const PillarStatuses &statuses, const QDateTime &now)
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

    for (auto it = statuses.constBegin(); it != statuses.constEnd(); ++it) {
        const PillarStatus &status = it.value();
        const Pillar pillar = it.key();
        const AlertLevel level = status.level;

        if (level == AlertLevel::normal) {
            m_aboveNormalSince.remove(pillar);
            m_criticalSince.remove(pillar);
        } else {
            if (!m_aboveNormalSince.contains(pillar))
                m_aboveNormalSince.insert(pillar, now);
            if (level == AlertLevel::critical && !m_criticalSince.contains(pillar))
                m_criticalSince.insert(pillar, now);
            if (level == AlertLevel::warning)
                m_criticalSince.remove(pillar);
        }

        const AlertLevel notifiedLevel = m_notifiedLevels.value(pillar, AlertLevel::normal);
        if (level == notifiedLevel) {
            remindIfDue(status, now);
            continue;
        }

        if (level == AlertLevel::normal) {
            m_notifiedLevels.insert(pillar, AlertLevel::normal);
            problem(status, ProblemPhase::ended(), now);
            if (!(pillar == Pillar::network && m_network.vpnWarningLapsed()))
                transition(status, NotificationKind::recovery);
            continue;
        }

        if (notifiedLevel > level) {
            m_notifiedLevels.insert(pillar, level);
            problem(status, ProblemPhase::eased(), now);
            continue;
        }

        const auto quiet = m_quietUntil.constFind(pillar);
        if (quiet != m_quietUntil.constEnd() && now < *quiet)
            continue;
        const QHash<Pillar, QDateTime> &starts =
            notifiedLevel == AlertLevel::warning ? m_criticalSince : m_aboveNormalSince;
        const QDateTime start = starts.value(pillar, now);
        if (secondsBetween(start, now) < holdSeconds(pillar))
            continue;

        m_notifiedLevels.insert(pillar, level);
        const auto last = m_lastNotified.constFind(pillar);
        const bool inCooldown = level == AlertLevel::warning && last != m_lastNotified.constEnd()
            && secondsBetween(*last, now) < cooldown;
        problem(status,
                notifiedLevel == AlertLevel::warning ? ProblemPhase::worsened() : ProblemPhase::began(start, inCooldown),
                now);
        if (!inCooldown) {
            m_lastNotified.insert(pillar, now);
            transition(status, NotificationKind::alert);
        }
    }
}

void AlertEngine::remindIfDue(const PillarStatus &status, const QDateTime &now)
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

void AlertEngine::systemDidWake(const QDateTime &now)
{
    m_aboveNormalSince.clear();
    m_criticalSince.clear();
    m_quietUntil.insert(Pillar::network, now.addSecs(qint64(wakeQuiet)));
}

} // namespace Orlicat
