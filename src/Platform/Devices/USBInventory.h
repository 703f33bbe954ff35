#pragma once

#include "Platform/SysRoot.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One USB device plugged into the computer, as the devices page lists it.
struct USBDevice
{
    std::uint64_t id = 0;           // bus and device number (usbDeviceId)
    QString name;                   // never empty
    std::optional<QString> vendor;  // only when known and unlike `name`
    std::optional<QString> speed;   // link speed label, "480 Mb/s"

    bool operator==(const USBDevice &) const = default;
};

// The USB devices in `root`'s /sys/bus/usb/devices, hubs and built-in devices
// left out, sorted by name.
QList<USBDevice> readUSB(const SysRoot &root);

// The label of a sysfs "speed" text (Mb/s); none outside the USB speeds.
std::optional<QString> usbSpeedLabel(const QByteArray &speed);

} // namespace Orlicat
