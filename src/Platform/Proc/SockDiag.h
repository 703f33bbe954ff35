#pragma once

#include "Core/UniqueFd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// One TCP socket as the kernel's socket diagnostics report it.
struct TcpSocketInfo
{
    std::uint64_t inode = 0; // 0 once no process holds the socket
    uid_t uid = 0;
    int family = 0; // AF_INET or AF_INET6
    std::array<std::uint8_t, 16> localAddress{};
    std::array<std::uint8_t, 16> remoteAddress{};
    std::uint16_t localPort = 0;
    std::uint16_t remotePort = 0;
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesAcked = 0; // bytes sent and acknowledged by the peer
    std::uint64_t cookie = 0; // the kernel's id of the socket, kept from its start to its end
    std::uint32_t interfaceIndex = 0; // the device it is bound to; 0 for none
};

// TCP's counters of the calling thread's network namespace, IPv4 and IPv6
// together (/proc/thread-self/net/snmp).
struct TcpCounters
{
    std::uint64_t segments = 0; // received and sent: stands still while no TCP socket moves, opens or closes
    std::uint64_t opens = 0;    // connections opened, actively or passively: moves with every new socket
    bool operator==(const TcpCounters &) const = default;
};

// Lists the TCP sockets of the machine (IPv4 and IPv6) through one
// NETLINK_SOCK_DIAG dump per family: those that carry traffic, with their
// byte counters (listening and time-wait sockets are left out; those that
// their process closed and that are still shutting down come along with
// inode 0), or the listening ones alone.
namespace SockDiag {

// None when the netlink socket cannot be used.
std::optional<std::vector<TcpSocketInfo>> dumpTcp();
// The listening TCP sockets (IPv4 and IPv6), without byte counters.
std::optional<std::vector<TcpSocketInfo>> dumpListeningTcp();

// Where a dump stands after one datagram of the kernel's answer.
enum class DumpState { more, done, failed };

// Appends the sockets of one datagram of a SOCK_DIAG_BY_FAMILY dump to `out`; with `counters`,
// only those whose byte counters came along, else only those a process holds.
// `datagram` must be aligned for nlmsghdr.
DumpState parseDatagram(std::span<const char> datagram, std::vector<TcpSocketInfo> &out, bool counters = true);

// The TCP segments received and sent so far in the calling thread's network
// namespace (/proc/thread-self/net/snmp): while it stands still, no TCP socket
// there has moved a byte, opened or closed. None when it cannot be read.
std::optional<std::uint64_t> tcpSegments();
// The segments and the opens together, from one read. None when they cannot be read.
std::optional<TcpCounters> tcpCounters();
// The counters in the text of an snmp file; none when its Tcp lines lack them.
std::optional<TcpCounters> parseTcpCounters(std::string_view snmp);

// TCP's counters of the network namespace the file was opened in, read again
// and again through one descriptor: no path under /proc to look up per read.
class TcpCountersFile
{
public:
    TcpCountersFile();

    // The counters now; none when the file could not be opened or read.
    std::optional<TcpCounters> read() const;

private:
    UniqueFd m_fd;
};

// A netlink socket kept for repeated looks at the TCP sockets of the
// namespace it was made in.
class TcpTable
{
public:
    // Requests sent in one message: their answers fit the socket's queue.
    static constexpr size_t requestsPerMessage = 32;

    TcpTable();

    bool isOpen() const { return bool(m_fd); }

    // As dumpTcp(): a walk of the kernel's whole connection table.
    std::optional<std::vector<TcpSocketInfo>> dump();
    // The sockets of `known` that are still open (the same addresses, ports
    // and cookie, not yet in time-wait), with their counters now: one exact
    // request per socket, answered from the kernel's hash without a walk of
    // the table. Those left out have ended. None when the requests fail.
    std::optional<std::vector<TcpSocketInfo>> lookUp(std::span<const TcpSocketInfo> known);

private:
    UniqueFd m_fd;
};

// Hears the kernel announce each TCP socket it frees, with its final byte
// counters (the socket diagnostics' destroy groups). Joining them needs
// CAP_NET_ADMIN: without it the listener hears nothing, and says so.
class TcpCloseListener
{
public:
    TcpCloseListener();

    bool isListening() const { return bool(m_fd); }

    // The sockets freed since the last call, by cookie with their counters
    // (no inode, no owner); returns at once. Announcements the kernel could
    // not queue are lost.
    std::vector<TcpSocketInfo> takeClosed();

private:
    UniqueFd m_fd;
};

} // namespace SockDiag

} // namespace Orlicat
