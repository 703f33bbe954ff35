#include "Platform/Usb/UsbEventSource.h"

#include <QSocketNotifier>

#include <libudev.h>

namespace Orlicat {
namespace {

// "INTERFACE" is class/subclass/protocol in decimal; it is still there on removal,
// when the interface's attributes are gone.
bool isMassStorageInterface(udev_device *device)
{
    const char *interface = udev_device_get_property_value(device, "INTERFACE");
    return interface && QByteArray(interface).startsWith("8/");
}

} // namespace

void UdevUsbEventSource::UdevDeleter::operator()(udev *context) const
{
    udev_unref(context);
}

void UdevUsbEventSource::UdevDeleter::operator()(udev_monitor *monitor) const
{
    udev_monitor_unref(monitor);
}

UdevUsbEventSource::UdevUsbEventSource(QObject *parent)
    : UsbEventSource(parent)
{
}

UdevUsbEventSource::~UdevUsbEventSource()
{
    stop();
}

bool UdevUsbEventSource::start()
{
    if (m_monitor)
        return true;
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return false;
    // Events as udev announces them, after its rules ran.
    std::unique_ptr<udev_monitor, UdevDeleter> monitor(udev_monitor_new_from_netlink(context.get(), "udev"));
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "usb", "usb_interface") < 0
        || udev_monitor_enable_receiving(monitor.get()) < 0)
        return false;
    const int fd = udev_monitor_get_fd(monitor.get());
    if (fd < 0)
        return false;
    m_udev = std::move(context);
    m_monitor = std::move(monitor);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevUsbEventSource::readEvents);
    return true;
}

void UdevUsbEventSource::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_monitor.reset();
    m_udev.reset();
}

void UdevUsbEventSource::readEvents()
{
    // The socket is non-blocking: drain it, then tell once.
    bool changed = false;
    while (udev_device *device = udev_monitor_receive_device(m_monitor.get())) {
        changed = changed || isMassStorageInterface(device);
        udev_device_unref(device);
    }
    if (changed)
        Q_EMIT storageInterfaceChanged();
}

} // namespace Orlicat
