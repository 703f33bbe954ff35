#pragma once

#include "Monitors/Network/DNSProbe.h"

#include <QStringList>

#include <atomic>
#include <optional>

namespace Orlicat {

class NetworkProbes;

// Times the connection's name server (`servers`) with made-up names: a second
// lookup when the first is slow or unanswered, keeping the better of the two;
// an answered check then asks for the root, which a server that denies every
// name fails. Blocks for up to about 7.5 s; with `abandoned` raised after the
// first lookup, no further one is made.
std::optional<DNSProbe::Outcome> measureDNS(const NetworkProbes &probes, const QStringList &servers,
                                            const std::atomic_bool *abandoned = nullptr);

} // namespace Orlicat
