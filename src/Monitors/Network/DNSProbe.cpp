/*
 * Times one DNS query over UDP, from writing the message to judging the reply. lookup() picks a
 * server with nameServer(), sends the query on a connected socket and polls until a matching reply
 * or the deadline. No value means that nothing could be measured, while silence and error replies
 * come back as outcomes. A random id ties the query to its reply, since replyKind() passes over
 * datagrams with another id.
 */
#include "Monitors/Network/DNSProbe.h"

#include "Monitors/Network/ProbeClock.h"
#include "Monitors/Network/SocketAddress.h"
#include "Core/UniqueFd.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>

#include <netinet/in.h>
#include <poll.h>
#include <resolv.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>

namespace Orlicat::DNSProbe {

namespace {

using ProbeClock::uptimeNanoseconds;
using ProbeClock::timeoutNanoseconds;

constexpr int headerSize = 12;
constexpr int receiveBufferSize = 4096;
constexpr std::uint16_t typeA = 1;
constexpr std::uint16_t typeNS = 2;
constexpr std::uint16_t classIN = 1;
constexpr int rcodeNoError = 0;
constexpr int rcodeNameError = 3; // NXDOMAIN: the expected answer for a made-up name
constexpr std::uint16_t dnsPort = 53;

// systemd-resolved's own listeners: they answer reserved names such as
// ".invalid" themselves, so timing them says nothing about the link's servers.
bool isLocalStub(const QString &server)
{
    return server == QLatin1String("127.0.0.53") || server == QLatin1String("127.0.0.54");
}

// High byte first, as DNS messages are written: 0x0100 becomes the bytes 01 00.
void appendBigEndian16(QByteArray &bytes, std::uint16_t value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

bool isRoot(const QString &name)
{
    return name == QLatin1String(rootName);
}

// A standard query with recursion desired for the A record of `name`, or the
// root's name servers; no value when the name cannot be written as DNS labels.
std::optional<QByteArray> queryMessage(const QString &name, std::uint16_t id)
{
    QByteArray ascii = name.toUtf8();
    // A final dot only marks a full name. The root "." becomes empty here and so writes no labels
    // below.
    if (ascii.endsWith('.'))
        ascii.chop(1);
    if ((ascii.isEmpty() && !isRoot(name)) || ascii.size() > 253 || ascii.contains('\0'))
        return std::nullopt;

    QByteArray message;
    appendBigEndian16(message, id);
    appendBigEndian16(message, 0x0100); // RD
    appendBigEndian16(message, 1);      // one question
    // The answer, authority and additional counts are zero in a query.
    appendBigEndian16(message, 0);
    appendBigEndian16(message, 0);
    appendBigEndian16(message, 0);
    for (const QByteArray &label : ascii.isEmpty() ? QByteArrayList() : ascii.split('.')) {
        if (label.isEmpty() || label.size() > 63)
            return std::nullopt;
        // Each label follows its length, and a zero byte ends the name: "ab.invalid" is written as
        // 2, "ab", 7, "invalid", 0. The cap of 63 keeps the two top bits of the length clear,
        // which DNS uses to mark compressed names.
        message.append(char(label.size()));
        message.append(label);
    }
    message.append('\0');
    appendBigEndian16(message, isRoot(name) ? typeNS : typeA);
    appendBigEndian16(message, classIN);
    return message;
}

std::uint16_t randomId()
{
    return std::uint16_t(QRandomGenerator::system()->generate() & 0xFFFF);
}

} // namespace

QString uniqueName()
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Less one for the terminating null, which leaves 36 characters.
    constexpr std::uint32_t count = sizeof alphabet - 1;
    // The largest multiple of 36 below 2^32: values above it would favour the first letters.
    constexpr std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % count);

    QString name;
    name.reserve(24);
    while (name.size() < 16) {
        const std::uint32_t value = QRandomGenerator::system()->generate();
        // 2^32 leaves 4 when divided by 36, so only the top four values, 4294967292 to 4294967295,
        // are drawn again.
        if (value >= limit)
            continue;
        name.append(QLatin1Char(alphabet[value % count]));
    }
    name.append(QLatin1String(".invalid"));
    return name;
}

int pollMilliseconds(std::int64_t remainingNanoseconds)
{
    // With 2.5 ms left this gives 2 + 1 = 3, and with 0.4 ms left it gives 1, so poll() does not
    // return just short of the deadline and spin. The cap at INT_MAX - 1 leaves room for the added
    // one.
    const std::int64_t milliseconds = std::max<std::int64_t>(0, remainingNanoseconds) / 1'000'000;
    return int(std::min<std::int64_t>(milliseconds, INT_MAX - 1)) + 1;
}

ReplyKind replyKind(QByteArrayView datagram, std::uint16_t id, bool nameMustExist)
{
    // The bytes read below all lie within the header, so this test must come first.
    if (datagram.size() < headerSize)
        return ReplyKind::unrelated;
    const auto byte = [&](qsizetype index) { return std::uint8_t(datagram[index]); };
    const std::uint16_t replyId = std::uint16_t((byte(0) << 8) | byte(1));
    const bool isResponse = (byte(2) & 0x80) != 0;
    if (replyId != id || !isResponse)
        return ReplyKind::unrelated;
    // The reply code is the low four bits of the fourth byte. Code 3 counts as an answer for a
    // made-up name but as an error for the root.
    const int rcode = byte(3) & 0x0F;
    const bool answered = rcode == rcodeNoError || (rcode == rcodeNameError && !nameMustExist);
    return answered ? ReplyKind::answer : ReplyKind::error;
}

std::optional<SocketAddress> systemNameServer()
{
    struct __res_state state {};
    if (::res_ninit(&state) != 0)
        return std::nullopt;
    std::optional<SocketAddress> server;
    if (state.nscount > 0) {
        // An IPv6 server is kept in the extension part instead of the first slot. It is read
        // before res_nclose(), which frees the extension's addresses.
        if (state.nsaddr_list[0].sin_family == AF_INET)
            server = SocketAddress::v4(state.nsaddr_list[0]);
        else if (state._u._ext.nsaddrs[0] && state._u._ext.nsaddrs[0]->sin6_family == AF_INET6)
            server = SocketAddress::v6(*state._u._ext.nsaddrs[0]);
    }
    ::res_nclose(&state);
    return server;
}

std::optional<SocketAddress> nameServer(const QStringList &servers)
{
    if (servers.isEmpty()) {
        const std::optional<SocketAddress> system = systemNameServer();
        if (!system || isLocalStub(system->addressText()))
            return std::nullopt;
        return system;
    }
    for (const QString &server : servers) {
        if (isLocalStub(server))
            continue;
        const std::optional<SocketAddress> address = SocketAddress::fromLiteral(server);
        // A link-local server needs its interface, which a bare address does not carry.
        if (address && !QHostAddress(server).isLinkLocal())
            return address->withPort(dnsPort);
    }
    // A list with no usable server ends here: the system's own server is asked only when the list
    // is empty.
    return std::nullopt;
}

std::optional<Outcome> lookup(const QString &name, double timeout, const QStringList &servers)
{
    const auto server = nameServer(servers);
    if (!server)
        return std::nullopt;
    return lookup(name, timeout, *server);
}

std::optional<Outcome> lookup(const QString &name, double timeout, const SocketAddress &server)
{
    const std::uint16_t id = randomId();
    const std::optional<QByteArray> query = queryMessage(name, id);
    if (!query)
        return std::nullopt;

    const UniqueFd socket(::socket(server.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return std::nullopt;
    // Connected, so that only the server's datagrams arrive.
    if (::connect(socket.get(), server.data(), server.size()) != 0)
        return std::nullopt;

    const std::int64_t start = uptimeNanoseconds();
    // Fixed once before sending, so unrelated datagrams and interrupted waits do not lengthen the
    // time-out.
    const std::int64_t deadline = start + timeoutNanoseconds(timeout);
    if (::send(socket.get(), query->constData(), size_t(query->size()), 0) != query->size())
        return std::nullopt;

    unsigned char reply[receiveBufferSize];
    for (;;) {
        const std::int64_t now = uptimeNanoseconds();
        if (now >= deadline)
            return Outcome::noAnswer();

        pollfd readable { socket.get(), POLLIN, 0 };
        const int ready = ::poll(&readable, 1, pollMilliseconds(deadline - now));
        // A signal cut the wait short: the loop works out the time left and waits again.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Outcome::noAnswer();

        // poll() can report a datagram that the kernel then drops, for a bad checksum for
        // instance. Without MSG_DONTWAIT, recv() could then block past the deadline; with it,
        // EAGAIN leads back to the timed wait.
        const ssize_t received = ::recv(socket.get(), reply, sizeof reply, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            // Nothing listens at the server's address (port unreachable) and the like.
            return Outcome::noAnswer();
        }
        // Taken before the reply is examined, so that the examination is not counted in the
        // server's time.
        const std::int64_t answeredAt = uptimeNanoseconds();

        switch (replyKind(QByteArrayView(reinterpret_cast<const char *>(reply), received), id, isRoot(name))) {
        case ReplyKind::unrelated:
            // Goes on with the surrounding loop, not the switch: the wait resumes with what is
            // left of the time-out.
            continue;
        case ReplyKind::error:
            // SERVFAIL, REFUSED, "no such name" for the root and the like: the server
            // is there, but names are not being looked up, which is what a person
            // sees as DNS down.
            return Outcome::failedReply();
        case ReplyKind::answer:
            // Nanoseconds to milliseconds: 23,500,000 becomes 23.5.
            return Outcome::answered(double(answeredAt - start) / 1e6);
        }
    }
}

} // namespace Orlicat::DNSProbe
