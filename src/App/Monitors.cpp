/*
 * Joins what the separate monitors currently hold into one BeatReadings value. takeReadings() asks
 * each pillar's monitor in turn, calls processesReading() for the process part, and then fills in
 * the few values that belong to one pillar but come from another source. It dereferences the
 * monitors without testing them, so they must have been made before the first beat.
 */
#include "App/Monitors.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "App/Seams/ResponsivenessSeam.h"
#include "Core/Collector.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/AppNetworkUsage.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"
#include "Readings/BatteryExtras.h"

namespace Orlicat {

// Defined here, where the includes complete the monitor types: unique_ptr needs the complete type
// to delete its object, and the header only declares the classes.
Monitors::Monitors() = default;
Monitors::~Monitors() = default;

ProcessesReading processesReading(const ProcessMonitor &processes)
{
    const ProcessRankings &rankings = processes.rankings();
    ProcessesReading reading;
    reading.topProcesses = rankings.topProcesses();
    reading.topNetwork = rankings.topNetwork();
    reading.topDisk = rankings.topDisk();
    reading.topEnergy = rankings.topEnergy();
    reading.heaviestCPU = rankings.heaviestCPU();
    reading.heaviestMemory = rankings.heaviestMemory();
    reading.heaviestNetwork = rankings.heaviestNetwork();
    reading.heaviestEnergy = rankings.heaviestEnergy();
    reading.tracked = processes.tracking().tracked();
    reading.unresponsive = processes.unresponsive().rows();
    return reading;
}

BeatReadings takeReadings(const Monitors &monitors, const AppNetworkTotals &dataUsers, int processorCount,
                          const QDateTime &takenAt)
{
    BeatReadings readings;
    readings.takenAt = takenAt;
    readings.cpu = monitors.cpu->reading();
    // These two values come from outside the CPU monitor and must follow the assignment of the
    // whole reading, which would overwrite them.
    readings.cpu.coreCount = processorCount;
    readings.cpu.visibleCPUSum = monitors.processes->rankings().visibleCPUSum();
    readings.memory = monitors.memory->reading();
    readings.disk = monitors.disk->reading();
    readings.gpu = monitors.gpu->reading();
    readings.battery = monitors.battery->reading();
    // Read before the battery's fallback below, which needs it: with no temperature from the
    // battery and 31.27 from the sensors, the battery reads 31.3.
    readings.thermal = monitors.thermal->reading();
    // The battery's own temperature, else the one the thermal sensors read at this beat.
    if (!readings.battery.temperatureCelsius && readings.thermal.batteryTemperature)
        readings.battery.temperatureCelsius = roundedToOneDecimal(*readings.thermal.batteryTemperature);
    readings.network = monitors.network->reading();
    readings.peripherals = {monitors.usbDrives->drives(), monitors.displays->displays()};
    readings.processes = processesReading(*monitors.processes);
    // processesReading() leaves the data users out, so they are added once its result is in place.
    readings.processes.topDataToday = dataUsers.topToday();
    readings.processes.topDataSession = dataUsers.topSession();
    return readings;
}

} // namespace Orlicat
