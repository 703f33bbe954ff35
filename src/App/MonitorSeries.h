#pragma once

#include "Readings/ChartSeries.h"

namespace Orlicat {

class BatteryMonitor;
class CPUMonitor;
class DiskMonitor;
class GPUMonitor;
class MemoryMonitor;
class NetworkMonitor;
class ThermalMonitor;

// The monitors whose kept histories the charts draw; any may be missing.
struct SeriesMonitors
{
    CPUMonitor *cpu = nullptr;
    MemoryMonitor *memory = nullptr;
    DiskMonitor *disk = nullptr;
    NetworkMonitor *network = nullptr;
    GPUMonitor *gpu = nullptr;
    BatteryMonitor *battery = nullptr;
    ThermalMonitor *thermal = nullptr;
};

// The chart series as `monitors` keep them; a monitor that is missing, or
// gone by the time a chart asks, keeps none.
ChartSeries monitorSeries(const SeriesMonitors &monitors);

} // namespace Orlicat
