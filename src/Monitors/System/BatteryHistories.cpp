/*
 * Appends the figures of one sample to four separate series under the same timestamp; a figure
 * that is absent leaves the other series untouched, so their lengths can differ.
 */
#include "Monitors/System/BatteryHistories.h"

namespace Orlicat {

void BatteryHistories::record(std::optional<double> percent, std::optional<double> watts,
                              std::optional<double> systemWatts, std::optional<double> temperature,
                              const QDateTime &now)
{
    if (percent) {
        m_percentHistory.append(*percent, now);
    }
    if (watts) {
        m_wattsHistory.append(*watts, now);
    }
    if (systemWatts) {
        m_systemWattsHistory.append(*systemWatts, now);
    }
    if (temperature) {
        m_temperatureHistory.append(*temperature, now);
    }
}

} // namespace Orlicat
