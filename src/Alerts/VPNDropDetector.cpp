// Noticing a VPN that went away while the computer stayed online.
#include "Alerts/VPNDropDetector.h"

#include "Core/Clock.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

namespace Orlicat {

namespace {

// A drop is warned about once it lasts this long…
constexpr double dropGraceSeconds = 5;
// …and given up after this long.
constexpr double dropGiveUpSeconds = 900;

} // namespace

VPNDropDetector::VPNDropDetector(const UserDefaults &defaults, const Clock &clock, QuietCheck networkQuiet)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_networkQuiet(std::move(networkQuiet))
{
}

VPNDropDetector::VPNDrop VPNDropDetector::vpnDrop(const NetworkReading &reading, const QDateTime &now)
{
    const bool on = m_defaults.boolValue(SettingsKey::warnOnVPNDrop);
    if (on && reading.isConnected && !reading.hasVPN) {
        if (!m_vpnWasConnected)
            return VPNDrop::none;
        // Measured on the monotonic clock: a wall clock set back or forward
        // neither hides the warning nor ends it early.
        const double uptime = m_clock.monotonicSeconds();
        const double dropped = m_vpnDroppedAt.value_or(uptime);
        const double elapsed = uptime - dropped;
        if ((m_networkQuiet && m_networkQuiet(now)) || elapsed >= dropGiveUpSeconds) {
            m_vpnWasConnected = false;
            m_vpnDroppedAt.reset();
            return VPNDrop::lapsed;
        }
        m_vpnDroppedAt = dropped;
        return elapsed >= dropGraceSeconds ? VPNDrop::warn : VPNDrop::none;
    }
    m_vpnWasConnected = on && reading.isConnected;
    m_vpnDroppedAt.reset();
    return VPNDrop::none;
}

} // namespace Orlicat
