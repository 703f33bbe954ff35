#pragma once

#include "Monitors/Network/DNSProbe.h"

#include <optional>

namespace Orlicat {

class NetworkProbes;

// Times the system resolver with made-up names: a second lookup when the first
// is slow or unanswered, keeping the better of the two. Blocks for up to about 5 s.
std::optional<DNSProbe::Outcome> measureDNS(const NetworkProbes &probes);

} // namespace Orlicat
