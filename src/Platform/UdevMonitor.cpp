#include "Platform/UdevMonitor.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace Orlicat {

void UdevMonitor::Deleter::operator()(udev *context) const
{
    udev_unref(context);
}

void UdevMonitor::Deleter::operator()(udev_monitor *monitor) const
{
    udev_monitor_unref(monitor);
}

UdevMonitor::UdevMonitor(const char *subsystem, const char *devtype, Filter matters, QObject *parent)
    : QObject(parent)
    , m_udev(udev_new())
    , m_matters(std::move(matters))
{
    if (!m_udev)
        return;
    // Events as udev announces them, after its rules ran.
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), subsystem, devtype) < 0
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
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::drain);
}

UdevMonitor::~UdevMonitor()
{
    delete m_notifier; // before the monitor closes its descriptor
    m_notifier = nullptr;
}

void UdevMonitor::drain()
{
    // The socket is non-blocking: drain it, then tell once.
    bool any = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor.get())) {
        any = any || !m_matters || m_matters(device);
        udev_device_unref(device);
    }
    if (any)
        Q_EMIT changed();
}

} // namespace Orlicat
