#pragma once

namespace Orlicat {

class AlertEngine;
class BatteryMonitor;
class CPUMonitor;
class Clock;
class DiskMonitor;
class DisplayMonitor;
class GPUMonitor;
class HistoryStore;
class MemoryMonitor;
class NetworkMonitor;
class PowerSaverSource;
class ProcessMonitor;
class SilenceCenter;
class SpeedTestCenter;
class ThermalMonitor;
class USBDriveWatcher;
class UserDefaults;

// The long-lived objects the main window's pages and the tray read between
// them, shared, never owned: the twelve monitors and stores, and the settings,
// clock and centres the pages act through. Only the composers hold it (the
// tray, the window's controller and shell, and the page factories); each view
// they make is handed just what it reads.
struct MonitorSet
{
    CPUMonitor *cpu = nullptr;
    MemoryMonitor *memory = nullptr;
    DiskMonitor *disk = nullptr;
    NetworkMonitor *network = nullptr;
    ProcessMonitor *processes = nullptr;
    GPUMonitor *gpu = nullptr;
    BatteryMonitor *battery = nullptr;
    ThermalMonitor *thermal = nullptr;
    AlertEngine *alerts = nullptr;
    HistoryStore *history = nullptr;
    USBDriveWatcher *usbDrives = nullptr;
    DisplayMonitor *displays = nullptr;

    UserDefaults *defaults = nullptr;
    const Clock *clock = nullptr;
    SilenceCenter *silence = nullptr;       // none: no silence menu
    SpeedTestCenter *speedTests = nullptr;  // none: no speed tests
    PowerSaverSource *powerSaver = nullptr; // none: never in Power Saver
};

} // namespace Orlicat
