#include "Platform/Power/PowerSupplyEvents.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace Orlicat {

void UdevPowerSupplyEvents::UdevDeleter::operator()(udev *context) const
{
    udev_unref(context);
}

void UdevPowerSupplyEvents::UdevDeleter::operator()(udev_monitor *monitor) const
{
    udev_monitor_unref(monitor);
}

UdevPowerSupplyEvents::UdevPowerSupplyEvents(QObject *parent)
    : PowerSupplyEvents(parent)
    , m_udev(udev_new())
{
    if (!m_udev)
        return;
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    if (!m_monitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "power_supply", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor.get()) < 0) {
        m_monitor.reset();
        return;
    }
    const int fd = udev_monitor_get_fd(m_monitor.get()); // owned by the monitor
    if (fd < 0) {
        m_monitor.reset();
        return;
    }
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevPowerSupplyEvents::drain);
}

UdevPowerSupplyEvents::~UdevPowerSupplyEvents()
{
    delete m_notifier; // before the monitor closes its descriptor
    m_notifier = nullptr;
}

void UdevPowerSupplyEvents::drain()
{
    // One signal for a burst of events.
    bool any = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor.get())) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

} // namespace Orlicat
