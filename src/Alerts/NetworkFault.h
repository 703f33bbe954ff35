#pragma once

#include "Readings/WiFiQuality.h"

namespace Orlicat {

// Where a network problem lies.
enum class NetworkFault {
    local,    // between this computer and the router
    provider, // beyond the router, with the internet provider
    dns,      // name resolution
};

} // namespace Orlicat
