#include "Monitors/System/PowerSourceState.h"

#include "Core/Observable.h"
#include "Monitors/System/BatteryMonitor.h"

namespace Orlicat {

void PowerSourceState::apply(const std::optional<PowerSourceReading> &reading, std::optional<int> adapterWatts,
                             const QDateTime &now)
{
    if (!reading) {
        assignIfChanged(m_hasBattery, false, [&] { Q_EMIT hasBatteryChanged(); });
        return;
    }
    assignIfChanged(m_hasBattery, true, [&] { Q_EMIT hasBatteryChanged(); });
    if (reading->percent) {
        assignIfChanged(m_percent, *reading->percent, [&] { Q_EMIT percentChanged(); });
        assignIfChanged(m_hasPercent, true, [&] { Q_EMIT hasPercentChanged(); });
    }
    assignIfChanged(m_isCharging, reading->isCharging, [&] { Q_EMIT isChargingChanged(); });
    if (reading->externalPower != m_externalPower || (reading->externalPower && !m_externalPowerSince)) {
        assignIfChanged(m_externalPower, reading->externalPower, [&] { Q_EMIT externalPowerChanged(); });
        const std::optional<QDateTime> since = reading->externalPower ? std::optional(now) : std::nullopt;
        assignIfChanged(m_externalPowerSince, since, [&] { Q_EMIT externalPowerSinceChanged(); });
    }
    assignIfChanged(m_minutesRemaining, reading->minutesRemaining, [&] { Q_EMIT minutesRemainingChanged(); });
    assignIfChanged(m_adapterWatts, adapterWatts, [&] { Q_EMIT adapterWattsChanged(); });
}

} // namespace Orlicat
