#pragma once

#include <QObject>

#include <memory>

namespace Orlicat {

// Tells when hardware-monitoring chips came or went (a driver loaded, a device
// plugged in), so that the sensors are looked for again.
class ThermalSensorEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// The kernel's hwmon uevents through a libudev monitor. Without udev (or its
// netlink socket) it never signals and the sensors found first stay.
std::unique_ptr<ThermalSensorEvents> udevThermalSensorEvents();

} // namespace Orlicat
