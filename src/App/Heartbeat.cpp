#include "App/Heartbeat.h"

#include "App/Seams/NotificationSeam.h"
#include "App/Seams/StatusItemSeam.h"
#include "Alerts/SilenceCenter.h"
#include "Alerts/AlertCulprit.h"
#include "Alerts/PillarSlot.h"

#include "Alerts/CPUReading.h"
#include "Alerts/PeripheralReading.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/MemoryReading.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr double drainCheckSeconds = 600;
constexpr double digestCheckSeconds = 30;
constexpr double weeklySummaryLifetime = 3600;

} // namespace

Heartbeat::Heartbeat(const Parts &parts, QObject *parent)
    : QObject(parent)
    , m_clock(*parts.clock)
    , m_defaults(*parts.defaults)
    , m_cpuMonitor(parts.cpu)
    , m_memoryMonitor(parts.memory)
    , m_diskMonitor(parts.disk)
    , m_networkMonitor(parts.network)
    , m_processMonitor(parts.processes)
    , m_gpuMonitor(parts.gpu)
    , m_batteryMonitor(parts.battery)
    , m_thermalMonitor(parts.thermal)
    , m_usbDriveWatcher(parts.usbDrives)
    , m_displayMonitor(parts.displays)
    , m_alertEngine(parts.alerts)
    , m_silenceCenter(parts.silence)
    , m_notificationManager(parts.notifications)
    , m_historyStore(parts.history)
    , m_widgetBridge(parts.widgetBridge)
    , m_processorCount(parts.processorCount)
    , m_canTerminate(parts.canTerminate)
{
}

void Heartbeat::tick()
{
    // 1. Today's data total, only when a daily limit asks for it.
    std::optional<double> dataToday;
    if (m_defaults.doubleValue(SettingsKey::dataLimit) > 0)
        dataToday = historyDataToday();

    // 2. Per-application network bytes since the last heartbeat.
    std::optional<QDateTime> sessionStart;
    if (m_networkMonitor->meteredKind() && m_networkMonitor->session())
        sessionStart = m_networkMonitor->session()->startedAt;
    recordNetworkTotals(m_processMonitor->takeNetworkDeltas(), sessionStart, m_clock.now());

    // 3.–4.
    m_batteryMonitor->details().updateSensorTemperature(m_thermalMonitor->batteryTemperature());
    refreshTypicalDrain(m_clock.now());

    // 5.–7.
    const PeripheralReading peripherals{m_usbDriveWatcher->drives(), m_displayMonitor->displays()};
    const DiskReading disk(*m_diskMonitor);
    const SystemDiskEvaluation systemDisk = evaluateSystemDisk(disk);
    const CPUReading cpu{m_cpuMonitor->totalUsage(), m_processorCount, m_processMonitor->visibleCPUSum()};
    const std::optional<ProcessUsage> &heaviestCPU = m_processMonitor->heaviestCPU();
    const bool systemDominated = AlertEngine::systemDominated(cpu, heaviestCPU);

    // 8.–12. The pillars, in their order.
    PillarStatuses statuses;
    evaluateNetwork(statuses, dataToday);
    // An alert names one process while it lasts, not whichever is heaviest at each beat.
    const auto culprit = [this](Pillar pillar, const std::optional<ProcessUsage> &heaviest) {
        return alertCulprit(m_alertEngine->slot(pillar)->status(), heaviest, m_processMonitor->tracked());
    };
    statuses.insert(Pillar::cpu, m_alertEngine->cpuStatus(cpu, culprit(Pillar::cpu, heaviestCPU), systemDominated));
    statuses.insert(Pillar::memory,
                    m_alertEngine->memoryStatus(MemoryReading(*m_memoryMonitor),
                                                culprit(Pillar::memory, m_processMonitor->heaviestMemory()),
                                                systemDisk.level));
    evaluateDisk(statuses, systemDisk, disk);
    if (m_gpuMonitor->isAvailable() && m_gpuMonitor->hasReading())
        evaluateGPU(statuses);
    if (m_batteryMonitor->powerSource().hasBattery())
        evaluateBattery(statuses);
    evaluateThermal(statuses, systemDominated ? std::nullopt : heaviestCPU);

    // 13.–14.
    const ProcessMonitor *processes = m_processMonitor;
    statuses.insert(Pillar::cpu, AlertEngine::withProcessAction(
                                     statuses.value(Pillar::cpu), m_processMonitor->unresponsiveApps(),
                                     m_canTerminate ? m_canTerminate
                                                    : [processes](qint32 pid) { return processes->canTerminate(pid); }));
    if (m_defaults.boolValue(SettingsKey::peripheralTips)) {
        const QStringList muted = m_defaults.stringListValue(SettingsKey::mutedUSBDrives).value_or(QStringList());
        AlertEngine::addPeripheralTips(statuses, peripherals, QSet<QString>(muted.begin(), muted.end()));
    }

    // 15.–16. The engine's problem and transition callbacks fire from inside.
    m_alertEngine->publish(statuses);
    m_alertEngine->detectTransitions(statuses, m_clock.now());
    m_notificationManager->revise(m_alertEngine->statuses());

    // 17.–22.
    if (m_silenceCenter->takeEnded(m_clock.now()))
        m_notificationManager->deliverPending(m_alertEngine->statuses(), m_clock.now());
    advanceEvents(m_clock.now());
    refreshDigest(false);
    recordHistory();
    if (m_statusItem)
        m_statusItem->update();

    const QDateTime now = m_clock.now();
    m_widgetBridge->update(*m_alertEngine, [this] { return widgetValues(); }, lastEvent(), widgetMuteEnd(now), now,
                           false);
}

std::optional<QDateTime> Heartbeat::widgetMuteEnd(const QDateTime &now) const
{
    std::optional<QDateTime> snoozedUntil = m_notificationManager->snoozedUntil();
    if (snoozedUntil && *snoozedUntil <= now)
        snoozedUntil.reset();
    return snoozedUntil;
}

void Heartbeat::refreshTypicalDrain(const QDateTime &now)
{
    if (!m_batteryMonitor->powerSource().hasBattery())
        return;
    const double uptime = m_clock.monotonicSeconds();
    if (m_lastDrainCheck && uptime - *m_lastDrainCheck < drainCheckSeconds)
        return;
    m_lastDrainCheck = uptime;
    readTypicalDrain(now);
}

void Heartbeat::refreshDigest(bool force)
{
    const QDateTime now = m_clock.now();
    const double uptime = m_clock.monotonicSeconds();
    if (!force && m_lastDigestCheck && uptime - *m_lastDigestCheck < digestCheckSeconds)
        return;
    m_lastDigestCheck = uptime;
    if (m_notificationManager->digestEnabled()) {
        const std::optional<QString> summary = weeklySummaryBody();
        if (!summary && !m_digestSummaryWatch) {
            // Looked at again as soon as the summary has loaded, not at the next check.
            const auto entry = m_historyStore->weeklySummary(weeklySummaryLifetime);
            const std::weak_ptr<StoredSeries<WeeklySummary>> watched = entry;
            m_digestSummaryWatch = connect(entry.get(), &StoredSeriesNotifier::isLoadedChanged, this, [this, watched] {
                const auto loaded = watched.lock();
                if (!loaded || !loaded->isLoaded())
                    return;
                disconnect(m_digestSummaryWatch);
                m_digestSummaryWatch = {};
                refreshDigest(true);
            });
        }
        const QString body = summary.value_or(
            QCoreApplication::translate("Orlicat::Heartbeat",
                                        "Your summary of the last 7 days is ready. Open Orlicat to see it."));
        m_notificationManager->planDigest(body, now, summary.has_value());
    } else {
        m_notificationManager->cancelDigest();
    }
}

void Heartbeat::recordHistory()
{
    record(rawValue(HistoryMetric::cpu), m_cpuMonitor->totalUsage() * 100);
    record(rawValue(HistoryMetric::cpuUser), m_cpuMonitor->userUsage() * 100);
    record(rawValue(HistoryMetric::cpuSystem), m_cpuMonitor->systemUsage() * 100);
    record(rawValue(HistoryMetric::memoryUsed), double(m_memoryMonitor->usedBytes()));
    if (const auto last = m_memoryMonitor->histories().pressureHistory().lastValue())
        record(rawValue(HistoryMetric::memoryPressure), *last);

    const NetworkMonitor &network = *m_networkMonitor;
    // Each round counts as itself, 100 when lost, so that a stored period holds
    // the share of its rounds that were lost, as ping counts, rather than a
    // trailing window that takes twenty rounds to see an outage whole. Rounds
    // keep their cadence, so several may have ended since the last beat.
    for (const NetworkMonitor::Round &round : network.rounds()) {
        if (round.number <= m_lastRecordedRound)
            continue;
        m_lastRecordedRound = round.number;
        record(rawValue(HistoryMetric::packetLoss), round.answered ? 0.0 : 100.0);
    }
    if (network.isConnected()) {
        const std::optional<QDateTime> measuredAt = network.lastMeasuredAt();
        if (measuredAt && measuredAt != m_lastRecordedMeasurement) {
            m_lastRecordedMeasurement = measuredAt;
            const QList<PingTarget> &targets = network.targets();
            for (const PingTarget &target : targets) {
                if (!target.latencyMs || !std::isfinite(*target.latencyMs))
                    continue;
                record(HistoryMetrics::latency(target.host, target.method), *target.latencyMs);
                if (target.host == targets.first().host)
                    record(rawValue(HistoryMetrics::latency(targets.first().method)), *target.latencyMs);
            }
        }
        if (const auto &router = network.router(); router && router->measuredAt
                                                     && router->measuredAt != m_lastRecordedRouter) {
            m_lastRecordedRouter = router->measuredAt;
            if (router->latencyMs)
                record(rawValue(HistoryMetric::gatewayLatency), *router->latencyMs);
        }
        if (const auto dns = network.dns(); dns && dns->measuredAt != m_lastRecordedDNS) {
            m_lastRecordedDNS = dns->measuredAt;
            if (dns->outcome.kind == DNSProbe::Outcome::Kind::answered)
                record(rawValue(HistoryMetric::dnsTime), dns->outcome.milliseconds);
        }
        if (network.wifiRSSI() && network.signalMeasuredAt()
            && network.signalMeasuredAt() != m_lastRecordedSignal) {
            m_lastRecordedSignal = network.signalMeasuredAt();
            record(rawValue(HistoryMetric::wifiSignal), *network.wifiRSSI());
        }
    }

    if (const auto available = m_diskMonitor->root().availableBytes())
        record(rawValue(HistoryMetric::diskFree), double(*available));
    record(rawValue(HistoryMetric::memorySwap), double(m_memoryMonitor->swapUsedBytes()));

    record(rawValue(HistoryMetric::thermalState), double(int(m_thermalMonitor->state().thermalState())));
    if (const auto celsius = m_thermalMonitor->cpuTemperature())
        record(rawValue(HistoryMetric::cpuTemperature), *celsius);
    if (const auto celsius = m_thermalMonitor->gpuTemperature())
        record(rawValue(HistoryMetric::gpuTemperature), *celsius);
    if (const QList<ThermalMonitor::Fan> &fans = m_thermalMonitor->fans(); !fans.isEmpty()) {
        const auto fastest = std::max_element(fans.begin(), fans.end(), [](const auto &a, const auto &b) {
            return a.rpm < b.rpm;
        });
        record(rawValue(HistoryMetric::fanSpeed), fastest->rpm);
    }

    record(rawValue(HistoryMetric::diskRead), m_diskMonitor->activity().readIOPS());
    record(rawValue(HistoryMetric::diskWrite), m_diskMonitor->activity().writeIOPS());
    record(rawValue(HistoryMetric::networkDown), network.downloadBytesPerSecond());
    record(rawValue(HistoryMetric::networkUp), network.uploadBytesPerSecond());

    if (m_gpuMonitor->isAvailable() && m_gpuMonitor->hasReading()) {
        record(rawValue(HistoryMetric::gpu), m_gpuMonitor->usage() * 100);
        record(rawValue(HistoryMetric::gpuMemory), double(m_gpuMonitor->usedMemoryBytes()));
    }

    if (m_batteryMonitor->powerSource().hasBattery()) {
        const BatteryExtras &extras = m_batteryMonitor->details().extras();
        if (m_batteryMonitor->powerSource().hasPercent())
            record(rawValue(HistoryMetric::battery), m_batteryMonitor->powerSource().percent());
        if (extras.watts)
            record(rawValue(HistoryMetric::batteryWatts), *extras.watts);
        if (extras.systemWatts)
            record(rawValue(HistoryMetric::systemPower), *extras.systemWatts);
        if (const auto celsius = extras.temperatureCelsius ? extras.temperatureCelsius
                                                           : m_batteryMonitor->details().sensorTemperature())
            record(rawValue(HistoryMetric::batteryTemperature), *celsius);
        if (extras.healthPercent && extras.cycleCount)
            recordBatteryHealth(*extras.healthPercent, *extras.cycleCount, extras.designCapacity);
    }

    recordTrackedProcesses();
}

QList<WidgetValue> Heartbeat::widgetValues() const
{
    QList<WidgetValue> values;
    const QList<PingTarget> &targets = m_networkMonitor->targets();
    if (m_networkMonitor->isConnected() && !targets.isEmpty() && targets.first().latencyMs) {
        values.append({QStringLiteral("network"), QCoreApplication::translate("Orlicat::Heartbeat", "Internet"),
                       Format::number(*targets.first().latencyMs, 0) + QStringLiteral(" ms")});
    }
    values.append({QStringLiteral("cpu"), QCoreApplication::translate("Orlicat::Heartbeat", "Processor"),
                   Format::number(m_cpuMonitor->totalUsage() * 100, 0) + QStringLiteral("%")});

    constexpr double gib = 1024.0 * 1024 * 1024;
    constexpr double mib = 1024.0 * 1024;
    const double free = double(m_memoryMonitor->freeBytes());
    const QString size = free >= gib ? Format::number(free / gib, 1) + QStringLiteral(" GB")
                                     : Format::number(free / mib, 0) + QStringLiteral(" MB");
    //: Free memory in the desktop widget, e.g. "3.2 GB free"
    const QString freeText = QCoreApplication::translate("Orlicat::Heartbeat", "%1 free").arg(size);
    values.append({QStringLiteral("memory"), QCoreApplication::translate("Orlicat::Heartbeat", "Memory"), freeText});
    return values;
}

// Where the heartbeat meets the history store and the pillar evaluations
// that arrive with later work: each has its own call site here.

std::optional<double> Heartbeat::historyDataToday() const
{
    const auto [download, upload] = m_historyStore->dataToday();
    return download + upload;
}

void Heartbeat::recordNetworkTotals(const QList<AppNetworkTotals::Usage> &usages,
                                      const std::optional<QDateTime> &sessionStart, const QDateTime &now)
{
    m_historyStore->processes().recordNetworkUsage(usages, sessionStart, now);
}

void Heartbeat::readTypicalDrain(const QDateTime &now)
{
    // Off the main thread: a week of battery rows is read on the history queue
    // and the answer comes back to the battery monitor here.
    BatteryMonitor *battery = m_batteryMonitor;
    m_historyStore->queue().async(
        battery, [store = m_historyStore, now] { return store->readTypicalDrain(7, now, -0.5, 180); },
        [battery](std::optional<double> watts) { battery->details().updateTypicalDrain(watts); });
}

Heartbeat::SystemDiskEvaluation Heartbeat::evaluateSystemDisk(const DiskReading &disk) const
{
    PillarStatus status = m_alertEngine->systemDiskStatus(disk);
    const AlertLevel level = status.level;
    return {std::move(status), level};
}

void Heartbeat::evaluateNetwork(PillarStatuses &statuses, const std::optional<double> &dataToday) const
{
    const AppNetworkTotals &totals = m_historyStore->processes().networkTotals();
    const auto first = [](const QList<AppNetworkTotals::Usage> &top) {
        return top.isEmpty() ? std::nullopt : std::optional(top.first());
    };
    statuses.insert(Pillar::network,
                    m_alertEngine->networkStatus(*m_networkMonitor, dataToday, m_processMonitor->heaviestNetwork(),
                                                 first(totals.topToday()), first(totals.topSession()),
                                                 m_processMonitor->tracked()));
}

void Heartbeat::evaluateDisk(PillarStatuses &statuses, const SystemDiskEvaluation &system,
                               const DiskReading &disk) const
{
    statuses.insert(Pillar::disk, m_alertEngine->diskStatus(system.status, disk));
}

void Heartbeat::evaluateGPU(PillarStatuses &statuses) const
{
    statuses.insert(Pillar::gpu, m_alertEngine->gpuStatus(*m_gpuMonitor));
}

void Heartbeat::evaluateBattery(PillarStatuses &statuses) const
{
    statuses.insert(Pillar::battery, m_alertEngine->batteryStatus(BatteryReading(*m_batteryMonitor),
                                                                  m_processMonitor->heaviestEnergy(), m_clock.now()));
}

void Heartbeat::evaluateThermal(PillarStatuses &statuses, const std::optional<ProcessUsage> &heaviest) const
{
    statuses.insert(Pillar::thermal, m_alertEngine->thermalStatus(*m_thermalMonitor, heaviest));
}

void Heartbeat::advanceEvents(const QDateTime &now)
{
    m_historyStore->events().advance(now);
}

std::optional<ProblemEvent> Heartbeat::lastEvent() const
{
    const EventStore &events = m_historyStore->events();
    if (!events.ongoing().isEmpty())
        return events.ongoing().first();
    return events.lastFinished();
}

std::optional<QString> Heartbeat::weeklySummaryBody() const
{
    const auto entry = m_historyStore->weeklySummary(weeklySummaryLifetime);
    if (!entry->isLoaded())
        return std::nullopt;
    return entry->value().notificationBody();
}

void Heartbeat::record(const QString &metric, double value)
{
    m_historyStore->record(metric, value);
}

void Heartbeat::recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity)
{
    m_historyStore->recordBatteryHealth(healthPercent, cycleCount, designCapacity, m_clock.now());
}

void Heartbeat::recordTrackedProcesses()
{
    m_historyStore->processes().record(m_processMonitor->tracked());
}

} // namespace Orlicat
