#pragma once

#include "Readings/AccessoryBattery.h"

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

struct UPowerDevice;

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

} // namespace AccessoryBatteries

} // namespace Orlicat
