#pragma once

#include "Alerts/CPUReading.h"
#include "Alerts/NetworkReading.h"
#include "Alerts/NotificationKind.h"
#include "Alerts/PeripheralReading.h"
#include "Alerts/PillarSlot.h"
#include "Alerts/PillarStatus.h"
#include "Core/Clock.h"
#include "Settings/UserDefaults.h"
#include "History/ProcessHistory.h"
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
// their hold times. Main thread only; pure logic over readings, settings and
// a clock.
class AlertEngine final : public QObject
{
    Q_OBJECT

public:
    using TransitionCallback = std::function<void(const PillarStatus &, NotificationKind)>;
    using ProblemCallback = std::function<void(const PillarStatus &, const ProblemPhase &, const QDateTime &)>;
    // Whether the program may offer to quit a process.
    using TerminationCheck = std::function<bool(qint32 pid)>;

    // A warning alerted again within this many seconds is withheld.
    static constexpr double cooldown = 600;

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

    void setOnTransition(TransitionCallback callback) { m_onTransition = std::move(callback); }
    void setOnProblem(ProblemCallback callback) { m_onProblem = std::move(callback); }

    UserDefaults &defaults() const { return m_defaults; }

    // Makes one heartbeat's statuses visible in the slots and the overview.
    void publish(const PillarStatuses &statuses);
    // Reports problems and transitions of the statuses just published.
    void detectTransitions(const PillarStatuses &statuses, const QDateTime &now);
    // Restarts every hold after sleep and quiets the network for a moment.
    void systemDidWake(const QDateTime &now);

    // The level of a percentage against a limit in percent, shared by the
    // processor, memory and graphics evaluations.
    static AlertLevel percentLevel(double percent, double limit);

    // Processor evaluation.
    static bool systemDominated(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest);
    PillarStatus cpuStatus(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest,
                           bool systemDominated) const;

    // Memory evaluation.
    PillarStatus memoryStatus(const MemoryReading &memory, const std::optional<ProcessUsage> &culprit,
                              AlertLevel diskLevel) const;
    // "1.5 GB" from 1 GiB on, else "512 MB" (units of 1024).
    static QString memoryAmountText(double bytes);

    // Process actions and peripheral tips.
    struct Advice
    {
        QString text;
        std::optional<AdviceAction> action;

        bool operator==(const Advice &) const = default;
    };
    static PillarStatus withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                          const TerminationCheck &canTerminate = ProcessControl::terminationCheck());
    static void addPeripheralTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                                  const QSet<QString> &muted);
    static std::optional<Advice> slowDriveAdvice(const QList<USBDrive> &drives, const QSet<QString> &muted);
    static std::optional<QString> scaledDisplayAdvice(const QList<DisplayInfo> &displays);
    // "<vendorID>:<productID>" in plain decimals.
    static QString driveKey(const USBDrive &drive);

    // Network evaluation.
    PillarStatus networkStatus(const NetworkMonitor &monitor, std::optional<double> dataToday,
                               const std::optional<ProcessUsage> &heaviest,
                               const std::optional<AppNetworkTotals::Usage> &topDataToday,
                               const std::optional<AppNetworkTotals::Usage> &topDataSession,
                               const QList<ProcessUsage> &running);
    // The same over a reading already taken.
    PillarStatus networkStatus(const NetworkReading &reading, std::optional<double> dataToday,
                               const std::optional<ProcessUsage> &heaviest,
                               const std::optional<AppNetworkTotals::Usage> &topDataToday,
                               const std::optional<AppNetworkTotals::Usage> &topDataSession,
                               const QList<ProcessUsage> &running);
    static std::optional<WiFiQuality> signalQuality(const QList<Sample> &samples, double limit,
                                                    const QDateTime &now);
    static std::optional<QString> advice(std::optional<NetworkFault> fault, const NetworkReading &reading);
    static QString normalSummary(const std::optional<QString> &base, const NetworkReading &reading,
                                 std::optional<WiFiQuality> quality);
    static std::optional<QString> normalAdvice(const NetworkReading &reading, std::optional<WiFiQuality> quality);
    // One target's level under the current limits, for the target tables.
    AlertLevel level(const PingTarget &target) const;
    // Whether the latest evaluation returned the VPN-drop warning.
    bool vpnWarningShown() const { return m_vpnWarningShown; }
    // Whether the latest evaluation found a shown VPN-drop warning lapsed.
    bool vpnWarningLapsed() const { return m_vpnWarningLapsed; }

    // Network data culprits.
    static bool blame(const std::optional<AppNetworkTotals::Usage> &cumulative, const QList<ProcessUsage> &running,
                      PillarStatus &status);
    static void blame(const std::optional<ProcessUsage> &heaviest, PillarStatus &status);

    // Disk evaluation.
    PillarStatus systemDiskStatus(const DiskReading &disk) const;
    PillarStatus diskStatus(const PillarStatus &system, const DiskReading &disk) const;
    AlertLevel level(const ExternalVolume &volume) const;
    struct DriveHealth
    {
        QString summary;
        QString brief;
        AlertLevel level = AlertLevel::normal;
    };
    static DriveHealth driveHealth(const SSDHealth &health);

    // Graphics and thermal evaluation.
    PillarStatus gpuStatus(const GPUMonitor &monitor) const;
    PillarStatus gpuStatus(double usage) const;
    PillarStatus thermalStatus(const ThermalMonitor &monitor, const std::optional<ProcessUsage> &heaviest) const;
    static PillarStatus thermalStatus(AlertLevel level, const QString &state, bool throttling,
                                      std::optional<double> cpu, std::optional<double> gpu,
                                      const std::optional<QString> &fan, const std::optional<ProcessUsage> &heaviest,
                                      double cpuLimit,
                                      const TerminationCheck &canTerminate = ProcessControl::terminationCheck());
    // The starting level and throttling of a thermal state.
    static std::pair<AlertLevel, bool> thermalLevel(ThermalState state);

    // Battery evaluation.
    PillarStatus batteryStatus(const BatteryReading &reading, const std::optional<ProcessUsage> &heaviestEnergy,
                               const QDateTime &now) const;
    struct Shortfall
    {
        double load = 0;
        int adapter = 0;
    };
    struct ChargeDrop
    {
        double from = 0;
        double to = 0;
    };
    static std::optional<QList<Sample>> powerWindow(const QList<Sample> &samples, const QDateTime &now);
    static std::optional<double> median(QList<double> values);
    static std::optional<Shortfall> chargerShortfall(const BatteryReading &reading, const QDateTime &now);
    static bool drawWellBelowAdapter(const BatteryReading &reading, const QDateTime &now);
    static std::optional<ChargeDrop> chargeDropOnPower(const BatteryReading &reading, const QDateTime &now);
    static std::optional<double> fastDrain(const BatteryReading &reading, const QDateTime &now);
    static QString fastDrainAdvice(double ratio, const std::optional<ProcessUsage> &culprit);
    static QString shortfallAdvice(const Shortfall &shortfall);
    static QString weakChargerAdvice(const ChargeDrop &drop, std::optional<int> adapterWatts);
    static std::optional<QString> wornBatteryAdvice(const BatteryReading &reading, double healthLimit);
    static std::optional<QString> accessoryAdvice(const QList<AccessoryBattery> &accessories);
    static std::optional<QString> warmBatteryAdvice(const BatteryReading &reading);

Q_SIGNALS:
    void pillarsChanged();
    void worstLevelChanged();
    void overviewSentenceChanged();
    void highlightedPIDChanged();

private:
    static QList<PillarStatus> active(const QList<PillarStatus> &statuses);
    static QString sentence(AlertLevel worst, const QList<PillarStatus> &active);

    void remindIfDue(const PillarStatus &status, const QDateTime &now);
    double holdSeconds(Pillar pillar) const;
    void problem(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &now) const;
    void transition(const PillarStatus &status, NotificationKind kind) const;

    std::optional<Advice> memoryAdvice(AlertLevel level, const MemoryReading &memory,
                                       const std::optional<ProcessUsage> &culprit) const;

    // Network evaluation.
    enum class VPNDrop { none, warn, lapsed };
    VPNDrop vpnDrop(const NetworkReading &reading, const QDateTime &now);
    PillarStatus connectionStatus(const NetworkReading &reading, std::optional<WiFiQuality> quality) const;
    std::optional<PillarStatus> sessionLimitStatus(const std::optional<MeteredSession> &session,
                                                   AlertLevel above) const;
    std::optional<PillarStatus> dataLimitStatus(std::optional<double> bytesToday, AlertLevel above) const;
    static PillarStatus offlineStatus(std::optional<OfflineReason> reason);
    static PillarStatus dnsStatus(AlertLevel level, std::optional<double> slowMs);
    // Keeps "Wi-Fi" on one line.
    static QString withNoBreakWiFi(QString text);

    std::optional<PillarStatus> externalDiskStatus(const QList<ExternalVolume> &volumes, AlertLevel above) const;

    UserDefaults &m_defaults;
    const Clock &m_clock;
    const std::optional<QDateTime> m_bootDate;
    const TerminationCheck m_canTerminate;

    QHash<Pillar, PillarSlot *> m_slots;
    QList<Pillar> m_pillars;
    AlertLevel m_worstLevel = AlertLevel::normal;
    QString m_overviewSentence;
    std::optional<qint32> m_highlightedPID;
    TransitionCallback m_onTransition;
    ProblemCallback m_onProblem;

    // Transition bookkeeping.
    QHash<Pillar, AlertLevel> m_notifiedLevels;
    QHash<Pillar, QDateTime> m_aboveNormalSince;
    QHash<Pillar, QDateTime> m_criticalSince;
    std::optional<QDateTime> m_lastEvaluation;
    QHash<Pillar, QDateTime> m_lastNotified;
    QHash<Pillar, QDateTime> m_quietUntil;

    // VPN-drop bookkeeping, kept by the network evaluation.
    bool m_vpnWasConnected = false;
    std::optional<double> m_vpnDroppedAt; // the clock's monotonic seconds
    bool m_vpnWarningShown = false;
    bool m_vpnWarningLapsed = false;
};

} // namespace Orlicat
