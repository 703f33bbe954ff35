#include "Alerts/AlertEngine.h"

#include "Core/Observable.h"

#include <QCoreApplication>

#include <algorithm>

namespace Orlicat {

namespace {

// The critical statuses, then the warnings.
QList<PillarStatus> activeOf(const QList<PillarStatus> &statuses)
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

// The overview's one line about the active statuses; all clear only once every pillar has its reading.
QString sentence(AlertLevel worst, const QList<PillarStatus> &active, bool measuring = false)
{
    QStringList names;
    for (const PillarStatus &status : active)
        names.append(casualName(status.pillar));
    const QString joined = names.join(QStringLiteral(", "));
    switch (worst) {
    case AlertLevel::normal:
        break;
    case AlertLevel::warning:
        return QCoreApplication::translate("Orlicat::AlertEngine", "Keep an eye on: %1.").arg(joined);
    case AlertLevel::critical:
        return QCoreApplication::translate("Orlicat::AlertEngine", "Needs attention: %1.").arg(joined);
    }
    if (measuring)
        return PillarStatus::measuringText();
    return QCoreApplication::translate("Orlicat::AlertEngine", "Everything looks fine.");
}

} // namespace

AlertEngine::AlertEngine(UserDefaults &defaults, const Clock &clock, std::optional<QDateTime> bootDate,
                         TerminationCheck canTerminate, QObject *parent)
    : QObject(parent)
    , m_cpu(defaults)
    , m_memory(defaults, clock, std::move(bootDate), canTerminate)
    , m_disk(defaults, clock)
    , m_gpu(defaults)
    , m_battery(defaults, canTerminate)
    , m_thermal(defaults, std::move(canTerminate))
    , m_network(defaults, clock, [this](const QDateTime &now) { return m_transitions.networkQuiet(now); })
    , m_transitions(defaults)
    , m_overviewSentence(sentence(AlertLevel::normal, {}))
{
    for (const Pillar pillar : allCases<Pillar>())
        m_slots.insert(pillar, new PillarSlot(pillar, this));
}

AlertEngine::~AlertEngine() = default;

std::optional<PillarStatus> AlertEngine::status(Pillar pillar) const
{
    return m_slots.value(pillar)->status();
}

AlertLevel AlertEngine::level(Pillar pillar) const
{
    return m_slots.value(pillar)->level();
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
    return activeOf(present);
}

void AlertEngine::setHighlightedPID(std::optional<qint32> pid)
{
    assignIfChanged(m_highlightedPID, pid, [&] { Q_EMIT highlightedPIDChanged(); });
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
    bool measuring = false;
    for (const Pillar pillar : allCases<Pillar>()) {
        const auto found = statuses.constFind(pillar);
        if (found == statuses.constEnd())
            continue;
        present.append(pillar);
        presentStatuses.append(*found);
        worst = std::max(worst, found->level);
        measuring = measuring || found->measuring;
    }
    assignIfChanged(m_pillars, present, [&] { Q_EMIT pillarsChanged(); });
    assignIfChanged(m_worstLevel, worst, [&] { Q_EMIT worstLevelChanged(); });
    assignIfChanged(m_overviewSentence, sentence(worst, activeOf(presentStatuses), measuring),
                    [&] { Q_EMIT overviewSentenceChanged(); });
}

void AlertEngine::detectTransitions(const PillarStatuses &statuses, const QDateTime &now)
{
    m_transitions.detectTransitions(statuses, now, m_network.vpnWarningLapsed());
}

} // namespace Orlicat
