#include "Monitors/System/BatteryHistories.h"

namespace Orlicat {

void BatteryHistories::record(std::optional<double> percent, std::optional<double> watts,
                              std::optional<double> systemWatts, std::optional<double> temperature,
                              const QDateTime &now)
{
    if (percent) {
        m_percentHistory.append(*percent, now);
        Q_EMIT percentHistoryChanged();
    }
    if (watts) {
        m_wattsHistory.append(*watts, now);
        Q_EMIT wattsHistoryChanged();
    }
    if (systemWatts) {
        m_systemWattsHistory.append(*systemWatts, now);
        Q_EMIT systemWattsHistoryChanged();
    }
    if (temperature) {
        m_temperatureHistory.append(*temperature, now);
        Q_EMIT temperatureHistoryChanged();
    }
}

} // namespace Orlicat
