/*
 * Files the figures of a sensor pass into separate series, whose lengths can differ because an
 * absent figure leaves no gap marker.
 */
#include "Monitors/System/ThermalHistories.h"

namespace Orlicat {

void ThermalHistories::record(std::optional<double> cpu, std::optional<double> gpu, std::optional<double> fastestFan,
                              const QDateTime &now)
{
    if (cpu) {
        m_cpuHistory.append(*cpu, now);
    }
    if (gpu) {
        m_gpuHistory.append(*gpu, now);
    }
    if (fastestFan) {
        m_fanHistory.append(*fastestFan, now);
    }
}

} // namespace Orlicat
