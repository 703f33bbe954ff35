#pragma once

#include <QList>
#include <QString>

namespace Orlicat {

// The battery of one connected accessory (keyboard, mouse, headset…).
struct AccessoryBattery
{
    QString name;
    double percent = 0; // 0 to 100
    bool isCharging = false; // charging or reporting itself charged

    QString id() const { return name; }
    bool operator==(const AccessoryBattery &) const = default;
};

namespace AccessoryBatteries {

// Not charging and at most 15 %, lowest first (stable).
QList<AccessoryBattery> low(const QList<AccessoryBattery> &batteries);

} // namespace AccessoryBatteries

} // namespace Orlicat
