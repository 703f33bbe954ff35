#include "Monitors/System/BatteryDetails.h"

#include "Core/Observable.h"

namespace Orlicat {

std::optional<double> BatteryDetails::temperatureCelsius() const
{
    return m_extras.temperatureCelsius ? m_extras.temperatureCelsius : m_sensorTemperature;
}

void BatteryDetails::setExtras(const BatteryExtras &extras)
{
    assignIfChanged(m_extras, extras, [&] { Q_EMIT extrasChanged(); });
}

void BatteryDetails::updateSensorTemperature(std::optional<double> celsius)
{
    if (celsius)
        celsius = roundedToOneDecimal(*celsius);
    assignIfChanged(m_sensorTemperature, celsius, [&] { Q_EMIT sensorTemperatureChanged(); });
}

void BatteryDetails::updateTypicalDrain(std::optional<double> watts)
{
    assignIfChanged(m_typicalDrainWatts, watts, [&] { Q_EMIT typicalDrainWattsChanged(); });
}

} // namespace Orlicat
