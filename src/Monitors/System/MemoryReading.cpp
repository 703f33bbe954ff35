/*
 * Copies the monitor's latest figures, histories and pressure level into one value without taking
 * a sample.
 */
#include "Monitors/System/MemoryMonitor.h"

namespace Orlicat {

MemoryReading MemoryMonitor::reading() const
{
    // The swap change covers the last hour and is empty until the samples in it span 3240 seconds.
    return {.usedBytes = m_usedBytes,
            .totalBytes = m_totalBytes,
            .freeBytes = m_freeBytes,
            .pressure = m_pressure.level(),
            .usedHistory = m_histories.usedHistory().samples(),
            .swapUsedBytes = m_swapUsedBytes,
            .swapHistory = m_histories.swapHistory().samples(),
            .hasReading = m_hasReading,
            .appBytes = m_appBytes,
            .wiredBytes = m_wiredBytes,
            .compressedBytes = m_compressedBytes,
            .swapChange = m_histories.swapChange(3600),
            .swapTotalBytes = m_swapTotalBytes};
}

} // namespace Orlicat
