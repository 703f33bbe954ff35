#pragma once

namespace Orlicat {

// Where a network problem lies.
enum class NetworkFault {
    local,    // between this computer and the router
    provider, // beyond the router, with the internet provider
    dns,      // name resolution
};

// How strong the Wi-Fi signal is.
enum class WiFiQuality { strong, good, weak };

} // namespace Orlicat
