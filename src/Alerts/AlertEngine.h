#pragma once

#include "Alerts/Advice.h"
#include "Alerts/BatteryEvaluator.h"
#include "Alerts/CPUEvaluator.h"
#include "Alerts/CPUReading.h"
#include "Alerts/DiskEvaluator.h"
#include "Alerts/GPUEvaluator.h"
#include "Alerts/MemoryEvaluator.h"
#include "Alerts/NetworkEvaluator.h"
#include "Alerts/NetworkReading.h"
#include "Alerts/NotificationKind.h"
#include "Alerts/PeripheralReading.h"
#include "Alerts/PeripheralTips.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/PillarStatus.h"
#include "Alerts/QuitActions.h"
#include "Alerts/ThermalEvaluator.h"
#include "Alerts/TransitionDetector.h"
#include "Core/Clock.h"
#include "Settings/UserDefaults.h"
#include "Monitors/Processes/AppNetworkUsage.h"
#include "Monitors/Processes/ProcessControl.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/MemoryReading.h"
#include "Platform/Thermal/ThermalState.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

class GPUMonitor;
class NetworkMonitor;
class ThermalMonitor;

// Turns each heartbeat's readings into the seven pillar statuses, publishes
// them in one slot per pillar, and reports problems and transitions after
// their hold times. It composes one evaluator per pillar and the transition
// detector, and keeps the published state they share. Main thread only; pure
// logic over readings, settings and a clock.
class AlertEngine final : public QObject
{
    Q_OBJECT

public:
    using TransitionCallback = TransitionDetector::TransitionCallback;
    using ProblemCallback = TransitionDetector::ProblemCallback;
    using TerminationCheck = Orlicat::TerminationCheck;
    using DriveHealth = DiskEvaluator::DriveHealth;

    // A warning alerted again within this many seconds is withheld.
    static constexpr double cooldown = TransitionDetector::cooldown;

    // `bootDate` and `canTerminate` are the machine's facts the evaluators use.
    explicit AlertEngine(UserDefaults &defaults = UserDefaults::standard(), const Clock &clock = Clock::system(),
                         std::optional<QDateTime> bootDate = systemBootDate(),
                         TerminationCheck canTerminate = ProcessControl::terminationCheck(),
                         QObject *parent = nullptr);
    ~AlertEngine() override;

    // The system's boot time in whole seconds, read once; none when unknown.
    static std::optional<QDateTime> systemBootDate();

    // Queries of the published state.
    PillarSlot *slot(Pillar pillar) const { return m_slots.value(pillar); }
    std::optional<PillarStatus> status(Pillar pillar) const;
    AlertLevel level(Pillar pillar) const;
    std::optional<QString> advice(Pillar pillar) const;
    std::optional<AdviceAction> action(Pillar pillar) const;
    std::optional<NetworkFault> networkFault() const;
    std::optional<WiFiQuality> networkSignal() const;
    PillarStatuses statuses() const;
    QList<PillarStatus> active() const;

    const QList<Pillar> &pillars() const { return m_pillars; }
    AlertLevel worstLevel() const { return m_worstLevel; }
    const QString &overviewSentence() const { return m_overviewSentence; }

    std::optional<qint32> highlightedPID() const { return m_highlightedPID; }
    void setHighlightedPID(std::optional<qint32> pid);

    void setOnTransition(TransitionCallback callback) { m_transitions.setOnTransition(std::move(callback)); }
    void setOnProblem(ProblemCallback callback) { m_transitions.setOnProblem(std::move(callback)); }

    // Makes one heartbeat's statuses visible in the slots and the overview.
    void publish(const PillarStatuses &statuses);
    // Reports problems and transitions of the statuses just published.
    void detectTransitions(const PillarStatuses &statuses, const QDateTime &now);
    // Restarts every hold after sleep and quiets the network for a moment.
    void systemDidWake(const QDateTime &now) { m_transitions.systemDidWake(now); }

    // The network evaluator, the one that keeps state between heartbeats.
    const NetworkEvaluator &network() const { return m_network; }

    // The heartbeat's evaluation steps and the levels and texts the views
    // share, each answered by its pillar's evaluator.
    static bool systemDominated(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest)
    {
        return CPUEvaluator::systemDominated(reading, heaviest);
    }
    static AlertLevel percentLevel(double percent, double limit) { return CPUEvaluator::percentLevel(percent, limit); }
    PillarStatus cpuStatus(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest,
                           bool systemDominated) const
    {
        return m_cpu.cpuStatus(reading, heaviest, systemDominated);
    }
    PillarStatus memoryStatus(const MemoryReading &memory, const std::optional<ProcessUsage> &culprit,
                              AlertLevel diskLevel) const
    {
        return m_memory.memoryStatus(memory, culprit, diskLevel);
    }
    static QString memoryAmountText(double bytes) { return MemoryEvaluator::memoryAmountText(bytes); }
    PillarStatus networkStatus(const NetworkMonitor &monitor, std::optional<double> dataToday,
                               const std::optional<ProcessUsage> &heaviest,
                               const std::optional<AppNetworkTotals::Usage> &topDataToday,
                               const std::optional<AppNetworkTotals::Usage> &topDataSession,
                               const QList<ProcessUsage> &running)
    {
        return m_network.networkStatus(monitor, dataToday, heaviest, topDataToday, topDataSession, running);
    }
    PillarStatus networkStatus(const NetworkReading &reading, std::optional<double> dataToday,
                               const std::optional<ProcessUsage> &heaviest,
                               const std::optional<AppNetworkTotals::Usage> &topDataToday,
                               const std::optional<AppNetworkTotals::Usage> &topDataSession,
                               const QList<ProcessUsage> &running)
    {
        return m_network.networkStatus(reading, dataToday, heaviest, topDataToday, topDataSession, running);
    }
    AlertLevel level(const PingTarget &target) const { return m_network.level(target); }
    PillarStatus systemDiskStatus(const DiskReading &disk) const { return m_disk.systemDiskStatus(disk); }
    PillarStatus diskStatus(const PillarStatus &system, const DiskReading &disk) const
    {
        return m_disk.diskStatus(system, disk);
    }
    AlertLevel level(const ExternalVolume &volume) const { return m_disk.level(volume); }
    static DriveHealth driveHealth(const SSDHealth &health) { return DiskEvaluator::driveHealth(health); }
    PillarStatus gpuStatus(const GPUMonitor &monitor) const { return m_gpu.gpuStatus(monitor); }
    PillarStatus batteryStatus(const BatteryReading &reading, const std::optional<ProcessUsage> &heaviestEnergy,
                               const QDateTime &now) const
    {
        return m_battery.batteryStatus(reading, heaviestEnergy, now);
    }
    PillarStatus thermalStatus(const ThermalMonitor &monitor, const std::optional<ProcessUsage> &heaviest) const
    {
        return m_thermal.thermalStatus(monitor, heaviest);
    }
    static PillarStatus withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                          const TerminationCheck &canTerminate = ProcessControl::terminationCheck())
    {
        return QuitActions::withProcessAction(std::move(status), unresponsive, canTerminate);
    }
    static void addPeripheralTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                                  const QSet<QString> &muted)
    {
        PeripheralTips::addPeripheralTips(statuses, peripherals, muted);
    }

Q_SIGNALS:
    void pillarsChanged();
    void worstLevelChanged();
    void overviewSentenceChanged();
    void highlightedPIDChanged();

private:
    static QList<PillarStatus> active(const QList<PillarStatus> &statuses);
    static QString sentence(AlertLevel worst, const QList<PillarStatus> &active);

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
