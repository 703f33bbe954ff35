#pragma once

#include "Monitors/Network/DNSProbe.h"

#include <QStringList>

#include <optional>

namespace Orlicat {

class NetworkProbes;

// Times the connection's name server (`servers`) with made-up names: a second
// lookup when the first is slow or unanswered, keeping the better of the two.
// Blocks for up to about 5 s.
std::optional<DNSProbe::Outcome> measureDNS(const NetworkProbes &probes, const QStringList &servers);

} // namespace Orlicat
