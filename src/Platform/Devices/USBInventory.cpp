/*
 * Builds the list of plugged-in USB devices from small sysfs text files. readUSB walks the folder
 * once, drops interfaces, hubs and fixed devices, fills one record per remaining entry and sorts
 * the result by name at the end. usbSpeedLabel turns the raw link speed into display text. A
 * missing product, manufacturer or speed file does not drop a device: the name falls back and the
 * other fields stay unset.
 */
#include "Platform/Devices/USBInventory.h"

#include "Platform/Devices/InventoryText.h"
#include "Platform/Usb/UsbDeviceId.h"

#include <QCoreApplication>
#include <QLocale>

namespace Orlicat {

std::optional<QString> usbSpeedLabel(const QByteArray &speed)
{
    // The comparisons below are exact, so surrounding white space has to go first: "480\n" matches
    // only once it is trimmed.
    const QByteArray value = speed.trimmed();
    if (value == "1.5")
        return QLocale().toString(1.5, 'f', 1) + QStringLiteral(" Mb/s");
    if (value == "12")
        return QStringLiteral("12 Mb/s");
    if (value == "480")
        return QStringLiteral("480 Mb/s");
    if (value == "5000")
        return QStringLiteral("5 Gb/s");
    if (value == "10000")
        return QStringLiteral("10 Gb/s");
    if (value == "20000")
        return QStringLiteral("20 Gb/s");
    return std::nullopt;
}

QList<USBDevice> readUSB(const SysRoot &root)
{
    const QString folder = QStringLiteral("/sys/bus/usb/devices/");
    QList<USBDevice> devices;
    for (const QString &entry : root.list(folder)) {
        const QString path = folder + entry;
        // Interfaces ("1-2:1.0") sit beside the devices and have no vendor id.
        if (entry.contains(QLatin1Char(':')) || !root.exists(path + QStringLiteral("/idVendor")))
            continue;
        // An unreadable attribute compares unequal here and in the next test, so a device is
        // dropped only on a definite answer.
        if (root.readLine(path + QStringLiteral("/bDeviceClass")) == QByteArray("09"))
            continue; // a hub, the root hubs included
        if (root.readLine(path + QStringLiteral("/removable")) == QByteArray("fixed"))
            continue; // wired inside the computer: camera, fingerprint reader, internal Bluetooth

        USBDevice device;
        device.id = usbDeviceId(root, path);
        const auto product = inventoryText(root.read(path + QStringLiteral("/product")));
        const auto manufacturer = inventoryText(root.read(path + QStringLiteral("/manufacturer")));
        if (product) {
            device.name = *product;
            // When both texts are the same the vendor stays unset, so a list does not show the
            // same words twice.
            if (manufacturer != product)
                device.vendor = manufacturer;
        } else if (manufacturer) {
            device.name = *manufacturer;
        } else {
            device.name = QCoreApplication::translate("DeviceMonitor", "Unknown device");
        }
        if (const auto speed = root.readLine(path + QStringLiteral("/speed")))
            device.speed = usbSpeedLabel(*speed);
        devices.append(std::move(device));
    }
    sortByName(devices);
    return devices;
}

} // namespace Orlicat
