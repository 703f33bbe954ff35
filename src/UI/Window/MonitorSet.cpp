/*
 * Gathers the application delegate's long-lived objects into one plain struct of borrowed
 * pointers, which stay valid only as long as the delegate's objects do.
 */
#include "UI/Window/MonitorSet.h"

#include "App/AppDelegate.h"

namespace Orlicat {

MonitorSet MonitorSet::from(AppDelegate &delegate)
{
    MonitorSet set;
    set.cpu = &delegate.cpuMonitor();
    set.memory = &delegate.memoryMonitor();
    set.disk = &delegate.diskMonitor();
    set.network = &delegate.networkMonitor();
    set.processes = &delegate.processMonitor();
    set.gpu = &delegate.gpuMonitor();
    set.battery = &delegate.batteryMonitor();
    set.thermal = &delegate.thermalMonitor();
    set.alerts = &delegate.alertEngine();
    set.history = &delegate.historyStore();
    set.usbDrives = &delegate.usbDriveWatcher();
    set.displays = &delegate.displayMonitor();
    set.defaults = &delegate.defaults();
    set.clock = &delegate.clock();
    set.silence = &delegate.silenceCenter();
    set.speedTests = &delegate.speedTestCenter();
    // This one arrives as a pointer and may be null; the others are addresses of references, so
    // they are set whenever this function made the set.
    set.powerSaver = delegate.powerSaver();
    return set;
}

} // namespace Orlicat
