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

} // namespace Orlicat
