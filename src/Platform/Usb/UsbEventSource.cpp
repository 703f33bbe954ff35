#include "Platform/Usb/UsbEventSource.h"

#include "Platform/UdevMonitor.h"

#include <QByteArray>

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
    auto monitor = std::make_unique<UdevMonitor>("usb", "usb_interface", isMassStorageInterface);
    if (!monitor->isValid())
        return false;
    connect(monitor.get(), &UdevMonitor::changed, this, &UsbEventSource::storageInterfaceChanged);
    m_monitor = std::move(monitor);
    return true;
}

void UdevUsbEventSource::stop()
{
    m_monitor.reset();
}

} // namespace Orlicat
