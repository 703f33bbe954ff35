#pragma once

#include "Platform/Devices/AudioInventory.h"

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// What kind of thing a Bluetooth device is, for its symbol and wording.
enum class BluetoothKind { keyboard, mouse, trackpad, gameController, audio, accessory };

// One Bluetooth device connected to the computer.
struct BluetoothDevice
{
    QString id;   // the address, the name without one, or an audio device's id
    QString name; // never empty
    BluetoothKind kind = BluetoothKind::accessory;
    std::optional<int> batteryPercent;

    bool operator==(const BluetoothDevice &) const = default;
};

// One input (HID) service of a connected device as the platform publishes
// it; a device may publish several.
struct BluetoothService
{
    QString transport;                // "Bluetooth", "Bluetooth Low Energy", "USB"
    std::optional<QString> product;   // untrimmed, as published
    std::optional<QString> address;
    std::optional<int> usagePage;     // HID primary usage page and usage
    std::optional<int> usage;
    std::optional<int> batteryPercent;

    bool operator==(const BluetoothService &) const = default;
};

// The input services of the connected Bluetooth devices.
class BluetoothServiceSource
{
public:
    virtual ~BluetoothServiceSource() = default;
    // Empty when the platform cannot be asked.
    virtual QList<BluetoothService> services() const = 0;
};

// Asks BlueZ (org.bluez) on `bus`, the system bus on a real machine: every
// connected device with a HID profile or an input icon, its battery from
// Battery1. Blocks for at most `timeoutMs`.
class BlueZServices final : public BluetoothServiceSource
{
public:
    explicit BlueZServices(QDBusConnection bus, int timeoutMs = 1000);
    QList<BluetoothService> services() const override;

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
};

// The HID usage page and usage a BlueZ device stands for, from its GAP
// appearance, else from its icon name; none when neither tells.
std::optional<std::pair<int, int>> hidUsage(std::optional<std::uint16_t> appearance, const QString &icon);

// The kind one service tells of, from its name and usages; none when it tells none.
std::optional<BluetoothKind> classify(const QString &name, std::optional<int> usagePage, std::optional<int> usage);

// The connected Bluetooth devices: the input services merged per device, then
// the Bluetooth audio devices of `audio` not already named; sorted by name.
QList<BluetoothDevice> readBluetooth(const QList<BluetoothService> &services, const QList<AudioDevice> &audio);

} // namespace Orlicat
