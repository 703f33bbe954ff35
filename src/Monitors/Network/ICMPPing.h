#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SocketAddress;

// One ICMP echo round trip over an unprivileged datagram ICMP socket, IPv4 or IPv6.
namespace ICMPPing {

// The result of one echo probe.
struct Outcome
{
    enum class Kind { reply, failed, timeout, unresolved };

    Kind kind = Kind::timeout;
    double milliseconds = 0; // reply: the round-trip time
    // failed: the errno of the socket call. EPERM and EACCES mean the system refused
    // (ping_group_range, a firewall); EHOSTUNREACH and ENETUNREACH mean the target is
    // unreachable, which is a loss.
    int error = 0;

    static Outcome reply(double milliseconds) { return { Kind::reply, milliseconds, 0 }; }
    static Outcome failed(int error) { return { Kind::failed, 0, error }; }
    static Outcome timeout() { return { Kind::timeout, 0, 0 }; }
    // The name did not resolve; callers that resolve before probing use it, probe() never does.
    static Outcome unresolved() { return { Kind::unresolved, 0, 0 }; }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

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
