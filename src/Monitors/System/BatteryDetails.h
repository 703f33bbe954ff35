#pragma once

#include "Readings/BatteryExtras.h"

#include <QObject>

#include <functional>
#include <optional>

namespace Orlicat {

// The battery's facts from the supplies, its temperature from the thermal
// sensors where it reports none, and its typical drain from the stored history.
class BatteryDetails final : public QObject
{
    Q_OBJECT
public:
    // The thermal sensors' battery temperature, °C, as the latest beat read it.
    using SensorTemperature = std::function<std::optional<double>()>;

    using QObject::QObject;

    const BatteryExtras &extras() const { return m_extras; }
    std::optional<double> typicalDrainWatts() const { return m_typicalDrainWatts; }
    // The battery's own temperature, else the sensors', °C.
    std::optional<double> temperatureCelsius() const;

    void setExtras(const BatteryExtras &extras);
    // Where the battery temperature from the thermal sensors is read; none: no sensors.
    void setSensorTemperature(SensorTemperature read);
    // The typical discharge power from the stored history, watts.
    void updateTypicalDrain(std::optional<double> watts);

private:
    BatteryExtras m_extras;
    SensorTemperature m_sensorTemperature;
    std::optional<double> m_typicalDrainWatts;
};

} // namespace Orlicat
