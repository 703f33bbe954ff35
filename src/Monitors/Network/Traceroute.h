#pragma once

#include "Core/OwnedWork.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace Orlicat {

class SocketAddress;

// The in-process notification by which the popover asks the network page to start a trace.
inline constexpr char startTraceroute[] = "me.orlicat.startTraceroute";

// The path to a target hop by hop, traced with ICMP echo requests of rising hop limit on
// an unprivileged datagram ICMP socket. Every operation blocks: call them from a
// background queue.
namespace Traceroute {

inline constexpr int maxHops = 30;
inline constexpr int probesPerHop = 3;
// How long a hop's reverse name is waited for, as long as the target's own lookup.
inline constexpr double nameTimeout = 2.0;

// One hop limit's answers.
struct Hop
{
    int ttl = 0;
    std::optional<QString> address; // numeric text of the first answer's sender
    std::optional<QString> name;    // reverse name of `address`, when it differs from it
    std::array<std::optional<double>, probesPerHop> times; // milliseconds, in probe order
    bool reachedTarget = false;     // an echo reply or a destination-unreachable answer

    // The smallest answered time.
    std::optional<double> best() const;

    friend bool operator==(const Hop &, const Hop &) = default;
};

// The decoded answer to one probe.
struct Reply
{
    enum class Kind { timeExceeded, echoReply, unreachable };

    Kind kind = Kind::timeExceeded;
    std::uint16_t sequence = 0;

    friend bool operator==(const Reply &, const Reply &) = default;
};

// The hop where the latency jumps, with the best times before it and at it.
struct Jump
{
    Hop hop;
    double fromMs = 0;
    double toMs = 0;

    friend bool operator==(const Jump &, const Jump &) = default;
};

// One answer as the trace sees it: what it was, who sent it and when it arrived.
struct Answer
{
    Reply reply;
    std::optional<QString> sender;
    std::int64_t receivedAt = 0; // monotonic nanoseconds
};

// An ICMP error read from the socket's error queue: the probe it quotes and the
// router that sent it.
struct QueuedError
{
    Reply reply;
    std::optional<QString> offender;

    friend bool operator==(const QueuedError &, const QueuedError &) = default;
};

// The probing side of a trace, so that the hop rules run the same against a real
// socket and a scripted one.
class Socket
{
public:
    virtual ~Socket() = default;

    // Sets the hop limit of the probes that follow.
    virtual bool setHopLimit(int ttl) = 0;
    // Sends one echo request; the send time (monotonic nanoseconds), or nothing when it failed.
    virtual std::optional<std::int64_t> send(std::uint16_t sequence) = 0;
    // The next answer that decodes, or nothing once `deadline` has passed or the wait failed.
    virtual std::optional<Answer> receive(std::int64_t deadline) = 0;
    // Monotonic nanoseconds.
    virtual std::int64_t now() const = 0;
    // A blocking reverse lookup of a numeric address.
    virtual std::optional<QString> reverseName(const QString &address) = 0;
};

using IsCancelled = std::function<bool()>;
using Progress = std::function<void(const Hop &)>;

// Traces the path to `target`, handing each finished hop to `progress`. False when the
// socket cannot be opened or set up, the hop limit cannot be set, or no probe could be
// sent at all; true when the target answered, five hops in a row stayed silent, 30 hops
// were probed or the run was cancelled.
bool run(const SocketAddress &target, const IsCancelled &isCancelled, const Progress &progress);
// The same hop rules over any socket.
bool run(Socket &socket, const IsCancelled &isCancelled, const Progress &progress);

// Decodes a datagram read from the socket: an echo reply (an IPv4 one with or without
// its IP header), or a time-exceeded or unreachable message quoting one of our probes.
std::optional<Reply> parse(QByteArrayView bytes, std::uint16_t identifier, bool isIPv6);

// Decodes one message read with MSG_ERRQUEUE (`received` bytes of payload): Linux hands
// ICMP errors to datagram ICMP sockets only there, as an extended error naming the
// sender, with the quoted probe as payload.
std::optional<QueuedError> parseErrorQueue(const msghdr &message, qsizetype received, std::uint16_t identifier,
                                           bool isIPv6);

// The hop where the best time rises by more than 20 ms and by more than half, the
// largest such rise (the first of equal ones); the first answering hop never counts.
std::optional<Jump> jump(const QList<Hop> &hops);

// The name of a numeric address from the system resolver; nothing without a name.
std::optional<QString> reverseName(const QString &address);

using ReverseLookup = QueueWork::OwnedCall<std::optional<QString>(const QString &address)>;
// `lookup` of `address` waited for `timeout` seconds at most; nothing after that.
// A lookup still going is left to end by itself and its answer dropped: a name
// server that never answers holds no trace.
std::optional<QString> reverseName(const QString &address, double timeout,
                                   const ReverseLookup &lookup = [](const QString &address) {
                                       return reverseName(address);
                                   });

// The numeric text of a received socket address.
std::optional<QString> numericHost(const sockaddr_storage &address);

} // namespace Traceroute

} // namespace Orlicat
