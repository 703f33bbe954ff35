/*
 * Stores the latest battery and charger figures and tracks since when external power has been
 * connected.
 */
#include "Monitors/System/PowerSourceState.h"

#include "Monitors/System/BatteryMonitor.h"

namespace Orlicat {

void PowerSourceState::apply(const std::optional<PowerSourceReading> &reading, std::optional<int> adapterWatts,
                             const QDateTime &now)
{
    // Only the battery flag is cleared; the other figures keep their last values.
    if (!reading) {
        m_hasBattery = false;
        return;
    }
    m_hasBattery = true;
    if (reading->percent) {
        m_percent = *reading->percent;
        m_hasPercent = true;
    }
    m_isCharging = reading->isCharging;
    // The time is set when external power appears, kept while it stays, and cleared when it goes.
    if (reading->externalPower != m_externalPower || (reading->externalPower && !m_externalPowerSince)) {
        m_externalPower = reading->externalPower;
        m_externalPowerSince = reading->externalPower ? std::optional(now) : std::nullopt;
    }
    m_minutesRemaining = reading->minutesRemaining;
    m_adapterWatts = adapterWatts;
}

} // namespace Orlicat
