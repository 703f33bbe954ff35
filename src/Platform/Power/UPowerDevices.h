#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// One device of the UPower daemon, with the properties the monitors use.
struct UPowerDevice
{
    // UPower's device kinds (UP_DEVICE_KIND_*) that the monitors tell apart.
    enum Type : std::uint32_t { unknown = 0, linePower = 1, battery = 2, ups = 3, monitor = 4, mouse = 5,
                                keyboard = 6 };
    // UPower's states (UP_DEVICE_STATE_*).
    enum State : std::uint32_t { stateUnknown = 0, charging = 1, discharging = 2, empty = 3, fullyCharged = 4,
                                 pendingCharge = 5, pendingDischarge = 6 };

    QString path;
    std::uint32_t type = unknown;
    std::uint32_t state = stateUnknown;
    double percentage = 0;
    QString model;
    bool isPresent = true;
    bool powerSupply = false; // powers the computer itself

    bool operator==(const UPowerDevice &) const = default;
};

// Every device UPower knows, from EnumerateDevices on `bus`; none when the
// daemon can't be asked. Blocks until the daemon answered (or timed out), one
// call per device; on an abandoned queue it gives up between devices.
std::optional<QList<UPowerDevice>> enumerateUPowerDevices(const QDBusConnection &bus);

} // namespace Orlicat
