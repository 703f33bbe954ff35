#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// One TCP socket as the kernel's socket diagnostics report it.
struct TcpSocketInfo
{
    std::uint64_t inode = 0;
    uid_t uid = 0;
    int family = 0; // AF_INET or AF_INET6
    std::array<std::uint8_t, 16> localAddress{};
    std::array<std::uint8_t, 16> remoteAddress{};
    std::uint16_t localPort = 0;
    std::uint16_t remotePort = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesAcked = 0; // bytes sent and acknowledged by the peer
};

// Lists the TCP sockets of the machine (IPv4 and IPv6) through one
// NETLINK_SOCK_DIAG dump per family: those that carry traffic, with their
// byte counters (listening and time-wait sockets are left out), or the
// listening ones alone.
namespace SockDiag {

// None when the netlink socket cannot be used.
std::optional<std::vector<TcpSocketInfo>> dumpTcp();
// The listening TCP sockets (IPv4 and IPv6), without byte counters.
std::optional<std::vector<TcpSocketInfo>> dumpListeningTcp();

// Where a dump stands after one datagram of the kernel's answer.
enum class DumpState { more, done, failed };

// Appends the sockets of one datagram of a SOCK_DIAG_BY_FAMILY dump to `out`; with `counters`,
// only those whose byte counters came along.
// `datagram` must be aligned for nlmsghdr.
DumpState parseDatagram(std::span<const char> datagram, std::vector<TcpSocketInfo> &out, bool counters = true);

} // namespace SockDiag

} // namespace Orlicat
