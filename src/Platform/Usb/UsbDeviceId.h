#pragma once

#include "Platform/SysRoot.h"

#include <QString>

#include <cstdint>

namespace Orlicat {

// The identity of a USB device node in sysfs ("/sys/bus/usb/devices/1-2"):
// its bus number in the high 32 bits and its device number in the low ones.
// 0 when either cannot be read.
std::uint64_t usbDeviceId(const SysRoot &root, const QString &devicePath);

} // namespace Orlicat
