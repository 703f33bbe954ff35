#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

struct UPowerDevice;

// The battery of one connected accessory (keyboard, mouse, headset…).
struct AccessoryBattery
{
    QString name;
    double percent = 0; // 0 to 100
    bool isCharging = false; // charging or reporting itself charged

    QString id() const { return name; }
    bool operator==(const AccessoryBattery &) const = default;
};

// Finding accessory batteries and picking the low ones.
namespace AccessoryBatteries {

// The accessories UPower knows on `bus` (the system bus in the program); none
// when UPower can't be asked. Blocks: call it off the main thread.
std::optional<QList<AccessoryBattery>> read(const QDBusConnection &bus);

// The accessories among UPower's devices, in its order: devices of an
// accessory kind, or batteries that don't power the computer; present ones
// with a name only.
QList<AccessoryBattery> fromUPower(const QList<UPowerDevice> &devices);

// The accessory lines of the power-management tool's accps text, in order.
QList<AccessoryBattery> parse(const QString &text);

// Not charging and at most 15 %, lowest first (stable).
QList<AccessoryBattery> low(const QList<AccessoryBattery> &batteries);

} // namespace AccessoryBatteries

} // namespace Orlicat
