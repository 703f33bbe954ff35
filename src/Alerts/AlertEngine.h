#pragma once

#include "Alerts/Advice.h"
#include "Alerts/BatteryEvaluator.h"
#include "Alerts/CPUEvaluator.h"
#include "Readings/CPUReading.h"
#include "Alerts/DiskEvaluator.h"
#include "Alerts/GPUEvaluator.h"
#include "Alerts/MemoryEvaluator.h"
#include "Alerts/NetworkEvaluator.h"
#include "Readings/NetworkReading.h"
#include "Alerts/NotificationKind.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/PillarStatus.h"
#include "Alerts/ThermalEvaluator.h"
#include "Alerts/TransitionDetector.h"
#include "Core/Clock.h"
#include "Settings/UserDefaults.h"
#include "Platform/Proc/BootTime.h"
#include "Platform/Thermal/ThermalState.h"
#include "Readings/BatteryReading.h"
#include "Readings/DiskReading.h"
#include "Readings/MemoryReading.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

// Turns each heartbeat's readings into the seven pillar statuses, publishes
// them in one slot per pillar, and reports problems and transitions after
// their hold times. It composes one evaluator per pillar and the transition
// detector, and keeps the published state they share. Main thread only; pure
// logic over readings, settings and a clock.
class AlertEngine final : public QObject
{
    Q_OBJECT

public:
    // `bootDate` and `canTerminate` are the machine's facts the evaluators use;
    // without a check no process is offered to quit.
    explicit AlertEngine(UserDefaults &defaults = UserDefaults::standard(), const Clock &clock = Clock::system(),
                         std::optional<QDateTime> bootDate = systemBootTime(), TerminationCheck canTerminate = {},
                         QObject *parent = nullptr);
    ~AlertEngine() override;

    // Queries of the published state.
    PillarSlot *slot(Pillar pillar) const { return m_slots.value(pillar); }
    std::optional<PillarStatus> status(Pillar pillar) const;
    AlertLevel level(Pillar pillar) const;
    std::optional<NetworkFault> networkFault() const;
    std::optional<WiFiQuality> networkSignal() const;
    PillarStatuses statuses() const;
    QList<PillarStatus> active() const;

    const QList<Pillar> &pillars() const { return m_pillars; }
    AlertLevel worstLevel() const { return m_worstLevel; }
    const QString &overviewSentence() const { return m_overviewSentence; }

    std::optional<qint32> highlightedPID() const { return m_highlightedPID; }
    void setHighlightedPID(std::optional<qint32> pid);

    // Makes one heartbeat's statuses visible in the slots and the overview.
    void publish(const PillarStatuses &statuses);
    // Reports problems and transitions of the statuses just published.
    void detectTransitions(const PillarStatuses &statuses, const QDateTime &now);

    // Each pillar's evaluator: the heartbeat evaluates through them, the views
    // read the levels and texts they share.
    const CPUEvaluator &cpu() const { return m_cpu; }
    const MemoryEvaluator &memory() const { return m_memory; }
    const DiskEvaluator &disk() const { return m_disk; }
    const GPUEvaluator &gpu() const { return m_gpu; }
    const BatteryEvaluator &battery() const { return m_battery; }
    const ThermalEvaluator &thermal() const { return m_thermal; }
    // The network evaluator, the one that keeps state between heartbeats.
    NetworkEvaluator &network() { return m_network; }
    const NetworkEvaluator &network() const { return m_network; }
    // Holds, reminders and the callbacks that report problems and transitions.
    TransitionDetector &transitions() { return m_transitions; }

Q_SIGNALS:
    void pillarsChanged();
    void worstLevelChanged();
    void overviewSentenceChanged();
    void highlightedPIDChanged();

private:
    const CPUEvaluator m_cpu;
    const MemoryEvaluator m_memory;
    const DiskEvaluator m_disk;
    const GPUEvaluator m_gpu;
    const BatteryEvaluator m_battery;
    const ThermalEvaluator m_thermal;
    NetworkEvaluator m_network;
    TransitionDetector m_transitions;

    QHash<Pillar, PillarSlot *> m_slots;
    QList<Pillar> m_pillars;
    AlertLevel m_worstLevel = AlertLevel::normal;
    QString m_overviewSentence;
    std::optional<qint32> m_highlightedPID;
};

} // namespace Orlicat
