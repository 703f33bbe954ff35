/*
 * Ties each chart measure to the history that a monitor keeps for it. What is stored per measure
 * is a small reader function, not the samples: when it is called, it checks that its monitor still
 * lives and returns a pointer to the history, or null. The charts therefore see samples added
 * after the series were built, with no copying or refreshing.
 */
#include "App/MonitorSeries.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"

#include <QPointer>

namespace Orlicat {

namespace {

using Measure = ChartSeries::Measure;

// Keeps `measure` as `read` finds it on `monitor` while the monitor lives.
template <typename Monitor, typename Read>
void keepOf(ChartSeries &series, Measure measure, Monitor *monitor, Read read)
{
    // For a missing monitor no reader is registered at all, so the callers below can pass their
    // pointers unchecked.
    if (!monitor)
        return;
    // QPointer turns null when the monitor is destroyed, so a reader that outlives its monitor
    // returns null where a plain pointer would dangle. It does not keep the monitor alive.
    series.keep(measure, [held = QPointer<Monitor>(monitor), read]() -> const TimeSeries * {
        return held ? read(*held) : nullptr;
    });
}

} // namespace

ChartSeries monitorSeries(const SeriesMonitors &monitors)
{
    ChartSeries series;
    // The readers return the address of the monitor's own history, so the getters they call must
    // return references to stored members and not temporaries.
    keepOf(series, Measure::cpuUser, monitors.cpu, [](const CPUMonitor &m) { return &m.userHistory(); });
    keepOf(series, Measure::cpuSystem, monitors.cpu, [](const CPUMonitor &m) { return &m.systemHistory(); });
    keepOf(series, Measure::memoryPressure, monitors.memory,
           [](const MemoryMonitor &m) { return &m.histories().pressureHistory(); });
    keepOf(series, Measure::memoryUsed, monitors.memory,
           [](const MemoryMonitor &m) { return &m.histories().usedHistory(); });
    keepOf(series, Measure::memorySwap, monitors.memory,
           [](const MemoryMonitor &m) { return &m.histories().swapHistory(); });
    keepOf(series, Measure::diskRead, monitors.disk, [](const DiskMonitor &m) { return &m.activity().readHistory(); });
    keepOf(series, Measure::diskWrite, monitors.disk, [](const DiskMonitor &m) { return &m.activity().writeHistory(); });
    keepOf(series, Measure::networkDownload, monitors.network,
           [](const NetworkMonitor &m) { return &m.throughput().downloadHistory(); });
    keepOf(series, Measure::networkUpload, monitors.network,
           [](const NetworkMonitor &m) { return &m.throughput().uploadHistory(); });
    // The first target is looked up at each call, so the series follows a change of targets, and
    // an empty list gives null. The pointer leads into the list's own element, so it should be
    // used at once and not kept across a change of that list.
    keepOf(series, Measure::networkLatency, monitors.network, [](const NetworkMonitor &m) -> const TimeSeries * {
        const QList<PingTarget> &targets = m.pings().targets();
        return targets.isEmpty() ? nullptr : &targets.first().history;
    });
    keepOf(series, Measure::wifiSignal, monitors.network,
           [](const NetworkMonitor &m) { return &m.wifi().signalHistory(); });
    keepOf(series, Measure::gpuUsage, monitors.gpu, [](const GPUMonitor &m) { return &m.usageHistory(); });
    keepOf(series, Measure::gpuMemory, monitors.gpu, [](const GPUMonitor &m) { return &m.memoryHistory(); });
    keepOf(series, Measure::batteryPercent, monitors.battery,
           [](const BatteryMonitor &m) { return &m.histories().percentHistory(); });
    keepOf(series, Measure::batteryWatts, monitors.battery,
           [](const BatteryMonitor &m) { return &m.histories().wattsHistory(); });
    keepOf(series, Measure::batterySystemWatts, monitors.battery,
           [](const BatteryMonitor &m) { return &m.histories().systemWattsHistory(); });
    keepOf(series, Measure::batteryTemperature, monitors.battery,
           [](const BatteryMonitor &m) { return &m.histories().temperatureHistory(); });
    keepOf(series, Measure::thermalCPU, monitors.thermal,
           [](const ThermalMonitor &m) { return &m.histories().cpuHistory(); });
    keepOf(series, Measure::thermalGPU, monitors.thermal,
           [](const ThermalMonitor &m) { return &m.histories().gpuHistory(); });
    keepOf(series, Measure::thermalFan, monitors.thermal,
           [](const ThermalMonitor &m) { return &m.histories().fanHistory(); });
    return series;
}

} // namespace Orlicat
