#pragma once

namespace Orlicat {

// Why the computer is offline, as far as the system tells.
enum class OfflineReason { vpnInactive, localNetworkDenied, wifiDenied, cellularDenied, wifiOff };

} // namespace Orlicat
