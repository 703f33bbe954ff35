/*
 * Checks the traceroute code without a network, from the parsing of packets up to whole traces.
 * The helpers at the top build ICMP messages byte by byte for the packet parser, and QueuedMessage
 * wraps a probe in the control data the kernel's error queue would deliver. For whole traces,
 * ScriptedSocket stands in for the real socket: a test writes down answers per hop limit, trace()
 * runs the loop over them, and the socket's records show which hop limits, probes and name
 * look-ups were asked for. Time in those traces is computed from the hop limit, so round-trip
 * times can be compared exactly.
 */
#include "Monitors/Network/Traceroute.h"

#include "Core/LeftWork.h"
#include "Monitors/Network/ICMPPing.h"
#include "Monitors/Network/SocketAddress.h"
#include "fakes/Net/RawPackets.h"
#include "support/TestSupport.h"

#include <linux/errqueue.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace Orlicat;
using TestNet::ipv4Header;
using TestSupport::bytes;
using Traceroute::Hop;
using Traceroute::Reply;
using ReplyKind = Traceroute::Reply::Kind;

namespace {

// The two bytes differ, so an identifier read in the wrong byte order does not match.
constexpr std::uint16_t ourId = 0x1234;
constexpr std::uint16_t otherId = 0x4321;

// An ICMP message header (type, code, zero checksum, identifier, sequence) and a little payload.
QByteArray icmp(int type, std::uint16_t identifier, std::uint16_t sequence)
{
    // Identifier and sequence are in network byte order, high byte first: sequence 17 becomes 0,
    // 17. The checksum stays 0 although such replies are expected to parse, so the parser must not
    // insist on a valid one.
    return bytes({ type, 0, 0, 0, identifier >> 8, identifier & 0xFF, sequence >> 8, sequence & 0xFF })
        + QByteArray(8, 'x');
}

QByteArray ipv6Header()
{
    QByteArray header(40, '\0');
    // Version 6 in the upper four bits. The next-header byte stays 0, so the IPv6 cases pass only
    // while the parser does not check it.
    header[0] = char(0x60);
    return header;
}

// An ICMP error of `type` quoting `probe` (the probe's own IP header first).
QByteArray icmpError(int type, const QByteArray &quotedProbe)
{
    // The eight bytes are the error's own ICMP header; the quoted packet starts right behind them.
    return bytes({ type, 0, 0, 0, 0, 0, 0, 0 }) + quotedProbe;
}

// A header length above 20 stands for IP options, which move the quoted ICMP message further back.
QByteArray probeV4(std::uint16_t identifier, std::uint16_t sequence, int headerLength = 20)
{
    return ipv4Header(headerLength) + ICMPPing::echoRequest(identifier, sequence, false);
}

QByteArray probeV6(std::uint16_t identifier, std::uint16_t sequence)
{
    return ipv6Header() + ICMPPing::echoRequest(identifier, sequence, true);
}

Reply reply(ReplyKind kind, std::uint16_t sequence)
{
    return Reply { kind, sequence };
}

// Gives the hop an address only if at least one probe was answered, as in a real trace. The last
// byte is the hop limit, so hops in a list differ from each other: hop 3 has 192.0.2.3.
Hop hopWithTimes(int ttl, std::array<std::optional<double>, 3> times)
{
    Hop hop;
    hop.ttl = ttl;
    hop.times = times;
    if (times[0] || times[1] || times[2])
        hop.address = QStringLiteral("192.0.2.%1").arg(ttl);
    return hop;
}

} // namespace

TEST(TracerouteTest, ParsesEchoRepliesAndErrorsQuotingOurProbes)
{
    struct Case
    {
        const char *name;
        QByteArray packet;
        bool isIPv6;
        std::optional<Reply> expected;
    };
    // The type numbers depend on the family: 3 is unreachable in IPv4 but time exceeded in IPv6.
    // The shortened quotes stop one byte before the end of the eight-byte ICMP header: 20 + 7 = 27
    // bytes in IPv4 and 40 + 7 = 47 in IPv6. An IPv4 message may come with or without its outer IP
    // header, so both forms are listed.
    const Case cases[] = {
        { "v4 echo reply as a ping socket hands it", icmp(0, ourId, 17), false, reply(ReplyKind::echoReply, 17) },
        { "v4 echo reply behind a 20-byte IP header", ipv4Header(20) + icmp(0, ourId, 18), false,
          reply(ReplyKind::echoReply, 18) },
        { "v4 echo reply behind a 24-byte IP header", ipv4Header(24) + icmp(0, ourId, 19), false,
          reply(ReplyKind::echoReply, 19) },
        { "v4 echo reply of another identifier", icmp(0, otherId, 17), false, std::nullopt },
        { "v4 time exceeded behind its IP header", ipv4Header(20) + icmpError(11, probeV4(ourId, 33)), false,
          reply(ReplyKind::timeExceeded, 33) },
        { "v4 time exceeded without IP header", icmpError(11, probeV4(ourId, 34)), false,
          reply(ReplyKind::timeExceeded, 34) },
        { "v4 unreachable quoting a probe with IP options", icmpError(3, probeV4(ourId, 50, 24)), false,
          reply(ReplyKind::unreachable, 50) },
        { "v4 time exceeded quoting another process's probe", icmpError(11, probeV4(otherId, 33)), false,
          std::nullopt },
        { "v4 quoted probe cut short", icmpError(11, probeV4(ourId, 33).left(27)), false, std::nullopt },
        { "v4 quoted packet without an IPv4 header", icmpError(11, ipv6Header() + icmp(8, ourId, 33)), false,
          std::nullopt },
        { "v4 quoted message not an echo request", icmpError(11, ipv4Header(20) + icmp(0, ourId, 33)), false,
          std::nullopt },
        { "v4 redirect", icmpError(5, probeV4(ourId, 33)), false, std::nullopt },
        { "v4 our own echo request", icmp(8, ourId, 17), false, std::nullopt },
        { "v4 seven bytes", icmp(0, ourId, 17).left(7), false, std::nullopt },
        { "v4 header and seven bytes", ipv4Header(20) + icmp(0, ourId, 17).left(7), false, std::nullopt },
        { "empty", QByteArray(), false, std::nullopt },
        { "v6 echo reply", icmp(129, ourId, 20), true, reply(ReplyKind::echoReply, 20) },
        { "v6 echo reply of another identifier", icmp(129, otherId, 20), true, std::nullopt },
        { "v6 time exceeded", icmpError(3, probeV6(ourId, 65)), true, reply(ReplyKind::timeExceeded, 65) },
        { "v6 unreachable", icmpError(1, probeV6(ourId, 66)), true, reply(ReplyKind::unreachable, 66) },
        { "v6 quoted probe cut short", icmpError(3, probeV6(ourId, 65).left(47)), true, std::nullopt },
        { "v6 time exceeded quoting another process's probe", icmpError(3, probeV6(otherId, 65)), true,
          std::nullopt },
        { "v6 packet too big", icmpError(2, probeV6(ourId, 65)), true, std::nullopt },
        { "v6 our own echo request", icmp(128, ourId, 20), true, std::nullopt },
        { "v6 seven bytes", icmp(129, ourId, 20).left(7), true, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Traceroute::parse(c.packet, ourId, c.isIPv6), c.expected) << c.name;
}

namespace {

// One message as recvmsg(MSG_ERRQUEUE) fills it in: an extended error with its
// offender as control data, the quoted probe as payload.
class QueuedMessage
{
public:
    // Lays the control data out as the kernel does: control header, extended error, and the
    // offender's socket address directly behind the error.
    QueuedMessage(bool isIPv6, std::uint8_t origin, std::uint8_t type, const QByteArray &payload,
                  std::optional<QString> offender)
        : m_payload(payload)
    {
        // The header points at the vector, the payload and the control buffer inside this same
        // object, so a copied or moved message would still point into the old one.
        m_vector = { m_payload.data(), size_t(m_payload.size()) };
        m_header.msg_iov = &m_vector;
        m_header.msg_iovlen = 1;
        m_header.msg_control = m_control;
        // The full buffer size goes in first because CMSG_FIRSTHDR returns null when the length
        // cannot hold a control header. The real length replaces it at the end.
        m_header.msg_controllen = sizeof m_control;

        cmsghdr *control = CMSG_FIRSTHDR(&m_header);
        control->cmsg_level = isIPv6 ? IPPROTO_IPV6 : IPPROTO_IP;
        control->cmsg_type = isIPv6 ? IPV6_RECVERR : IP_RECVERR;
        // The length includes room for an address of the family even when there is no offender.
        control->cmsg_len = CMSG_LEN(sizeof(sock_extended_err) + (isIPv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)));
        sock_extended_err error {};
        // Follows the type number alone, whatever the family. An IPv6 unreachable (type 1)
        // therefore carries EPROTO and is still expected as unreachable: the parser has to go by
        // origin and type, not by this errno.
        error.ee_errno = type == 11 || type == 3 ? EHOSTUNREACH : EPROTO;
        error.ee_origin = origin;
        error.ee_type = type;
        // Copied by bytes, since CMSG_DATA is not sure to be aligned for the struct.
        std::memcpy(CMSG_DATA(control), &error, sizeof error);
        // Without an offender these bytes stay zero, which reads as the family AF_UNSPEC and so as
        // an unknown sender.
        if (offender) {
            const SocketAddress address = *SocketAddress::fromLiteral(*offender);
            std::memcpy(CMSG_DATA(control) + sizeof error, address.data(), address.size());
        }
        m_header.msg_controllen = control->cmsg_len;
    }

    // Without any control message.
    void dropControl() { m_header.msg_controllen = 0; }
    // As a message of another kind (a time stamp, say).
    void relabel(int level, int type)
    {
        // Needs the control length still in place, so it cannot follow dropControl(). The data
        // behind the header stays as it was; level and type alone make the message foreign.
        CMSG_FIRSTHDR(&m_header)->cmsg_level = level;
        CMSG_FIRSTHDR(&m_header)->cmsg_type = type;
    }

    const msghdr &header() const { return m_header; }
    // What recvmsg() would return: the payload bytes without the control data.
    qsizetype received() const { return m_payload.size(); }

private:
    QByteArray m_payload;
    iovec m_vector {};
    msghdr m_header {};
    // Sized for the larger IPv6 address so that both families fit, and aligned because a cmsghdr
    // is written at its start.
    alignas(cmsghdr) char m_control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in6))] = {};
};

Traceroute::QueuedError queued(ReplyKind kind, std::uint16_t sequence, std::optional<QString> offender)
{
    return { Reply { kind, sequence }, offender };
}

} // namespace

TEST(TracerouteTest, ParsesErrorQueueMessagesIntoAnswerAndSender)
{
    const QString router4 = QStringLiteral("192.0.2.1");
    const QString router6 = QStringLiteral("2001:db8:1::1");
    struct Case
    {
        const char *name;
        bool isIPv6;
        std::uint8_t origin;
        std::uint8_t type;
        QByteArray payload;
        std::optional<QString> offender;
        std::optional<Traceroute::QueuedError> expected;
    };
    // Here the payload starts directly with the probe's ICMP header, without the quoted IP header
    // that the packet parser has to step over. The origin has to fit as well: a local error is not
    // an answer from the network, and type 11 means nothing from an ICMPv6 origin.
    const Case cases[] = {
        { "v4 time exceeded", false, SO_EE_ORIGIN_ICMP, 11, ICMPPing::echoRequest(ourId, 49, false), router4,
          queued(ReplyKind::timeExceeded, 49, router4) },
        { "v4 unreachable", false, SO_EE_ORIGIN_ICMP, 3, ICMPPing::echoRequest(ourId, 50, false), router4,
          queued(ReplyKind::unreachable, 50, router4) },
        { "v4 without a known sender", false, SO_EE_ORIGIN_ICMP, 11, ICMPPing::echoRequest(ourId, 49, false),
          std::nullopt, queued(ReplyKind::timeExceeded, 49, std::nullopt) },
        { "v4 parameter problem", false, SO_EE_ORIGIN_ICMP, 12, ICMPPing::echoRequest(ourId, 49, false), router4,
          std::nullopt },
        { "local error", false, SO_EE_ORIGIN_LOCAL, 0, ICMPPing::echoRequest(ourId, 49, false), std::nullopt,
          std::nullopt },
        { "quoting another identifier", false, SO_EE_ORIGIN_ICMP, 11, ICMPPing::echoRequest(otherId, 49, false),
          router4, std::nullopt },
        { "quoted probe cut short", false, SO_EE_ORIGIN_ICMP, 11, ICMPPing::echoRequest(ourId, 49, false).left(7),
          router4, std::nullopt },
        { "quoting an echo reply", false, SO_EE_ORIGIN_ICMP, 11, icmp(0, ourId, 49), router4, std::nullopt },
        { "v6 time exceeded", true, SO_EE_ORIGIN_ICMP6, 3, ICMPPing::echoRequest(ourId, 65, true), router6,
          queued(ReplyKind::timeExceeded, 65, router6) },
        { "v6 unreachable", true, SO_EE_ORIGIN_ICMP6, 1, ICMPPing::echoRequest(ourId, 66, true), router6,
          queued(ReplyKind::unreachable, 66, router6) },
        { "v6 packet too big", true, SO_EE_ORIGIN_ICMP6, 2, ICMPPing::echoRequest(ourId, 65, true), router6,
          std::nullopt },
        { "v4 type numbers from an ICMPv6 origin", true, SO_EE_ORIGIN_ICMP6, 11,
          ICMPPing::echoRequest(ourId, 65, true), router6, std::nullopt },
        { "v6 quoting a v4 request", true, SO_EE_ORIGIN_ICMP6, 3, ICMPPing::echoRequest(ourId, 65, false), router6,
          std::nullopt },
    };
    for (const Case &c : cases) {
        // Built anew for each case, and kept in a named variable because header() hands out a
        // reference into it.
        const QueuedMessage message(c.isIPv6, c.origin, c.type, c.payload, c.offender);
        EXPECT_EQ(Traceroute::parseErrorQueue(message.header(), message.received(), ourId, c.isIPv6), c.expected)
            << c.name;
    }
}

TEST(TracerouteTest, ErrorQueueMessagesNeedTheirExtendedErrorAndAllTheirBytes)
{
    const QByteArray probe = ICMPPing::echoRequest(ourId, 49, false);
    const QString router = QStringLiteral("192.0.2.1");

    // Would parse as time exceeded for sequence 49 if its control data were left in, so the
    // missing control message is the one reason for the empty result.
    QueuedMessage withoutControl(false, SO_EE_ORIGIN_ICMP, 11, probe, router);
    withoutControl.dropControl();
    EXPECT_EQ(Traceroute::parseErrorQueue(withoutControl.header(), probe.size(), ourId, false), std::nullopt);

    QueuedMessage otherControl(false, SO_EE_ORIGIN_ICMP, 11, probe, router);
    otherControl.relabel(SOL_SOCKET, SO_TIMESTAMP);
    EXPECT_EQ(Traceroute::parseErrorQueue(otherControl.header(), probe.size(), ourId, false), std::nullopt);

    // Only the bytes received count, not the buffer.
    const QueuedMessage message(false, SO_EE_ORIGIN_ICMP, 11, probe, router);
    // The buffer holds the whole probe in both calls. Seven bytes end inside the ICMP header;
    // eight just complete it, and identifier and sequence can be read.
    EXPECT_EQ(Traceroute::parseErrorQueue(message.header(), 7, ourId, false), std::nullopt);
    EXPECT_EQ(Traceroute::parseErrorQueue(message.header(), 8, ourId, false),
              queued(ReplyKind::timeExceeded, 49, router));
}

TEST(TracerouteTest, HopBestIsTheSmallestAnsweredTime)
{
    // The unanswered first probe must not count as 0 or hide the later times.
    EXPECT_EQ(hopWithTimes(1, { std::nullopt, 7.5, 3.25 }).best(), 3.25);
    EXPECT_EQ(hopWithTimes(1, { 9.0, std::nullopt, std::nullopt }).best(), 9.0);
    EXPECT_EQ(hopWithTimes(1, { std::nullopt, std::nullopt, std::nullopt }).best(), std::nullopt);
}

TEST(TracerouteTest, FindsTheHopWhereLatencyJumps)
{
    struct Expected
    {
        // Position in the list from 0, not the hop limit: index 2 is the hop with limit 3.
        int index;
        double fromMs;
        double toMs;
    };
    struct Case
    {
        const char *name;
        std::vector<std::optional<double>> bests;
        std::optional<Expected> expected;
    };
    // A jump has to pass two tests against the last answering hop. The rise must be above 15 ms,
    // so 5 to 20 is none, and above half of the earlier time, so 100 to 130 fails as 30 is less
    // than 50. From 8 to 40 the rise is 32, above both 15 and 4. Among several jumps the largest
    // rise wins: 59 from 41 to 100 beats 35 from 5 to 40.
    const Case cases[] = {
        { "rise from 8 to 40", { 5, 8, 40, 45 }, Expected { 2, 8, 40 } },
        { "rises of 15 ms are not jumps", { 5, 20, 35 }, std::nullopt },
        { "30 ms is not more than half of 100", { 100, 130 }, std::nullopt },
        { "a silent hop in between still counts", { 10, std::nullopt, 50 }, Expected { 2, 10, 50 } },
        { "the first answering hop is never a jump", { std::nullopt, 80 }, std::nullopt },
        { "a slow first hop alone", { 200, 201 }, std::nullopt },
        { "the largest rise wins", { 5, 40, 41, 100 }, Expected { 3, 41, 100 } },
        { "the first of equal rises wins", { 10, 40, 41, 71 }, Expected { 1, 10, 40 } },
        { "no hops", {}, std::nullopt },
    };
    for (const Case &c : cases) {
        QList<Hop> hops;
        // The second time is 3 ms slower than the first, so a search that used another time than
        // the best would report wrong values. A silent entry gets no times at all.
        for (const std::optional<double> &best : c.bests)
            hops.append(hopWithTimes(int(hops.size()) + 1, { best, best ? std::optional(*best + 3) : std::nullopt,
                                                             std::nullopt }));
        const std::optional<Traceroute::Jump> found = Traceroute::jump(hops);
        if (!c.expected) {
            EXPECT_EQ(found, std::nullopt) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        // Compares whole hops; the hop limit in each makes sure it is the one at the expected
        // index.
        EXPECT_EQ(found->hop, hops[c.expected->index]) << c.name;
        EXPECT_EQ(found->fromMs, c.expected->fromMs) << c.name;
        EXPECT_EQ(found->toMs, c.expected->toMs) << c.name;
    }
}

TEST(TracerouteTest, NumericHostAndReverseNameTakeOnlyAddresses)
{
    sockaddr_storage storage {};
    const SocketAddress v4 = *SocketAddress::fromLiteral(QStringLiteral("192.0.2.7"));
    std::memcpy(&storage, v4.data(), v4.size());
    EXPECT_EQ(Traceroute::numericHost(storage), QStringLiteral("192.0.2.7"));

    // Cleared so that no bytes of the IPv4 address remain behind the new one.
    storage = {};
    const SocketAddress v6 = *SocketAddress::fromLiteral(QStringLiteral("2001:db8::5"));
    std::memcpy(&storage, v6.data(), v6.size());
    EXPECT_EQ(Traceroute::numericHost(storage), QStringLiteral("2001:db8::5"));

    storage = {};
    storage.ss_family = AF_UNSPEC;
    EXPECT_EQ(Traceroute::numericHost(storage), std::nullopt);

    // Names are never looked up the other way round.
    EXPECT_EQ(Traceroute::reverseName(QStringLiteral("localhost")), std::nullopt);
    EXPECT_EQ(Traceroute::reverseName(QString()), std::nullopt);
}

// A hop's name is waited for until its deadline only: a name server that
// never answers costs the hop its name, not the trace its progress, and the
// lookup left behind ends on its own, counted as left work until it does.
TEST(TracerouteTest, AReverseNameIsWaitedForUntilItsDeadline)
{
    // The look-up runs on after reverseName() has returned, so its flags are shared with it rather
    // than captured by reference from this scope.
    auto released = std::make_shared<std::atomic_bool>(false);
    auto ended = std::make_shared<std::atomic_bool>(false);
    const auto silent = Traceroute::ReverseLookup::bind(
        [](const std::shared_ptr<std::atomic_bool> &released, const std::shared_ptr<std::atomic_bool> &ended,
           const QString &) -> std::optional<QString> {
            // Ends by itself after about ten seconds (1000 × 10 ms), so a test that stops before
            // the release leaves no thread running forever.
            for (int i = 0; i < 1000 && !*released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            *ended = true;
            // This name arrives after the deadline and must not turn up as a result.
            return QStringLiteral("late.example");
        },
        released, ended);
    // The count covers the whole process and may include work left by earlier tests, so the checks
    // compare with this value rather than with 0.
    const int leftBefore = LeftWork::count();
    EXPECT_EQ(Traceroute::reverseName(QStringLiteral("192.0.2.7"), 0.1, silent), std::nullopt);
    EXPECT_FALSE(*ended) << "the answer was waited for past the deadline";
    // Counted while it runs on: the program's end does not wait for it.
    EXPECT_EQ(LeftWork::count(), leftBefore + 1);
    *released = true;
    EXPECT_TRUE(TestSupport::spinUntil([&] { return ended->load(); }, 5000));
    // Waited for separately: `ended` is set inside the look-up, while the count falls only after
    // the look-up has returned.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == leftBefore; }, 5000));

    // A name that comes in time is taken.
    const Traceroute::ReverseLookup quick = [](const QString &address) -> std::optional<QString> {
        return address == QStringLiteral("192.0.2.7") ? std::optional(QStringLiteral("router.example")) : std::nullopt;
    };
    // The two seconds are an upper limit, not a delay; the quick answer is used as soon as it is
    // there.
    EXPECT_EQ(Traceroute::reverseName(QStringLiteral("192.0.2.7"), 2.0, quick), QStringLiteral("router.example"));
    EXPECT_EQ(Traceroute::reverseName(QStringLiteral("192.0.2.8"), 2.0, quick), std::nullopt);
}

namespace {

// A socket whose answers a test writes down per hop limit. Each hop's probes leave at
// the hop limit × 1 s; an answer arrives its delay later.
class ScriptedSocket final : public Traceroute::Socket
{
public:
    struct Scripted
    {
        ReplyKind kind;
        // Kept as an int and narrowed to 16 bits when the answer is handed out.
        int sequence;
        std::optional<QString> sender;
        double delayMs;
    };

    // Uses the sequence number the trace gives that probe, 16 × hop limit + probe: probe 1 of hop
    // 2 is 33.
    void answer(int ttl, ReplyKind kind, int probe, const char *sender, double delayMs)
    {
        answerWithSequence(ttl, kind, 16 * ttl + probe, sender, delayMs);
    }
    // `ttl` is the hop during which the answer is read, and the sequence may belong to another
    // one. That is how late answers and numbers outside the three probes are scripted.
    void answerWithSequence(int ttl, ReplyKind kind, int sequence, const char *sender, double delayMs)
    {
        m_script[ttl].push_back({ kind, sequence,
                                  sender ? std::optional(QString::fromLatin1(sender)) : std::nullopt, delayMs });
    }
    // Three time-exceeded answers from `sender`.
    void router(int ttl, const char *sender)
    {
        // The delays are 1, 2 and 3 ms, in the order of the probes.
        for (int probe = 0; probe < 3; ++probe)
            answer(ttl, ReplyKind::timeExceeded, probe, sender, 1.0 + probe);
    }
    void nameOf(const char *address, const char *name)
    {
        m_names[QString::fromLatin1(address)] = QString::fromLatin1(name);
    }

    // A test sets the first two before the trace; the other three are filled by the trace and read
    // afterwards.
    std::set<int> failingHopLimits;
    bool sendsFail = false;
    std::vector<int> hopLimits;
    std::vector<std::uint16_t> sent;
    std::vector<QString> lookedUp;

    bool setHopLimit(int ttl) override
    {
        // Recorded before the result is known, so a refused hop limit is in the list too. Storing
        // the limit also moves the clock and selects the answers receive() hands out.
        hopLimits.push_back(ttl);
        m_ttl = ttl;
        return !failingHopLimits.contains(ttl);
    }
    std::optional<std::int64_t> send(std::uint16_t sequence) override
    {
        // Counts attempts, including those that fail.
        sent.push_back(sequence);
        if (sendsFail)
            return std::nullopt;
        return now();
    }
    std::optional<Traceroute::Answer> receive(std::int64_t deadline) override
    {
        // The clock stands still within a hop, so each wait of a hop must carry the same deadline,
        // one second after its probes left. For hop 2 that is 3 s; a deadline renewed from an
        // answer's arrival would differ.
        EXPECT_EQ(deadline, now() + 1'000'000'000);
        std::vector<Scripted> &pending = m_script[m_ttl];
        // An empty script is a time-out. It returns at once, so traces with many silent hops take
        // no real time.
        if (pending.empty())
            return std::nullopt;
        // Answers come in the order they were written down, not sorted by delay, and each is
        // handed out once.
        const Scripted next = pending.front();
        pending.erase(pending.begin());
        // The arrival is the sending time plus the delay in nanoseconds: 1.5 ms adds 1,500,000,
        // and the trace gets exactly 1.5 back.
        return Traceroute::Answer { Reply { next.kind, std::uint16_t(next.sequence) }, next.sender,
                                    now() + std::int64_t(next.delayMs * 1e6) };
    }
    std::int64_t now() const override { return std::int64_t(m_ttl) * 1'000'000'000; }
    std::optional<QString> reverseName(const QString &address) override
    {
        // Noted even when no name is known, so a test can see which hops were looked up.
        lookedUp.push_back(address);
        const auto found = m_names.find(address);
        return found == m_names.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<int, std::vector<Scripted>> m_script;
    std::map<QString, QString> m_names;
    int m_ttl = 0;
};

struct Trace
{
    bool result = false;
    QList<Hop> hops;
};

// Collects the hops as they are reported, so those found before a failure are still there when the
// result is false.
Trace trace(ScriptedSocket &socket, std::function<bool()> isCancelled = [] { return false; })
{
    Trace trace;
    trace.result = Traceroute::run(socket, isCancelled, [&](const Hop &hop) { trace.hops.append(hop); });
    return trace;
}

std::vector<int> hopTTLs(const QList<Hop> &hops)
{
    std::vector<int> result;
    for (const Hop &hop : hops)
        result.push_back(hop.ttl);
    return result;
}

} // namespace

TEST(TracerouteTest, TargetAnsweringAtTheFirstHopEndsTheTraceThere)
{
    ScriptedSocket socket;
    socket.answer(1, ReplyKind::echoReply, 0, "192.0.2.1", 1.5);
    // Probe 2 answers before probe 1, to show that times are filed by probe and not by order of
    // arrival.
    socket.answer(1, ReplyKind::echoReply, 2, "192.0.2.1", 2.5);
    socket.answer(1, ReplyKind::echoReply, 1, "192.0.2.1", 3.5);
    socket.nameOf("192.0.2.1", "gateway.lan");

    const Trace result = trace(socket);
    EXPECT_TRUE(result.result);
    ASSERT_EQ(result.hops.size(), 1);
    Hop expected;
    expected.ttl = 1;
    expected.address = QStringLiteral("192.0.2.1");
    expected.name = QStringLiteral("gateway.lan");
    // Indexed by probe: the 3.5 ms that arrived last belongs to probe 1.
    expected.times = { 1.5, 3.5, 2.5 };
    expected.reachedTarget = true;
    EXPECT_EQ(result.hops[0], expected);
    EXPECT_EQ(socket.hopLimits, std::vector<int>({ 1 }));
    // 16 × 1 + 0, 1 and 2: all three probes leave although the first answer already comes from the
    // target.
    EXPECT_EQ(socket.sent, std::vector<std::uint16_t>({ 16, 17, 18 }));
}

TEST(TracerouteTest, FiveSilentHopsInARowEndTheTrace)
{
    struct Case
    {
        const char *name;
        std::vector<int> answering;
        int lastHop;
    };
    // The trace ends five hops after the last answer: 3 + 5 = 8 and 8 + 5 = 13. In the last case
    // each gap is four hops long, as from 2 to 5, and after hop 26 the limit of 30 hops comes
    // before a fifth silent one.
    const Case cases[] = {
        { "silent from hop 4", { 1, 2, 3 }, 8 },
        { "an answer at hop 8 resets the count", { 1, 2, 3, 8 }, 13 },
        { "silent from the start", {}, 5 },
        { "four silent hops are not enough", { 1, 6, 11, 16, 21, 26 }, 30 },
    };
    for (const Case &c : cases) {
        ScriptedSocket socket;
        for (const int ttl : c.answering)
            socket.router(ttl, "198.51.100.1");
        const Trace result = trace(socket);
        EXPECT_TRUE(result.result) << c.name;
        ASSERT_FALSE(result.hops.isEmpty()) << c.name;
        EXPECT_EQ(result.hops.last().ttl, c.lastHop) << c.name;
        // Together with the last hop limit this shows that silent hops are reported as well,
        // without gaps.
        EXPECT_EQ(int(result.hops.size()), c.lastHop) << c.name;
        for (const Hop &hop : result.hops) {
            const bool answers = std::find(c.answering.begin(), c.answering.end(), hop.ttl) != c.answering.end();
            EXPECT_EQ(hop.address.has_value(), answers) << c.name << " hop " << hop.ttl;
            EXPECT_EQ(hop.best().has_value(), answers) << c.name << " hop " << hop.ttl;
        }
    }
}

TEST(TracerouteTest, ThirtyAnsweringHopsEndTheTrace)
{
    ScriptedSocket socket;
    // Hop 31 could answer too, so stopping at 30 is due to the trace's own limit and not to
    // silence.
    for (int ttl = 1; ttl <= 31; ++ttl)
        socket.router(ttl, "198.51.100.1");
    const Trace result = trace(socket);
    EXPECT_TRUE(result.result);
    EXPECT_EQ(result.hops.size(), 30);
    EXPECT_EQ(socket.hopLimits.back(), 30);
}

TEST(TracerouteTest, AcceptsOneAnswerPerProbeOfTheCurrentHop)
{
    ScriptedSocket socket;
    socket.router(1, "192.0.2.1");
    // A late answer to hop 1, then probe 1 from one sender, its duplicate, a sequence
    // beyond the three probes, probe 0 from another sender, probe 2.
    socket.answerWithSequence(2, ReplyKind::timeExceeded, 16 * 1 + 2, "192.0.2.1", 0.5);
    socket.answer(2, ReplyKind::timeExceeded, 1, "198.51.100.2", 4);
    socket.answer(2, ReplyKind::timeExceeded, 1, "198.51.100.2", 6);
    // Sequence 35, while hop 2 sent 32, 33 and 34.
    socket.answerWithSequence(2, ReplyKind::timeExceeded, 16 * 2 + 3, "198.51.100.2", 6);
    socket.answer(2, ReplyKind::timeExceeded, 0, "198.51.100.9", 7);
    socket.answer(2, ReplyKind::timeExceeded, 2, "198.51.100.2", 8);
    // After three answers the hop stops listening: this one is never read.
    socket.answer(2, ReplyKind::echoReply, 0, "203.0.113.2", 9);
    // One answer is enough to end the trace here; the other two probes time out and stay without a
    // time.
    socket.answer(3, ReplyKind::echoReply, 0, "203.0.113.2", 10);

    const Trace result = trace(socket);
    ASSERT_EQ(result.hops.size(), 3);
    const Hop &second = result.hops[1];
    EXPECT_EQ(second.address, QStringLiteral("198.51.100.2"));
    // Probe 1 keeps its first time of 4 ms; the duplicate's 6 ms is dropped.
    EXPECT_EQ(second.times, (std::array<std::optional<double>, 3> { 7.0, 4.0, 8.0 }));
    EXPECT_FALSE(second.reachedTarget);
    EXPECT_TRUE(result.hops[2].reachedTarget);
    EXPECT_EQ(result.hops[2].times, (std::array<std::optional<double>, 3> { 10.0, std::nullopt, std::nullopt }));
    // Only hops that answered are looked up.
    EXPECT_EQ(socket.lookedUp, std::vector<QString>({ QStringLiteral("192.0.2.1"), QStringLiteral("198.51.100.2"),
                                                      QStringLiteral("203.0.113.2") }));
}

TEST(TracerouteTest, UnreachableAnswerEndsTheTraceAtItsHop)
{
    ScriptedSocket socket;
    socket.router(1, "192.0.2.1");
    // A single unreachable answer, and not to the first probe, is enough to stop after this hop.
    socket.answer(2, ReplyKind::unreachable, 1, "198.51.100.2", 2);
    // Would answer if asked, so the missing third hop shows that the trace stopped by itself.
    socket.router(3, "203.0.113.1");

    const Trace result = trace(socket);
    EXPECT_TRUE(result.result);
    EXPECT_EQ(hopTTLs(result.hops), std::vector<int>({ 1, 2 }));
    EXPECT_TRUE(result.hops[1].reachedTarget);
    EXPECT_EQ(socket.hopLimits, std::vector<int>({ 1, 2 }));
}

TEST(TracerouteTest, FailsWhenTheHopLimitCannotBeSet)
{
    ScriptedSocket atFirst;
    atFirst.failingHopLimits = { 1 };
    const Trace first = trace(atFirst);
    EXPECT_FALSE(first.result);
    EXPECT_TRUE(first.hops.isEmpty());
    // The hop limit has to be set before a hop's probes leave, so a refusal on hop 1 means that
    // nothing was sent.
    EXPECT_TRUE(atFirst.sent.empty());

    ScriptedSocket atThird;
    atThird.router(1, "192.0.2.1");
    atThird.router(2, "198.51.100.2");
    // The trace fails as a whole, but hops 1 and 2 were reported before and stay with the caller.
    atThird.failingHopLimits = { 3 };
    const Trace third = trace(atThird);
    EXPECT_FALSE(third.result);
    EXPECT_EQ(hopTTLs(third.hops), std::vector<int>({ 1, 2 }));
}

TEST(TracerouteTest, FailsWhenNoProbeCouldBeSent)
{
    ScriptedSocket socket;
    // Differs from a trace that is silent from the start, which counts as a success: here no probe
    // ever left, and the result is false. The loop still runs through its five silent hops first.
    socket.sendsFail = true;
    socket.router(1, "192.0.2.1");
    const Trace result = trace(socket);
    EXPECT_FALSE(result.result);
    EXPECT_EQ(hopTTLs(result.hops), std::vector<int>({ 1, 2, 3, 4, 5 }));
    // Hop 1 has scripted answers, but an answer to a probe that was not sent gives no time.
    EXPECT_EQ(result.hops[0].best(), std::nullopt);
}

TEST(TracerouteTest, CancelledTraceSendsNoMoreProbes)
{
    ScriptedSocket socket;
    for (int ttl = 1; ttl <= 30; ++ttl)
        socket.router(ttl, "198.51.100.1");
    QList<Hop> hops;
    // The condition turns true once hop 2 has been reported, so the trace stops before it sets hop
    // limit 3: two hops of three probes make the six sent. A cancelled trace still returns true,
    // as cancelling is no failure.
    const bool result = Traceroute::run(
        socket, [&] { return hops.size() >= 2; }, [&](const Hop &hop) { hops.append(hop); });
    EXPECT_TRUE(result);
    EXPECT_EQ(hopTTLs(hops), std::vector<int>({ 1, 2 }));
    EXPECT_EQ(socket.hopLimits, std::vector<int>({ 1, 2 }));
    EXPECT_EQ(socket.sent.size(), 6u);

    ScriptedSocket before;
    // Cancelled before the first hop: the check comes ahead of the first probe, and the result is
    // true here too.
    EXPECT_TRUE(Traceroute::run(before, [] { return true; }, [](const Hop &) { ADD_FAILURE() << "no hop expected"; }));
    EXPECT_TRUE(before.sent.empty());
}
