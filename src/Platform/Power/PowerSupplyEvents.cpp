/*
 * Passes on the change signal of a udev monitor for the power_supply subsystem; the monitor is a
 * child object and goes with its parent.
 */
#include "Platform/Power/PowerSupplyEvents.h"

#include "Platform/UdevMonitor.h"

namespace Orlicat {

UdevPowerSupplyEvents::UdevPowerSupplyEvents(QObject *parent)
    : PowerSupplyEvents(parent)
    , m_monitor(new UdevMonitor("power_supply", nullptr, {}, this))
{
    connect(m_monitor, &UdevMonitor::changed, this, &PowerSupplyEvents::changed);
}

UdevPowerSupplyEvents::~UdevPowerSupplyEvents() = default;

bool UdevPowerSupplyEvents::isWatching() const
{
    return m_monitor->isValid();
}

} // namespace Orlicat
