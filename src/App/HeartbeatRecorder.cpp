/*
 * Copies the monitors' current values into the history store, one sample per metric. CPU, memory,
 * disk, thermal, GPU and network figures are read straight from the monitors, while the battery's
 * come from the beat's readings. Ping rounds carry a number, and latency, router, DNS and signal
 * results a time; each is compared with the last one recorded, so a result that outlives a beat is
 * not stored twice. An optional value that is absent leaves a gap in the history rather than a
 * zero.
 */
#include "App/HeartbeatRecorder.h"

#include "App/MonitorSeries.h"
#include "App/Monitors.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {

// The monitors, the store and the clock are held by reference and must outlive the recorder. The
// series are built once, from the monitors present at this moment.
HeartbeatRecorder::HeartbeatRecorder(const Monitors &monitors, HistoryStore &history, const Clock &clock)
    : m_monitors(monitors)
    , m_historyStore(history)
    , m_clock(clock)
    , m_series(monitorSeries({monitors.cpu.get(), monitors.memory.get(), monitors.disk.get(), monitors.network.get(),
                              monitors.gpu.get(), monitors.battery.get(), monitors.thermal.get()}))
{
}

// Apart from the battery, whose monitor is not touched here, the monitors are dereferenced
// unchecked and so must all exist.
void HeartbeatRecorder::recordBeat(const BeatReadings &beat)
{
    // Usage is scaled from a fraction to percent: 0.25 is stored as 25.
    record(rawValue(HistoryMetric::cpu), m_monitors.cpu->totalUsage() * 100);
    record(rawValue(HistoryMetric::cpuUser), m_monitors.cpu->userUsage() * 100);
    record(rawValue(HistoryMetric::cpuSystem), m_monitors.cpu->systemUsage() * 100);
    record(rawValue(HistoryMetric::memoryUsed), double(m_monitors.memory->usedBytes()));
    if (const auto last = m_monitors.memory->histories().pressureHistory().lastValue())
        record(rawValue(HistoryMetric::memoryPressure), *last);

    const NetworkMonitor &network = *m_monitors.network;
    // Each round counts as itself, 100 when lost, so that a stored period holds
    // the share of its rounds that were lost, as ping counts, rather than a
    // trailing window that takes twenty rounds to see an outage whole. Rounds
    // keep their cadence, so several may have ended since the last beat.
    for (const RoundLog::Round &round : network.pings().log().rounds()) {
        // This relies on the log running in ascending order. With 4 as the last recorded number
        // and rounds 3 to 6 in the log, 3 and 4 are skipped, 5 and 6 are stored, and 6 is
        // remembered.
        if (round.number <= m_lastRecordedRound)
            continue;
        m_lastRecordedRound = round.number;
        record(rawValue(HistoryMetric::packetLoss), round.answered ? 0.0 : 100.0);
    }
    // Without a link these four kinds of measurement are left out, but the lost rounds above still
    // count. The remembered times stay as they are, too.
    if (network.link().isConnected()) {
        const std::optional<QDateTime> measuredAt = network.pings().lastMeasuredAt();
        if (measuredAt && measuredAt != m_lastRecordedMeasurement) {
            // Remembered before the targets are looked at, so a measurement in which no target
            // answered is also done with and not looked at again next beat.
            m_lastRecordedMeasurement = measuredAt;
            const QList<PingTarget> &targets = network.pings().targets();
            for (const PingTarget &target : targets) {
                if (!target.latencyMs || !std::isfinite(*target.latencyMs))
                    continue;
                record(HistoryMetrics::latency(target.host, target.method), *target.latencyMs);
                // The first target is stored a second time under a metric that depends on the
                // method alone, so that history does not hang on the host's name.
                if (target.host == targets.first().host)
                    record(rawValue(HistoryMetrics::latency(targets.first().method)), *target.latencyMs);
            }
        }
        if (const auto &router = network.routerProber().router(); router && router->measuredAt
                                                     && router->measuredAt != m_lastRecordedRouter) {
            m_lastRecordedRouter = router->measuredAt;
            if (router->latencyMs)
                record(rawValue(HistoryMetric::gatewayLatency), *router->latencyMs);
        }
        if (const auto dns = network.dnsChecker().dns(); dns && dns->measuredAt != m_lastRecordedDNS) {
            // A check that got no answer still moves the mark; it just adds no time to the
            // history.
            m_lastRecordedDNS = dns->measuredAt;
            if (dns->outcome.kind == DNSProbe::Outcome::Kind::answered)
                record(rawValue(HistoryMetric::dnsTime), dns->outcome.milliseconds);
        }
        if (network.wifi().rssi() && network.wifi().measuredAt()
            && network.wifi().measuredAt() != m_lastRecordedSignal) {
            m_lastRecordedSignal = network.wifi().measuredAt();
            record(rawValue(HistoryMetric::wifiSignal), *network.wifi().rssi());
        }
    }

    if (const auto available = m_monitors.disk->root().availableBytes())
        record(rawValue(HistoryMetric::diskFree), double(*available));
    record(rawValue(HistoryMetric::memorySwap), double(m_monitors.memory->swapUsedBytes()));

    record(rawValue(HistoryMetric::thermalState), double(int(m_monitors.thermal->state().thermalState())));
    if (const auto celsius = m_monitors.thermal->cpuTemperature())
        record(rawValue(HistoryMetric::cpuTemperature), *celsius);
    if (const auto celsius = m_monitors.thermal->gpuTemperature())
        record(rawValue(HistoryMetric::gpuTemperature), *celsius);
    if (const QList<ThermalMonitor::Fan> &fans = m_monitors.thermal->fans(); !fans.isEmpty()) {
        // Only the highest speed is kept: fans at 1200 and 1800 give 1800. The check for an empty
        // list above matters, since the result is dereferenced.
        const auto fastest = std::max_element(fans.begin(), fans.end(), [](const auto &a, const auto &b) {
            return a.rpm < b.rpm;
        });
        record(rawValue(HistoryMetric::fanSpeed), fastest->rpm);
    }

    record(rawValue(HistoryMetric::diskRead), m_monitors.disk->activity().readIOPS());
    record(rawValue(HistoryMetric::diskWrite), m_monitors.disk->activity().writeIOPS());
    record(rawValue(HistoryMetric::networkDown), network.throughput().downloadBytesPerSecond());
    record(rawValue(HistoryMetric::networkUp), network.throughput().uploadBytesPerSecond());

    // Until the GPU has a first reading nothing is stored, so its start does not show up as idle
    // time.
    if (m_monitors.gpu->isAvailable() && m_monitors.gpu->hasReading()) {
        record(rawValue(HistoryMetric::gpu), m_monitors.gpu->usage() * 100);
        record(rawValue(HistoryMetric::gpuMemory), double(m_monitors.gpu->usedMemoryBytes()));
    }

    if (const BatteryReading &battery = beat.battery; battery.hasBattery) {
        if (battery.hasPercent)
            record(rawValue(HistoryMetric::battery), battery.percent);
        if (battery.watts)
            record(rawValue(HistoryMetric::batteryWatts), *battery.watts);
        if (battery.systemWatts)
            record(rawValue(HistoryMetric::systemPower), *battery.systemWatts);
        if (battery.temperatureCelsius)
            record(rawValue(HistoryMetric::batteryTemperature), *battery.temperatureCelsius);
        // Health is stored only together with a cycle count; the design capacity may be absent and
        // is passed on as it is.
        if (battery.healthPercent && battery.cycleCount)
            recordBatteryHealth(*battery.healthPercent, *battery.cycleCount, battery.designCapacity);
    }

    recordTrackedProcesses();
}

void HeartbeatRecorder::record(const QString &metric, double value)
{
    // No time is passed along here, unlike for battery health, which is stamped from the
    // recorder's clock.
    m_historyStore.recorder().record(metric, value);
}

void HeartbeatRecorder::recordBatteryHealth(double healthPercent, qint64 cycleCount,
                                         std::optional<double> designCapacity)
{
    m_historyStore.recorder().recordBatteryHealth(healthPercent, cycleCount, designCapacity, m_clock.now());
}

void HeartbeatRecorder::recordTrackedProcesses()
{
    m_historyStore.processes().record(m_monitors.processes->tracking().tracked());
}

} // namespace Orlicat
