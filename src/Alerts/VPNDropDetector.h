#pragma once

#include "Readings/NetworkReading.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// Notices a VPN that went away while the computer stayed online: a drop is
// warned about after a few seconds and given up after a while or a wake.
// Reads `warnOnVPNDrop` at every call.
class VPNDropDetector
{
public:
    enum class VPNDrop { none, warn, lapsed };
    // Whether the network is still in its quiet time after a wake at `now`.
    using QuietCheck = std::function<bool(const QDateTime &now)>;

    VPNDropDetector(const UserDefaults &defaults, const Clock &clock, QuietCheck networkQuiet);

    VPNDrop vpnDrop(const NetworkReading &reading, const QDateTime &now);

private:
    const UserDefaults &m_defaults;
    const Clock &m_clock;
    const QuietCheck m_networkQuiet;

    bool m_vpnWasConnected = false;
    std::optional<double> m_vpnDroppedAt; // the clock's monotonic seconds
};

} // namespace Orlicat
