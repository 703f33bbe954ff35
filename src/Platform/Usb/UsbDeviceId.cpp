/*
 * Packs a USB device's bus and device numbers, read as decimal text from sysfs, into one integer.
 */
#include "Platform/Usb/UsbDeviceId.h"

#include "Core/MachineFormat.h"

namespace Orlicat {
namespace {

std::optional<std::uint64_t> decimalAttribute(const SysRoot &root, const QString &path)
{
    const auto text = root.readLine(path);
    if (!text)
        return std::nullopt;
    return MachineFormat::parseUInt(std::string_view(text->constData(), size_t(text->size())));
}

} // namespace

std::uint64_t usbDeviceId(const SysRoot &root, const QString &devicePath)
{
    const auto bus = decimalAttribute(root, devicePath + QStringLiteral("/busnum"));
    const auto number = decimalAttribute(root, devicePath + QStringLiteral("/devnum"));
    if (!bus || !number)
        return 0;
    // Bus 1, device 5 gives 0x100000005; the mask keeps the device number out of the bus half.
    return (*bus << 32) | (*number & 0xFFFFFFFF);
}

} // namespace Orlicat
