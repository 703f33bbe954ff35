#pragma once

#include "Monitors/System/BatteryExtras.h"

#include <QObject>

#include <optional>

namespace Orlicat {

// The battery's facts from the supplies, its temperature from the thermal
// sensors and its typical drain from the stored history.
class BatteryDetails final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const BatteryExtras &extras() const { return m_extras; }
    std::optional<double> sensorTemperature() const { return m_sensorTemperature; }
    std::optional<double> typicalDrainWatts() const { return m_typicalDrainWatts; }
    // The battery's own temperature, else the sensors', °C.
    std::optional<double> temperatureCelsius() const;

    void setExtras(const BatteryExtras &extras);
    // The battery temperature from the thermal sensors, °C.
    void updateSensorTemperature(std::optional<double> celsius);
    // The typical discharge power from the stored history, watts.
    void updateTypicalDrain(std::optional<double> watts);

private:
    BatteryExtras m_extras;
    std::optional<double> m_sensorTemperature;
    std::optional<double> m_typicalDrainWatts;
};

} // namespace Orlicat
