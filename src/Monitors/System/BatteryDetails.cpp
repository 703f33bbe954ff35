/*
 * Holds battery facts that others set and works out which temperature to show.
 */
#include "Monitors/System/BatteryDetails.h"

#include <utility>

namespace Orlicat {

std::optional<double> BatteryDetails::temperatureCelsius() const
{
    // The battery's own value wins and is returned unrounded; the sensors are asked only without
    // it, and their value is rounded to one decimal.
    if (m_extras.temperatureCelsius || !m_sensorTemperature)
        return m_extras.temperatureCelsius;
    const std::optional<double> sensor = m_sensorTemperature();
    return sensor ? std::optional(roundedToOneDecimal(*sensor)) : std::nullopt;
}

void BatteryDetails::setExtras(const BatteryExtras &extras)
{
    m_extras = extras;
}

void BatteryDetails::setSensorTemperature(SensorTemperature read)
{
    m_sensorTemperature = std::move(read);
}

void BatteryDetails::updateTypicalDrain(std::optional<double> watts)
{
    m_typicalDrainWatts = watts;
}

} // namespace Orlicat
