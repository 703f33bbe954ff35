#include "Monitors/System/BatteryDetails.h"


namespace Orlicat {

std::optional<double> BatteryDetails::temperatureCelsius() const
{
    return m_extras.temperatureCelsius ? m_extras.temperatureCelsius : m_sensorTemperature;
}

void BatteryDetails::setExtras(const BatteryExtras &extras)
{
    m_extras = extras;
}

void BatteryDetails::updateSensorTemperature(std::optional<double> celsius)
{
    if (celsius)
        celsius = roundedToOneDecimal(*celsius);
    m_sensorTemperature = celsius;
}

void BatteryDetails::updateTypicalDrain(std::optional<double> watts)
{
    m_typicalDrainWatts = watts;
}

} // namespace Orlicat
