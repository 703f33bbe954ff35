#pragma once

#include "Alerts/AlertEngine.h"
#include "Readings/BeatReadings.h"
#include "Readings/ReadingsFeed.h"
#include "App/AppParts.h"
#include "App/HeartbeatRecorder.h"
#include "History/ProblemEvent.h"
#include "Intents/WidgetBridgeSeam.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DiskMonitor.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

class AbstractNotificationManager;
class Clock;
class HistoryStore;
struct Monitors;
class UserDefaults;

// The one place where the monitors' readings meet: each beat turns their
// cached values into pillar statuses (and so notifications and events) and
// history samples, then publishes the beat's readings to the views (the tray
// redraws on them) and the widget's snapshot. It never samples the system itself.
class Heartbeat final : public QObject
{
    Q_OBJECT

public:
    // Reads the clock, the settings, the monitors and the history; tells the
    // notifications and the widget.
    explicit Heartbeat(const AppParts &parts, QObject *parent = nullptr);

    // One beat.
    void tick();
    void refreshTypicalDrain(const QDateTime &now);
    void refreshDigest(bool force);
    // The widget's rows, from the published beat's readings.
    QList<WidgetValue> widgetValues() const;
    // The readings of the latest beat, all taken at one moment: what the
    // engine evaluated and what the views show of that beat.
    const BeatReadings &readings() const { return m_feed.current(); }
    // Where the views hear of each beat's readings, once its statuses are in.
    const ReadingsFeed &feed() const { return m_feed; }
    // The kept histories the charts draw.
    const ChartSeries &series() const { return m_samples.series(); }
    // The ongoing or else the last finished problem event, for the widget.
    std::optional<ProblemEvent> lastEvent() const;
    // The mute's end for the widget: none once it has passed.
    std::optional<QDateTime> widgetMuteEnd(const QDateTime &now) const;

private:
    // The startup disk's status and level, which the memory evaluation also reads.
    struct SystemDiskEvaluation
    {
        PillarStatus status;
        AlertLevel level = AlertLevel::normal;
    };

    // The steps of a beat.
    std::optional<double> dataTodayForLimit() const;
    void recordAppNetworkDeltas();
    PillarStatuses evaluatePillars(const BeatReadings &readings, const std::optional<double> &dataToday) const;
    void addActionsAndTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                           const QList<ProcessUsage> &unresponsive) const;
    void actOnStatuses(const BeatReadings &readings);
    void updateWidget();

    // The calls into the history store and the pillar evaluations.
    std::optional<double> historyDataToday() const;
    void recordNetworkTotals(const QList<AppNetworkTotals::Usage> &usages,
                             const std::optional<QDateTime> &sessionStart, const QDateTime &now);
    void readTypicalDrain(const QDateTime &now);
    SystemDiskEvaluation evaluateSystemDisk(const DiskReading &disk) const;
    void evaluateNetwork(PillarStatuses &statuses, const NetworkReading &network, const ProcessesReading &processes,
                         const std::optional<double> &dataToday) const;
    void evaluateDisk(PillarStatuses &statuses, const SystemDiskEvaluation &system, const DiskReading &disk) const;
    void evaluateGPU(PillarStatuses &statuses, const GPUReading &gpu) const;
    void evaluateBattery(PillarStatuses &statuses, const BatteryReading &battery,
                         const std::optional<ProcessUsage> &heaviestEnergy) const;
    void evaluateThermal(PillarStatuses &statuses, const ThermalReading &thermal,
                         const std::optional<ProcessUsage> &heaviest) const;
    void advanceEvents(const QDateTime &now);
    std::optional<QString> weeklySummaryBody() const;

    const Clock &m_clock;
    UserDefaults &m_defaults;
    const Monitors &m_monitors;
    AbstractNotificationManager *m_notificationManager;
    HistoryStore *m_historyStore;
    AbstractWidgetBridge *m_widgetBridge;
    const int m_processorCount;
    const TerminationCheck m_canTerminate;

    HeartbeatRecorder m_samples;
    ReadingsFeed m_feed;
    // The clock's monotonic seconds of the last checks.
    std::optional<double> m_lastDigestCheck;
    QMetaObject::Connection m_digestSummaryWatch;
    std::optional<double> m_lastDrainCheck;
};

} // namespace Orlicat
