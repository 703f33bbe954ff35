#include "App/Monitors.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "App/Seams/ResponsivenessSeam.h"
#include "Core/Collector.h"
#include "Monitors/Network/NetworkMonitor.h"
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

namespace Orlicat {

Monitors::Monitors() = default;
Monitors::~Monitors() = default;

BeatReadings takeReadings(const Monitors &monitors, int processorCount, const QDateTime &takenAt)
{
    BeatReadings readings;
    readings.takenAt = takenAt;
    readings.cpu = monitors.cpu->reading();
    readings.cpu.coreCount = processorCount;
    readings.cpu.visibleCPUSum = monitors.processes->rankings().visibleCPUSum();
    readings.memory = monitors.memory->reading();
    readings.disk = monitors.disk->reading();
    readings.gpu = monitors.gpu->reading();
    readings.battery = monitors.battery->reading();
    readings.thermal = monitors.thermal->reading();
    readings.network = monitors.network->reading();
    readings.peripherals = {monitors.usbDrives->drives(), monitors.displays->displays()};
    return readings;
}

} // namespace Orlicat
