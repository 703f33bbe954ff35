/*
 * Measures an echo round trip on a socket opened for that single probe. probe connects it, reads
 * back the identifier the kernel chose, sends the request, then keeps receiving until
 * isMatchingReply accepts a datagram or the deadline passes. Failing socket calls go through fail,
 * which turns errno into the outcome, while running out of time is a separate timeout outcome. No
 * state is kept between probes, so the caller supplies the sequence number that tells one reply
 * from another.
 */
#include "Monitors/Network/ICMPPing.h"

#include "Core/Logging.h"
#include "Monitors/Network/ProbeClock.h"
#include "Monitors/Network/SocketAddress.h"
#include "Core/UniqueFd.h"

#include <QLoggingCategory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

// Defined at global scope because LatencyTest.cpp declares the same category there; moving it into
// the namespace would break that link.
Q_LOGGING_CATEGORY(lcPing, "com.ketterby.Orlicat.ping")

namespace Orlicat::ICMPPing {

namespace {

using ProbeClock::uptimeNanoseconds;
using ProbeClock::timeoutNanoseconds;

constexpr qsizetype requestSize = 64;
constexpr int receiveBufferSize = 1024;
constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
// With less than 1 ms left the probe gives up. This also keeps the receive timeout from rounding
// down to zero, which the socket would take as waiting without limit.
constexpr std::int64_t minimumWaitNanoseconds = 1'000'000;

constexpr std::uint8_t echoRequestV4 = 8;
constexpr std::uint8_t echoReplyV4 = 0;
constexpr std::uint8_t echoRequestV6 = 128;
constexpr std::uint8_t echoReplyV6 = 129;

// Reads two bytes, high byte first; the caller guarantees that offset + 1 is inside the view. The
// casts to unsigned matter because a plain char of 0x80 or more could otherwise sign-extend and
// spoil the result.
std::uint16_t bigEndian16(QByteArrayView bytes, qsizetype offset)
{
    return std::uint16_t((std::uint8_t(bytes[offset]) << 8) | std::uint8_t(bytes[offset + 1]));
}

// Linux writes the socket's port into the echo identifier and hands the socket
// only the replies that carry it.
std::optional<std::uint16_t> echoIdentifier(int fd)
{
    sockaddr_storage local {};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return std::nullopt;
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&local)->sin6_port);
    if (local.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port);
    // Without a value, isMatchingReply goes by type and sequence alone.
    return std::nullopt;
}

QString errorText(int error)
{
    // Gives null for an error number it does not know, hence the fallback text.
    const char *text = ::strerrordesc_np(error);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown");
}

} // namespace

std::uint16_t checksum(QByteArrayView bytes)
{
    std::uint32_t sum = 0;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += bigEndian16(bytes, i);
    // An odd last byte counts as the high half of a word padded with zero.
    if (i < bytes.size())
        sum += std::uint32_t(std::uint8_t(bytes[i])) << 8;
    // Folds the carries back into 16 bits. Once is not enough: 0x1FFFF becomes 0x10000, and only
    // the second fold gives 0x0001.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum = (sum >> 16) + (sum & 0xFFFF);
    return std::uint16_t(~sum & 0xFFFF);
}

QByteArray echoRequest(std::uint16_t identifier, std::uint16_t sequence, bool isIPv6)
{
    QByteArray request(requestSize, '\0');
    request[0] = char(isIPv6 ? echoRequestV6 : echoRequestV4);
    request[1] = 0;
    request[4] = char(identifier >> 8);
    request[5] = char(identifier & 0xFF);
    request[6] = char(sequence >> 8);
    request[7] = char(sequence & 0xFF);
    // The payload bytes hold their own index, 8 to 63.
    for (qsizetype k = 8; k < requestSize; ++k)
        request[k] = char(k);
    // The sum must come last, over the finished request with bytes 2 and 3 still zero. For IPv6 it
    // would also cover the source and destination addresses, which are not at hand here.
    if (!isIPv6) {
        const std::uint16_t sum = checksum(request);
        request[2] = char(sum >> 8);
        request[3] = char(sum & 0xFF);
    }
    return request;
}

Outcome fail(const char *operation, const QString &host, bool quiet)
{
    // Taken before anything else, since the logging below may itself change errno.
    const int error = errno;
    if (!quiet) {
        // Expected where the system refuses echo sockets (ping_group_range) or has no
        // route: the caller falls back to TCP and tries again now and then.
        qCInfo(lcPing).noquote() << QStringLiteral("%1 failed for %2: errno %3 (%4)")
                                        .arg(QLatin1String(operation), maskedHost(host))
                                        .arg(error)
                                        .arg(errorText(error));
    }
    return Outcome::failed(error);
}

bool isMatchingReply(QByteArrayView datagram, bool isIPv6, std::optional<std::uint16_t> identifier,
                     std::uint16_t sequence)
{
    qsizetype offset = 0;
    // A first byte of 0x45 means version 4 and five 32-bit words, so the echo starts at offset 20.
    // A bare echo reply starts with type 0, whose upper half is not 4, and stays at offset 0.
    if (!isIPv6 && datagram.size() >= 20 && (std::uint8_t(datagram[0]) >> 4) == 4)
        offset = (std::uint8_t(datagram[0]) & 0x0F) * 4;
    // The sizes are signed, so a header length beyond the end of the datagram gives a negative
    // difference and is rejected here before any byte is read.
    if (datagram.size() - offset < 8)
        return false;
    if (std::uint8_t(datagram[offset]) != (isIPv6 ? echoReplyV6 : echoReplyV4))
        return false;
    if (identifier && bigEndian16(datagram, offset + 4) != *identifier)
        return false;
    return bigEndian16(datagram, offset + 6) == sequence;
}

Outcome probe(const SocketAddress &target, const QString &host, std::uint16_t sequence, double timeout,
              bool quiet)
{
    const bool isIPv6 = target.isIPv6();
    const UniqueFd socket(::socket(target.family(), SOCK_DGRAM | SOCK_CLOEXEC,
                                   isIPv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP)));
    if (!socket)
        return fail("socket", host, quiet);

    // A connected socket also receives only from the target's address.
    if (::connect(socket.get(), target.data(), target.size()) != 0)
        return fail("connect", host, quiet);

    // Connecting bound the socket, so its port, which the kernel uses as the
    // identifier, is known now.
    const std::optional<std::uint16_t> identifier = echoIdentifier(socket.get());
    const QByteArray request = echoRequest(identifier.value_or(0), sequence, isIPv6);

    // The clock starts before the send, so the result includes the time spent in that call. Both
    // the latency and the deadline count from here.
    const std::int64_t start = uptimeNanoseconds();
    const std::int64_t deadline = start + timeoutNanoseconds(timeout);

    if (::send(socket.get(), request.constData(), size_t(request.size()), 0) != request.size())
        return fail("send", host, quiet);

    char buffer[receiveBufferSize];
    for (;;) {
        const std::int64_t now = uptimeNanoseconds();
        if (deadline - now < minimumWaitNanoseconds)
            return Outcome::timeout();

        // The receive timeout is set anew in each turn from what is left, so unrelated datagrams
        // or signals cannot stretch the total wait. With 1,500,000,000 ns left it becomes 1 s and
        // 500,000 µs.
        const std::int64_t remaining = deadline - now;
        timeval wait {};
        wait.tv_sec = time_t(remaining / nanosecondsPerSecond);
        wait.tv_usec = suseconds_t((remaining % nanosecondsPerSecond) / 1000);
        if (::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0)
            return fail("setsockopt", host, quiet);

        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received == 0)
            continue;
        if (received < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Outcome::timeout();
            if (errno == EINTR) // a signal is no failure of the probe
                continue;
            return fail("recv", host, quiet);
        }
        // A late reply to another sequence number is dropped and the wait goes on.
        if (!isMatchingReply(QByteArrayView(buffer, received), isIPv6, identifier, sequence))
            continue;

        return Outcome::reply(double(uptimeNanoseconds() - start) / 1e6);
    }
}

} // namespace Orlicat::ICMPPing
