/*
 * Turns the devices BlueZ reports, and the Bluetooth entries of the audio inventory, into one
 * name-sorted list with a kind and battery level. BlueZServices::services() makes one blocking
 * D-Bus call for BlueZ's objects, and serviceOf() turns each connected input device among them
 * into a BluetoothService, with hidUsage() supplying its usage. readBluetooth() does no bus
 * access: it merges services that share an address, or a name where there is no address, and
 * collects the kinds classify() finds so that rowKind() can settle on one.
 */
#include "Platform/Devices/BluetoothInventory.h"

#include "Platform/Devices/InventoryText.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QMap>
#include <QSet>

namespace Orlicat {
namespace {

// The HID profile of classic Bluetooth and HID over GATT of Bluetooth Low Energy.
const QString hidProfile = QStringLiteral("00001124-0000-1000-8000-00805f9b34fb");
const QString hidOverGatt = QStringLiteral("00001812-0000-1000-8000-00805f9b34fb");

using Interfaces = QMap<QString, QVariantMap>;

// An entry of the read: one physical device.
struct Entry
{
    QString name;
    QSet<BluetoothKind> kinds;
    std::optional<int> batteryPercent;
};

// Picks one kind when the services of a device tell several, by the order of the list: a device
// that publishes both keyboard and mouse usages becomes a mouse. Without a known kind it stays an
// accessory.
BluetoothKind rowKind(const QSet<BluetoothKind> &kinds)
{
    for (const BluetoothKind kind :
         {BluetoothKind::gameController, BluetoothKind::trackpad, BluetoothKind::mouse, BluetoothKind::keyboard}) {
        if (kinds.contains(kind))
            return kind;
    }
    return BluetoothKind::accessory;
}

std::optional<BluetoothService> serviceOf(const Interfaces &interfaces)
{
    const QVariantMap device = interfaces.value(QStringLiteral("org.bluez.Device1"));
    // Adapters and other objects without Device1 give an empty map here and drop out, as do known
    // devices that are not connected.
    if (device.isEmpty() || !device.value(QStringLiteral("Connected")).toBool())
        return std::nullopt;
    const QStringList uuids = device.value(QStringLiteral("UUIDs")).toStringList();
    const QString icon = device.value(QStringLiteral("Icon")).toString();
    const bool classic = uuids.contains(hidProfile, Qt::CaseInsensitive);
    const bool lowEnergy = uuids.contains(hidOverGatt, Qt::CaseInsensitive);
    // An input icon is enough by itself, so a device whose UUIDs list neither HID profile can
    // still count; one with neither profile nor icon is left out.
    if (!classic && !lowEnergy && !icon.startsWith(QLatin1String("input-")))
        return std::nullopt;

    BluetoothService service;
    service.transport = lowEnergy && !classic ? QStringLiteral("Bluetooth Low Energy") : QStringLiteral("Bluetooth");
    // Alias is the name the user gave, else the device's own.
    for (const char *key : {"Alias", "Name"}) {
        const QVariant name = device.value(QLatin1String(key));
        if (name.isValid()) {
            service.product = name.toString();
            break;
        }
    }
    if (const QVariant address = device.value(QStringLiteral("Address")); address.isValid())
        service.address = address.toString();
    std::optional<std::uint16_t> appearance;
    if (const QVariant value = device.value(QStringLiteral("Appearance")); value.isValid())
        appearance = std::uint16_t(value.toUInt());
    if (const auto usage = hidUsage(appearance, icon)) {
        service.usagePage = usage->first;
        service.usage = usage->second;
    }
    const QVariantMap battery = interfaces.value(QStringLiteral("org.bluez.Battery1"));
    if (const QVariant percent = battery.value(QStringLiteral("Percentage")); percent.isValid())
        service.batteryPercent = int(percent.toUInt());
    return service;
}

} // namespace

BlueZServices::BlueZServices(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
{
}

QList<BluetoothService> BlueZServices::services() const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
        || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    // The signature is a map from object path to interface name to property name to value. The
    // extraction below relies on exactly this nesting, so another shape is refused before reading.
    if (argument.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return {};
    QList<BluetoothService> services;
    argument.beginMap();
    while (!argument.atEnd()) {
        QDBusObjectPath path;
        Interfaces interfaces;
        argument.beginMapEntry();
        argument >> path >> interfaces;
        argument.endMapEntry();
        if (const auto service = serviceOf(interfaces))
            services.append(*service);
    }
    argument.endMap();
    return services;
}

// Example: appearance 0x03C1 shifted right by 6 is 0x0F, and its low six bits are 1, which gives
// page 1, usage 6. A HID appearance with a subcategory not listed falls through to the icon name.
std::optional<std::pair<int, int>> hidUsage(std::optional<std::uint16_t> appearance, const QString &icon)
{
    // GAP appearance: category 0x0F is a HID device; its subcategory names the kind.
    if (appearance && (*appearance >> 6) == 0x0F) {
        switch (*appearance & 0x3F) {
        case 1:
            return std::pair(1, 6); // keyboard
        case 2:
            return std::pair(1, 2); // mouse
        case 3:
            return std::pair(1, 4); // joystick
        case 4:
            return std::pair(1, 5); // game pad
        default:
            break;
        }
    }
    if (icon == QLatin1String("input-keyboard"))
        return std::pair(1, 6);
    if (icon == QLatin1String("input-mouse"))
        return std::pair(1, 2);
    if (icon == QLatin1String("input-gaming"))
        return std::pair(1, 5);
    return std::nullopt;
}

std::optional<BluetoothKind> classify(const QString &name, std::optional<int> usagePage, std::optional<int> usage)
{
    // The name goes first because a trackpad may publish the mouse usage, page 1 and usage 2,
    // which would otherwise match below.
    if (name.contains(QLatin1String("Trackpad"), Qt::CaseInsensitive))
        return BluetoothKind::trackpad;
    if (!usagePage)
        return std::nullopt;
    if (*usagePage == 13 && usage == 5)
        return BluetoothKind::trackpad;
    if (*usagePage == 1 && usage == 2)
        return BluetoothKind::mouse;
    if (*usagePage == 1 && (usage == 4 || usage == 5))
        return BluetoothKind::gameController;
    if (*usagePage == 1 && usage == 6)
        return BluetoothKind::keyboard;
    return std::nullopt;
}

QList<BluetoothDevice> readBluetooth(const QList<BluetoothService> &services, const QList<AudioDevice> &audio)
{
    QHash<QString, Entry> entries;
    // QHash has no fixed order, so the keys are kept here in order of first appearance; rows with
    // equal names then come out in a steady order after the stable sort.
    QStringList order;
    for (const BluetoothService &service : services) {
        if (!service.transport.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive))
            continue;
        const auto name = service.product ? inventoryText(*service.product) : std::nullopt;
        if (!name)
            continue;
        // Services with one address merge into one entry, which keeps the name of the first.
        // Without a usable address the trimmed name is the key, so unaddressed services of the
        // same name merge too.
        const QString key = (service.address ? inventoryText(*service.address) : std::nullopt).value_or(*name);
        auto entry = entries.find(key);
        if (entry == entries.end()) {
            entry = entries.insert(key, Entry{*name, {}, std::nullopt});
            order.append(key);
        }
        if (const auto kind = classify(*name, service.usagePage, service.usage))
            entry->kinds.insert(*kind);
        // A service without a level leaves the known one alone; among several levels the last
        // wins.
        if (service.batteryPercent)
            entry->batteryPercent = service.batteryPercent;
    }

    QList<BluetoothDevice> rows;
    QSet<QString> names;
    for (const QString &key : std::as_const(order)) {
        const Entry &entry = entries[key];
        rows.append({key, entry.name, rowKind(entry.kinds), entry.batteryPercent});
        names.insert(entry.name);
    }
    for (const AudioDevice &device : audio) {
        const bool bluetooth = device.transport == AudioTransport::bluetooth
                               || device.transport == AudioTransport::bluetoothLowEnergy;
        // The set also holds the audio rows added so far, so a headset that appears as both output
        // and input under one name gives one row, and an input device already listed is not
        // repeated.
        if (!bluetooth || names.contains(device.name))
            continue;
        rows.append({device.id(), device.name, BluetoothKind::audio, std::nullopt});
        names.insert(device.name);
    }
    sortByName(rows);
    return rows;
}

} // namespace Orlicat
