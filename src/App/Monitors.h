#pragma once

#include "Readings/BeatReadings.h"

#include <memory>

namespace Orlicat {

class AbstractResponsivenessProbe;
class AlertEngine;
class AppNetworkTotals;
class BatteryMonitor;
class CPUMonitor;
class Collector;
class DiskMonitor;
class DisplayMonitor;
class GPUMonitor;
class MemoryMonitor;
class NetworkMonitor;
class ProcessMonitor;
class SilenceCenter;
class SpeedTestCenter;
class ThermalMonitor;
class USBDriveWatcher;

// The running program's monitors and the engine and silence centre that judge
// their readings: the one list of them, owned by the application. The fields
// are declared in the order they are made, so they go in the reverse: each
// outlives those made after it (the speed-test centre the network monitor,
// the process monitor the engine's termination check).
struct Monitors
{
    Monitors();
    ~Monitors();
    Monitors(const Monitors &) = delete;
    Monitors &operator=(const Monitors &) = delete;

    // Reads the monitors' sources at each beat; made first, it outlives them.
    std::unique_ptr<Collector> collector;
    std::unique_ptr<CPUMonitor> cpu;
    std::unique_ptr<MemoryMonitor> memory;
    std::unique_ptr<DiskMonitor> disk;
    std::unique_ptr<SpeedTestCenter> speedTests;
    std::unique_ptr<NetworkMonitor> network;
    std::unique_ptr<ProcessMonitor> processes;
    // Which applications stopped answering; the process monitor hears it.
    std::unique_ptr<AbstractResponsivenessProbe> responsiveness;
    std::unique_ptr<GPUMonitor> gpu;
    std::unique_ptr<BatteryMonitor> battery;
    std::unique_ptr<ThermalMonitor> thermal;
    std::unique_ptr<USBDriveWatcher> usbDrives;
    std::unique_ptr<DisplayMonitor> displays;
    std::unique_ptr<AlertEngine> alerts;
    std::unique_ptr<SilenceCenter> silence;
};

// The processes' rankings, culprits and unresponsive rows as the monitor
// holds them now; the data users are the stored totals', which it lacks.
ProcessesReading processesReading(const ProcessMonitor &processes);

// Every pillar's reading, taken from the monitors at `takenAt`, one after
// the other with nothing in between, with the processes' culprits and the
// heaviest data users of `dataUsers`; `processorCount` is the machine's.
BeatReadings takeReadings(const Monitors &monitors, const AppNetworkTotals &dataUsers, int processorCount,
                          const QDateTime &takenAt);

} // namespace Orlicat
