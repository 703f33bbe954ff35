/*
 * Turns one path report into the monitor's own flat record. The interface name and type come from
 * the first listed interface, whatever its kind, while the wifi and wired fields come from the
 * first that is neither loopback nor other.
 */
#include "Monitors/Network/ConnectionPath.h"

namespace Orlicat {
namespace {

std::optional<OfflineReason> offlineReasonFor(UnsatisfiedReason reason)
{
    switch (reason) {
    case UnsatisfiedReason::vpnInactive:
        return OfflineReason::vpnInactive;
    case UnsatisfiedReason::localNetworkDenied:
        return OfflineReason::localNetworkDenied;
    case UnsatisfiedReason::wifiDenied:
        return OfflineReason::wifiDenied;
    case UnsatisfiedReason::cellularDenied:
        return OfflineReason::cellularDenied;
    case UnsatisfiedReason::notAvailable:
        break;
    }
    // notAvailable ends here: the path is offline with no reason to give.
    return std::nullopt;
}

} // namespace

ConnectionPath::ConnectionPath(const PathSnapshot &path)
    : isConnected(path.isSatisfied)
    , isExpensive(path.isExpensive)
    , isConstrained(path.isConstrained)
{
    const QList<PathInterface> &interfaces = path.availableInterfaces;
    if (!interfaces.isEmpty()) {
        interfaceName = interfaces.first().name;
        interfaceType = interfaces.first().type;
    }
    // With loopback, wifi and wiredEthernet listed in that order, interfaceType is loopback, but
    // primary is the wifi entry, so wifiInterface takes its name and isWired is false.
    const PathInterface *primary = nullptr;
    for (const PathInterface &interface : interfaces) {
        if (interface.type != InterfaceType::other && interface.type != InterfaceType::loopback) {
            primary = &interface;
            break;
        }
    }
    if (isConnected && primary) {
        if (primary->type == InterfaceType::wifi)
            wifiInterface = primary->name;
        isWired = primary->type == InterfaceType::wiredEthernet;
    }
    if (!isConnected)
        offlineReason = offlineReasonFor(path.unsatisfiedReason);
}

} // namespace Orlicat
