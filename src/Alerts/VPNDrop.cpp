// Noticing a VPN that went away while the computer stayed online.
#include "Alerts/AlertEngine.h"

#include "Settings/SettingsKey.h"

namespace Orlicat {

namespace {

// A drop is warned about once it lasts this long…
constexpr qint64 dropGraceMs = 5000;
// …and given up after this long.
constexpr qint64 dropGiveUpMs = 900000;

} // namespace

AlertEngine::VPNDrop AlertEngine::vpnDrop(const NetworkReading &reading, const QDateTime &now)
{
    const bool on = m_defaults.boolValue(SettingsKey::warnOnVPNDrop);
    if (on && reading.isConnected && !reading.hasVPN) {
        if (!m_vpnWasConnected)
            return VPNDrop::none;
        const QDateTime dropped = m_vpnDroppedAt.value_or(now);
        const qint64 elapsed = dropped.msecsTo(now);
        const auto quiet = m_quietUntil.constFind(Pillar::network);
        if ((quiet != m_quietUntil.constEnd() && now < *quiet) || elapsed >= dropGiveUpMs) {
            m_vpnWasConnected = false;
            m_vpnDroppedAt.reset();
            return VPNDrop::lapsed;
        }
        m_vpnDroppedAt = dropped;
        return elapsed >= dropGraceMs ? VPNDrop::warn : VPNDrop::none;
    }
    m_vpnWasConnected = on && reading.isConnected;
    m_vpnDroppedAt.reset();
    return VPNDrop::none;
}

} // namespace Orlicat
