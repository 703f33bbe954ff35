#pragma once

#include "Readings/ProbeResults.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace Orlicat {

class SocketAddress;

// Latency as the time one TCP handshake takes; no data is sent.
namespace TCPProbe {

// The result of one connect.
struct Outcome
{
    enum class Kind { connected, failed, timeout };

    Kind kind = Kind::timeout;
    double milliseconds = 0; // connected: the time of the handshake
    // failed: errno or the socket's pending error (ECONNREFUSED: the host answered
    // with a reset; EHOSTUNREACH: unreachable, a loss; EPERM/EACCES: refused by the system).
    int error = 0;
    // connected: the handshake needed a resent segment (a lost SYN or SYN-ACK).
    bool retransmitted = false;

    static Outcome connected(double milliseconds, bool retransmitted = false)
    {
        return { Kind::connected, milliseconds, 0, retransmitted };
    }
    static Outcome failed(int error) { return { Kind::failed, 0, error, false }; }
    static Outcome timeout() { return { Kind::timeout, 0, 0, false }; }

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

// Connects to `target` on `port` (host order; the address's own port is ignored),
// waiting up to `timeout` seconds, and closes at once. Blocks the calling thread.
Outcome probe(const SocketAddress &target, std::uint16_t port, double timeout);

// The poll time-out for `timeout` seconds: whole milliseconds, truncated.
int pollMilliseconds(double timeout);

} // namespace TCPProbe

} // namespace Orlicat
