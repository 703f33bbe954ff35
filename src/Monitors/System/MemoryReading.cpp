#include "Monitors/System/MemoryMonitor.h"

namespace Orlicat {

MemoryReading MemoryMonitor::reading() const
{
    return {.usedBytes = m_usedBytes,
            .totalBytes = m_totalBytes,
            .freeBytes = m_freeBytes,
            .pressure = m_pressure.level(),
            .usedHistory = m_histories.usedHistory().samples(),
            .swapUsedBytes = m_swapUsedBytes,
            .swapHistory = m_histories.swapHistory().samples()};
}

} // namespace Orlicat
