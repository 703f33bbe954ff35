/*
 * Finds the routers on the way to a target by sending echo requests with a rising hop limit and
 * noting who answers. run() drives the trace over the Socket interface; PingSocket is the
 * kernel-backed one, whose raw bytes parse() and parseErrorQueue() turn into replies matched by
 * identifier. The sequence number ties an answer to its hop and probe: run() encodes both and
 * collectAnswers() decodes them. The hop limit is a setting of the socket, so it has to be set
 * before a hop's probes go out. jump() evaluates the finished hops.
 */
#include "Monitors/Network/Traceroute.h"

#include "Monitors/Network/ICMPPing.h"
#include "Monitors/Network/ProbeClock.h"
#include "Monitors/Network/SocketAddress.h"
#include "Core/ConcurrentQueue.h"
#include "Core/UniqueFd.h"

#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace Orlicat::Traceroute {

namespace {

// Reverse lookups, each beside the others: one a name server never answers
// holds only itself.
ConcurrentQueue &reverseLookups()
{
    // The queue is not deleted, so no destructor runs for it at process exit while a lookup may
    // still be blocked in the resolver.
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.reverse-name"));
    return *queue;
}

constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t nanosecondsPerMillisecond = 1'000'000;
constexpr std::int64_t hopWaitNanoseconds = nanosecondsPerSecond;
constexpr int silentHopLimit = 4; // the trace ends at the fifth silent hop in a row
constexpr int packetBufferSize = 1500;
constexpr int sendAttempts = 4;
// How often a wait for answers looks at the cancel flag.
constexpr std::int64_t cancelCheckNanoseconds = 50 * nanosecondsPerMillisecond;

// The two protocols number their types separately: 3 is unreachable in ICMP but time exceeded in
// ICMPv6. A type means nothing until the protocol is known.
constexpr std::uint8_t echoReplyV4 = 0;
constexpr std::uint8_t unreachableV4 = 3;
constexpr std::uint8_t echoRequestV4 = 8;
constexpr std::uint8_t timeExceededV4 = 11;
constexpr std::uint8_t unreachableV6 = 1;
constexpr std::uint8_t timeExceededV6 = 3;
constexpr std::uint8_t echoRequestV6 = 128;
constexpr std::uint8_t echoReplyV6 = 129;
// Type, code and checksum fill the first four bytes; an echo message then has its identifier at
// offset 4 and its sequence at offset 6.
constexpr qsizetype icmpHeaderSize = 8;
constexpr qsizetype ipv6HeaderSize = 40;

// Reads two bytes in network order: 0x01 then 0x02 gives 0x0102, or 258. There is no bounds check,
// so the caller must know that `offset + 1` lies inside. The casts to uint8_t keep a negative char
// from spreading its sign into the upper byte.
std::uint16_t bigEndian16(QByteArrayView bytes, qsizetype offset)
{
    return std::uint16_t((std::uint8_t(bytes[offset]) << 8) | std::uint8_t(bytes[offset + 1]));
}

// The sequence of our own echo request quoted at the start of `message`.
std::optional<std::uint16_t> quotedProbe(QByteArrayView message, std::uint16_t identifier, bool isIPv6)
{
    // Covers the reads at offsets 4 to 7 below, as an error may quote less than a whole echo
    // header.
    if (message.size() < icmpHeaderSize)
        return std::nullopt;
    if (std::uint8_t(message[0]) != (isIPv6 ? echoRequestV6 : echoRequestV4))
        return std::nullopt;
    if (bigEndian16(message, 4) != identifier)
        return std::nullopt;
    return bigEndian16(message, 6);
}

// The origin picks the numbering before the type is compared. The ICMP code is not looked at, so
// an unreachable host and an unreachable port count alike. Any other origin or type gives nothing.
std::optional<Reply::Kind> errorKind(std::uint8_t origin, std::uint8_t type)
{
    if (origin == SO_EE_ORIGIN_ICMP) {
        if (type == timeExceededV4)
            return Reply::Kind::timeExceeded;
        if (type == unreachableV4)
            return Reply::Kind::unreachable;
    } else if (origin == SO_EE_ORIGIN_ICMP6) {
        if (type == timeExceededV6)
            return Reply::Kind::timeExceeded;
        if (type == unreachableV6)
            return Reply::Kind::unreachable;
    }
    return std::nullopt;
}

// A Linux ping socket: the kernel puts the socket's port into the echo identifier and
// hands it the matching echo replies through recv and the ICMP errors that quote its
// probes through the error queue, so no raw socket and no privilege is needed.
class PingSocket final : public Socket
{
public:
    // A cancelled trace stops waiting for answers within `cancelCheckNanoseconds`.
    static std::unique_ptr<PingSocket> open(const SocketAddress &target, IsCancelled isCancelled)
    {
        const bool isIPv6 = target.isIPv6();
        // Linux grants this kind of socket to the groups in net.ipv4.ping_group_range. Where it is
        // refused, the trace fails here, before the first hop.
        UniqueFd fd(::socket(target.family(), SOCK_DGRAM | SOCK_CLOEXEC,
                             isIPv6 ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP)));
        if (!fd)
            return nullptr;

        // Without the error queue no router could ever be heard.
        const int on = 1;
        const int level = isIPv6 ? int(IPPROTO_IPV6) : int(IPPROTO_IP);
        const int option = isIPv6 ? IPV6_RECVERR : IP_RECVERR;
        if (::setsockopt(fd.get(), level, option, &on, sizeof on) != 0)
            return nullptr;

        // Binding to port 0 lets the kernel choose the identifier; it is read back to
        // recognise our probes.
        sockaddr_storage local {};
        local.ss_family = sa_family_t(target.family());
        const socklen_t localSize = isIPv6 ? socklen_t(sizeof(sockaddr_in6)) : socklen_t(sizeof(sockaddr_in));
        if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&local), localSize) != 0)
            return nullptr;
        socklen_t length = sizeof local;
        if (::getsockname(fd.get(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return nullptr;
        // The port is stored in network order. It is turned into host order once, to compare
        // directly with what bigEndian16() returns.
        const std::uint16_t identifier = isIPv6 ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&local)->sin6_port)
                                                : ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port);

        return std::unique_ptr<PingSocket>(new PingSocket(std::move(fd), target, identifier, std::move(isCancelled)));
    }

    bool setHopLimit(int ttl) override
    {
        const int value = ttl;
        if (m_target.isIPv6())
            return ::setsockopt(m_fd.get(), IPPROTO_IPV6, IPV6_UNICAST_HOPS, &value, sizeof value) == 0;
        return ::setsockopt(m_fd.get(), IPPROTO_IP, IP_TTL, &value, sizeof value) == 0;
    }

    std::optional<std::int64_t> send(std::uint16_t sequence) override
    {
        const QByteArray request = ICMPPing::echoRequest(m_identifier, sequence, m_target.isIPv6());
        // An ICMP error that arrived since the last call (a router answering the
        // previous probe) is also reported once by the next send, which then sends
        // nothing; its details wait in the error queue. So a failed send is tried
        // again, a few times at most.
        for (int attempt = 0; attempt < sendAttempts;) {
            // Taken anew for each attempt, right before the send, so time spent on failed attempts
            // does not count towards the round trip.
            const std::int64_t sentAt = now();
            const ssize_t sent = ::sendto(m_fd.get(), request.constData(), size_t(request.size()), 0,
                                          m_target.data(), m_target.size());
            if (sent == request.size())
                return sentAt;
            // An interrupted call is repeated without using up an attempt.
            if (sent >= 0 || errno != EINTR)
                ++attempt;
        }
        return std::nullopt;
    }

    // Alternates between draining the two queues and sleeping in poll. A message that does not
    // decode is taken off and the loop goes on. Cancelling also ends the wait with nothing.
    std::optional<Answer> receive(std::int64_t deadline) override
    {
        while (now() < deadline) {
            if (m_isCancelled())
                break;
            // Take what has arrived before waiting again; errors are queued apart
            // from the echo replies.
            bool consumed = false;
            if (auto answer = readErrorQueue(consumed))
                return answer;
            // Datagrams are read when the error queue gave nothing this time round. If neither
            // read consumed a message, there is nothing to take and the loop goes on to wait.
            if (!consumed) {
                if (auto answer = readDatagram(consumed))
                    return answer;
            }
            if (consumed)
                continue;

            // With a full second left this waits 50 ms and then looks at the cancel flag again;
            // with 20 ms left it waits those 20 ms.
            const std::int64_t remaining = std::min(deadline - now(), cancelCheckNanoseconds);
            if (remaining <= 0)
                break;
            // poll reports POLLERR without being asked for it, so a queued ICMP error ends the
            // wait just as an echo reply does.
            pollfd waiting { m_fd.get(), POLLIN, 0 };
            // Rounded up: 0.3 ms left becomes 1 ms. Rounding down would give a timeout of 0 and
            // spin the loop until the deadline.
            const auto milliseconds = int((remaining + nanosecondsPerMillisecond - 1) / nanosecondsPerMillisecond);
            if (::poll(&waiting, 1, milliseconds) < 0 && errno != EINTR)
                break;
        }
        return std::nullopt;
    }

    std::int64_t now() const override { return ProbeClock::uptimeNanoseconds(); }

    std::optional<QString> reverseName(const QString &address) override
    {
        return Traceroute::reverseName(address, nameTimeout);
    }

private:
    PingSocket(UniqueFd fd, const SocketAddress &target, std::uint16_t identifier, IsCancelled isCancelled)
        : m_fd(std::move(fd))
        , m_target(target)
        , m_identifier(identifier)
        , m_isCancelled(std::move(isCancelled))
    {
    }

    // `consumed` tells receive() that a message was taken off the queue even if it was not an
    // answer to our probes, so it looks for the next one before sleeping.
    std::optional<Answer> readErrorQueue(bool &consumed)
    {
        char payload[packetBufferSize];
        // The CMSG macros read cmsghdr structures straight out of this buffer, which therefore
        // needs their alignment.
        alignas(cmsghdr) char control[512];
        sockaddr_storage destination {};
        iovec vector { payload, sizeof payload };
        msghdr message {};
        // For the error queue the kernel puts the probe's original destination here, not the
        // router. The router's address comes from the control data, so this one goes unused.
        message.msg_name = &destination;
        message.msg_namelen = sizeof destination;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t received = ::recvmsg(m_fd.get(), &message, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (received < 0)
            return std::nullopt;
        consumed = true;
        const auto error = parseErrorQueue(message, received, m_identifier, m_target.isIPv6());
        if (!error)
            return std::nullopt;
        return Answer { error->reply, error->offender, now() };
    }

    std::optional<Answer> readDatagram(bool &consumed)
    {
        char buffer[packetBufferSize];
        sockaddr_storage sender {};
        socklen_t senderSize = sizeof sender;
        const ssize_t received = ::recvfrom(m_fd.get(), buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr *>(&sender), &senderSize);
        if (received < 0) {
            // A pending ICMP error is also reported once here; its details wait in the
            // error queue.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                consumed = true;
            return std::nullopt;
        }
        consumed = true;
        const auto reply = parse(QByteArrayView(buffer, received), m_identifier, m_target.isIPv6());
        if (!reply)
            return std::nullopt;
        // Here the address filled in by recvfrom is the answering host itself, unlike in
        // readErrorQueue().
        return Answer { *reply, numericHost(sender), now() };
    }

    const UniqueFd m_fd;
    const SocketAddress m_target;
    const std::uint16_t m_identifier;
    const IsCancelled m_isCancelled;
};

// Waits up to a second for the answers to one hop's probes and fills in `hop`.
void collectAnswers(Socket &socket, Hop &hop,
                    const std::array<std::optional<std::int64_t>, probesPerHop> &sentAt)
{
    // One deadline serves the whole hop, so stray answers that are skipped below cannot prolong
    // the wait.
    const std::int64_t deadline = socket.now() + hopWaitNanoseconds;
    int accepted = 0;
    while (accepted < probesPerHop) {
        const std::optional<Answer> answer = socket.receive(deadline);
        if (!answer)
            break;
        // Late answers to an earlier hop and repeated answers are not this hop's.
        const int ttl = answer->reply.sequence / 16;
        // Undoes the numbering in run(): sequence 82 is hop 82 / 16 = 5 and probe 82 % 16 = 2.
        const int probe = answer->reply.sequence % 16;
        // The bound on `probe` has to be tested before the two array reads, since the remainder
        // can be as high as 15. A time already filled in marks a repeated answer.
        if (ttl != hop.ttl || probe >= probesPerHop || !sentAt[probe] || hop.times[probe])
            continue;
        // A probe sent at 5,000,000 ns and answered at 17,500,000 ns gives 12.5 ms.
        hop.times[probe] = double(answer->receivedAt - *sentAt[probe]) / double(nanosecondsPerMillisecond);
        // Routers may share the load, so a hop's probes can be answered from different addresses;
        // the first accepted answer names the hop.
        if (accepted == 0)
            hop.address = answer->sender;
        if (answer->reply.kind != Reply::Kind::timeExceeded)
            hop.reachedTarget = true;
        ++accepted;
    }
}

} // namespace

// Unanswered probes are skipped: 12.5, none and 11.0 give 11.0. Without a single answer the result
// is empty, which jump() uses to pass over a hop.
std::optional<double> Hop::best() const
{
    std::optional<double> result;
    for (const std::optional<double> &time : times) {
        if (time && (!result || *time < *result))
            result = time;
    }
    return result;
}

bool run(const SocketAddress &target, const IsCancelled &isCancelled, const Progress &progress)
{
    // The socket gets the flag as well as the loop below, so that cancelling cuts short a wait
    // that is already under way.
    const std::unique_ptr<PingSocket> socket = PingSocket::open(target, isCancelled);
    if (!socket)
        return false;
    return run(*socket, isCancelled, progress);
}

// Runs on the calling thread, as does `progress`. A false result can follow hops already handed
// over, because the hop limit is set anew for each one.
bool run(Socket &socket, const IsCancelled &isCancelled, const Progress &progress)
{
    int silent = 0;
    bool sentAny = false;
    bool cancelled = false;
    for (int ttl = 1; ttl <= maxHops; ++ttl) {
        // Once cancelled, the remaining hop limits pass without probes or progress, and the result
        // is true even if nothing was sent.
        if (isCancelled()) {
            cancelled = true;
            continue;
        }
        if (!socket.setHopLimit(ttl))
            return false;

        // The three probes go out together, so a hop costs one wait, not three.
        std::array<std::optional<std::int64_t>, probesPerHop> sentAt;
        // Each hop owns a block of 16 sequences, which must stay larger than probesPerHop. Hop 5
        // sends 80, 81 and 82; hop 30 ends at 482, well within 16 bits.
        for (int i = 0; i < probesPerHop; ++i)
            sentAt[i] = socket.send(std::uint16_t(16 * ttl + i));

        Hop hop;
        hop.ttl = ttl;
        // Nothing can answer probes that never left.
        if (std::any_of(sentAt.cbegin(), sentAt.cend(), [](const auto &time) { return time.has_value(); })) {
            sentAny = true;
            collectAnswers(socket, hop, sentAt);
        }
        // A cancelled trace's hop goes nowhere: no name server is waited for it.
        if (hop.address && !isCancelled())
            hop.name = socket.reverseName(*hop.address);
        // A hop nobody answered is handed over too, so the hop numbers have no gaps. This comes
        // before the check for the target, which is thereby reported as the last hop.
        progress(hop);

        if (hop.reachedTarget)
            return true;
        // An address starts the count over, so scattered silent hops do not add up to the limit.
        if (hop.address)
            silent = 0;
        else if (++silent > silentHopLimit)
            break;
    }
    // A trace of which not one probe left the machine has failed, however it ended.
    return sentAny || cancelled;
}

// Both versions check the identifier before accepting an answer: directly in an echo reply, and
// inside the quoted probe in an error. Anything else, too short or of another type, gives nothing.
std::optional<Reply> parse(QByteArrayView bytes, std::uint16_t identifier, bool isIPv6)
{
    if (isIPv6) {
        if (bytes.size() < icmpHeaderSize)
            return std::nullopt;
        const std::uint8_t type = std::uint8_t(bytes[0]);
        if (type == echoReplyV6) {
            if (bigEndian16(bytes, 4) != identifier)
                return std::nullopt;
            return Reply { Reply::Kind::echoReply, bigEndian16(bytes, 6) };
        }
        if (type != timeExceededV6 && type != unreachableV6)
            return std::nullopt;
        // The quoted probe starts after the ICMPv6 header and the fixed IPv6 header, at byte 8 +
        // 40 = 48. For a shorter message qMin yields an empty view, which quotedProbe() rejects,
        // instead of slicing past the end.
        const auto sequence = quotedProbe(bytes.sliced(qMin(bytes.size(), icmpHeaderSize + ipv6HeaderSize)),
                                          identifier, true);
        if (!sequence)
            return std::nullopt;
        return Reply { type == timeExceededV6 ? Reply::Kind::timeExceeded : Reply::Kind::unreachable, *sequence };
    }

    // In an IP header the high half of the first byte is the version and the low half the length
    // in 32-bit words: 0x45 means IPv4 and 5 * 4 = 20 bytes. The ICMP types handled here, 0, 3 and
    // 11, have a high half of 0, so a bare message is not taken for a header.
    qsizetype offset = 0;
    if (bytes.size() >= 20 && (std::uint8_t(bytes[0]) & 0xF0) == 0x40)
        offset = (std::uint8_t(bytes[0]) & 0x0F) * 4;
    // The sizes are signed, so a header length beyond the data makes the difference negative and
    // is rejected here, before the slice.
    if (bytes.size() - offset < icmpHeaderSize)
        return std::nullopt;
    const QByteArrayView message = bytes.sliced(offset);
    const std::uint8_t type = std::uint8_t(message[0]);
    if (type == echoReplyV4) {
        if (bigEndian16(message, 4) != identifier)
            return std::nullopt;
        return Reply { Reply::Kind::echoReply, bigEndian16(message, 6) };
    }
    if (type != timeExceededV4 && type != unreachableV4)
        return std::nullopt;

    // The probe as the router received it: its IP header, then our echo request.
    const QByteArrayView quoted = message.sliced(icmpHeaderSize);
    if (quoted.isEmpty() || (std::uint8_t(quoted[0]) & 0xF0) != 0x40)
        return std::nullopt;
    // IP options can lengthen the quoted header, so its length is read, not assumed: 0x46 means 24
    // bytes.
    const qsizetype quotedHeader = (std::uint8_t(quoted[0]) & 0x0F) * 4;
    if (quoted.size() < quotedHeader)
        return std::nullopt;
    const auto sequence = quotedProbe(quoted.sliced(quotedHeader), identifier, false);
    if (!sequence)
        return std::nullopt;
    return Reply { type == timeExceededV4 ? Reply::Kind::timeExceeded : Reply::Kind::unreachable, *sequence };
}

std::optional<QueuedError> parseErrorQueue(const msghdr &message, qsizetype received, std::uint16_t identifier,
                                           bool isIPv6)
{
    if (received < 0 || message.msg_iovlen < 1 || !message.msg_iov)
        return std::nullopt;
    // The view ends with the buffer even if `received` is larger than it.
    const QByteArrayView payload(static_cast<const char *>(message.msg_iov[0].iov_base),
                                 qMin(received, qsizetype(message.msg_iov[0].iov_len)));

    // CMSG_NXTHDR takes a non-const header but only reads it.
    auto *header = const_cast<msghdr *>(&message);
    for (cmsghdr *control = CMSG_FIRSTHDR(header); control; control = CMSG_NXTHDR(header, control)) {
        const bool isError = (control->cmsg_level == IPPROTO_IP && control->cmsg_type == IP_RECVERR)
            || (control->cmsg_level == IPPROTO_IPV6 && control->cmsg_type == IPV6_RECVERR);
        // A length below CMSG_LEN(0) would make the unsigned subtraction further down wrap to a
        // huge value.
        if (!isError || control->cmsg_len < CMSG_LEN(0))
            continue;
        // Never read past the control buffer, whatever the header claims.
        const auto *data = reinterpret_cast<const char *>(CMSG_DATA(control));
        const auto *controlEnd = static_cast<const char *>(message.msg_control) + message.msg_controllen;
        if (data > controlEnd)
            continue;
        const size_t dataLength = std::min(size_t(control->cmsg_len - CMSG_LEN(0)), size_t(controlEnd - data));
        if (dataLength < sizeof(sock_extended_err))
            continue;

        sock_extended_err error;
        std::memcpy(&error, data, sizeof error);
        // The first complete error record decides: one of another kind, or quoting a foreign
        // probe, ends the search without a result.
        const std::optional<Reply::Kind> kind = errorKind(error.ee_origin, error.ee_type);
        if (!kind)
            return std::nullopt;
        const std::optional<std::uint16_t> sequence = quotedProbe(payload, identifier, isIPv6);
        if (!sequence)
            return std::nullopt;

        // The sender follows the extended error; an unknown one has family AF_UNSPEC.
        sockaddr_storage offender {};
        // With no room left nothing is copied, and the zeroed structure reads as AF_UNSPEC.
        const size_t offenderRoom = dataLength - sizeof error;
        std::memcpy(&offender, data + sizeof error, std::min(offenderRoom, sizeof offender));
        // A cut-off address is dropped, not converted half filled. The error still counts as an
        // answer, just without a sender.
        const bool offenderFits = (offender.ss_family == AF_INET && offenderRoom >= sizeof(sockaddr_in))
            || (offender.ss_family == AF_INET6 && offenderRoom >= sizeof(sockaddr_in6));

        return QueuedError { Reply { *kind, *sequence },
                             offenderFits ? numericHost(offender) : std::nullopt };
    }
    return std::nullopt;
}

// Walks the hops once, comparing each best time with that of the last hop that answered. Silent
// hops are bridged: 10 ms, silence, 40 ms is a rise of 30 ms at the third hop.
std::optional<Jump> jump(const QList<Hop> &hops)
{
    std::optional<Jump> candidate;
    double candidateRise = 0;
    std::optional<double> previous;
    for (const Hop &hop : hops) {
        const std::optional<double> best = hop.best();
        if (!best)
            continue;
        if (previous) {
            const double rise = *best - *previous;
            // Both limits must be passed. From 10 to 35 ms the rise of 25 exceeds 20 and half of
            // 10, so it counts; from 100 to 130 ms the rise of 30 stays below half of 100. The
            // strict comparison keeps the earlier of two equal rises.
            if (rise > 20.0 && rise > 0.5 * *previous && (!candidate || rise > candidateRise)) {
                candidate = Jump { hop, *previous, *best };
                candidateRise = rise;
            }
        }
        // Moves on after small rises and falls too, so a slow climb over many hops is not added up
        // into one jump.
        previous = best;
    }
    return candidate;
}

std::optional<QString> reverseName(const QString &address)
{
    const std::optional<SocketAddress> numeric = SocketAddress::fromLiteral(address);
    if (!numeric)
        return std::nullopt;
    char name[NI_MAXHOST] = {};
    // NI_NAMEREQD makes a missing name an error; without it getnameinfo would hand back the
    // numeric address as the name.
    if (::getnameinfo(numeric->data(), numeric->size(), name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(name);
    if (text.isEmpty() || text == address)
        return std::nullopt;
    return text;
}

std::optional<QString> reverseName(const QString &address, double timeout, const ReverseLookup &lookup)
{
    // A timeout that is infinite or not a number becomes 0, and the rest is held between 0 and 60
    // seconds. The cast below cuts to whole milliseconds, so 2.0 waits 2000 ms.
    const auto wait = std::chrono::duration<double>(std::isfinite(timeout) ? std::clamp(timeout, 0.0, 60.0) : 0.0);
    // The lookup and the address go along as arguments and the lambda captures nothing, as the
    // call may outlast this function. The outer optional is empty on a timeout and the inner one
    // without a name; value_or makes both the same empty result.
    return reverseLookups()
        .within(std::chrono::duration_cast<std::chrono::milliseconds>(wait),
                [](const ReverseLookup &lookup, const QString &address) { return lookup(address); }, lookup, address)
        .value_or(std::nullopt);
}

std::optional<QString> numericHost(const sockaddr_storage &address)
{
    socklen_t length = 0;
    // getnameinfo needs the exact length for the family. Other families, such as the AF_UNSPEC of
    // an unknown sender, have no text.
    if (address.ss_family == AF_INET6)
        length = sizeof(sockaddr_in6);
    else if (address.ss_family == AF_INET)
        length = sizeof(sockaddr_in);
    else
        return std::nullopt;
    char host[NI_MAXHOST] = {};
    // NI_NUMERICHOST formats the address without asking a name server, so this does not block on
    // the network.
    if (::getnameinfo(reinterpret_cast<const sockaddr *>(&address), length, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(host);
}

} // namespace Orlicat::Traceroute
