#pragma once

#include "Readings/ProbeResults.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SocketAddress;

// One ICMP echo round trip over an unprivileged datagram ICMP socket, IPv4 or IPv6.
namespace ICMPPing {

// Sends one echo request to `target` and waits up to `timeout` seconds for its reply.
// Blocks the calling thread; `host` is only for the log, `quiet` suppresses the failure line.
Outcome probe(const SocketAddress &target, const QString &host, std::uint16_t sequence, double timeout,
              bool quiet);

// The 64-byte echo request; the IPv4 form carries its checksum, the IPv6 form leaves it 0
// for the kernel.
QByteArray echoRequest(std::uint16_t identifier, std::uint16_t sequence, bool isIPv6);

// The internet checksum (RFC 1071).
std::uint16_t checksum(QByteArrayView bytes);

// Logs the socket call that failed (unless quiet) and returns its errno as the outcome.
Outcome fail(const char *operation, const QString &host, bool quiet);

// Whether a received datagram is the echo reply carrying `sequence` (and `identifier`,
// when known). An IPv4 datagram may start with its IP header.
bool isMatchingReply(QByteArrayView datagram, bool isIPv6, std::optional<std::uint16_t> identifier,
                     std::uint16_t sequence);

} // namespace ICMPPing

} // namespace Orlicat
