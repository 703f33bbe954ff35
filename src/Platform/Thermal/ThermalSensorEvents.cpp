/*
 * Relays the changed signal of a udev monitor for "hwmon" to the returned object, which the caller
 * owns.
 */
#include "Platform/Thermal/ThermalSensorEvents.h"

#include "Platform/UdevMonitor.h"

namespace Orlicat {

std::unique_ptr<ThermalSensorEvents> udevThermalSensorEvents()
{
    auto events = std::make_unique<ThermalSensorEvents>();
    auto *monitor = new UdevMonitor("hwmon", nullptr, {}, events.get());
    QObject::connect(monitor, &UdevMonitor::changed, events.get(), &ThermalSensorEvents::changed);
    return events;
}

} // namespace Orlicat
