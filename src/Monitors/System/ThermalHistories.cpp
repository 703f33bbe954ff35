#include "Monitors/System/ThermalHistories.h"

namespace Orlicat {

void ThermalHistories::record(std::optional<double> cpu, std::optional<double> gpu, std::optional<double> fastestFan,
                              const QDateTime &now)
{
    if (cpu) {
        m_cpuHistory.append(*cpu, now);
        Q_EMIT cpuHistoryChanged();
    }
    if (gpu) {
        m_gpuHistory.append(*gpu, now);
        Q_EMIT gpuHistoryChanged();
    }
    if (fastestFan) {
        m_fanHistory.append(*fastestFan, now);
        Q_EMIT fanHistoryChanged();
    }
}

} // namespace Orlicat
