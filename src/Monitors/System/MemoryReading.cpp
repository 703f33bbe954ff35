#include "Monitors/System/MemoryReading.h"

#include "Monitors/System/MemoryMonitor.h"

namespace Orlicat {

MemoryReading::MemoryReading(const MemoryMonitor &monitor)
    : usedBytes(monitor.usedBytes())
    , totalBytes(monitor.totalBytes())
    , freeBytes(monitor.freeBytes())
    , pressure(monitor.pressure().level())
    , usedHistory(monitor.histories().usedHistory().samples())
    , swapUsedBytes(monitor.swapUsedBytes())
    , swapHistory(monitor.histories().swapHistory().samples())
{
}

} // namespace Orlicat
