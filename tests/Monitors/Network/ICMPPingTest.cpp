/*
 * Checks the ICMP echo probe on two levels. Checksum, request layout and reply matching are
 * compared with literal bytes, while whole probes run inside a private network namespace. There
 * the lambda passed to runInPrivateNetwork fills in the outcomes and the assertions follow once it
 * has returned; a returned value means that no namespace could be made, and the test is skipped.
 * Two tests also capture the "ping" log, to pin which failures are reported and in what words.
 */
#include "Monitors/Network/ICMPPing.h"

#include "Monitors/Network/SocketAddress.h"
#include "fakes/Net/Interrupter.h"
#include "fakes/Net/PrivateNetwork.h"
#include "support/TestSupport.h"
#include "fakes/Net/RawPackets.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

using namespace Orlicat;
using TestNet::ipv4Header;
using TestSupport::bytes;
using OutcomeKind = ICMPPing::Outcome::Kind;

namespace {

// The parse result is dereferenced unchecked, so pass numeric addresses only, never a host name.
SocketAddress literalAddress(const char *literal)
{
    return *SocketAddress::fromLiteral(QString::fromLatin1(literal));
}

// An echo reply message (8-byte header and a little payload).
QByteArray echoReply(int type, std::uint16_t identifier, std::uint16_t sequence)
{
    // Identifier and sequence go out high byte first: 0x1234 becomes 0x12, 0x34. The checksum
    // bytes stay 0, so the cases that match also show that the matcher does not ask for a valid
    // checksum.
    QByteArray message = bytes({ type, 0, 0, 0, identifier >> 8, identifier & 0xFF, sequence >> 8, sequence & 0xFF });
    message.append(QByteArray(8, 'x'));
    return message;
}

// Collects the lines of the "ping" log while it lives.
class PingLog
{
public:
    // The pointer is set before the handler is installed, so the first message already finds its
    // collector. Both the pointer and the handler are global to the process, hence only one
    // PingLog may live at a time.
    PingLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&PingLog::handle);
    }
    ~PingLog()
    {
        // Undone in reverse order: the old handler comes back before the pointer is cleared.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines() const
    {
        // Qt calls the handler on whichever thread logs, so readers take the lock and get a copy.
        const std::lock_guard locker(m_lock);
        return m_lines;
    }
    QList<QtMsgType> levels() const
    {
        const std::lock_guard locker(m_lock);
        return m_levels;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Messages of other categories are dropped here, not passed on to the previous handler.
        if (s_current && context.category && QByteArray(context.category) == "com.ketterby.Orlicat.ping") {
            // Text and level are appended under one lock, so equal indexes in the two lists belong
            // to the same message.
            const std::lock_guard locker(s_current->m_lock);
            s_current->m_lines.append(message);
            s_current->m_levels.append(type);
        }
    }

    static inline PingLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_lock;
    QStringList m_lines;
    QList<QtMsgType> m_levels;
};

std::string noNamespace(const QString &why)
{
    return "cannot make a private network namespace: " + why.toStdString();
}

} // namespace

TEST(ICMPPing, ChecksumFollowsRfc1071)
{
    // Worked through for the second row: 0x0001 + 0xF203 + 0xF4F5 + 0xF6F7 = 0x2DDF0, the carry
    // folds back to 0xDDF2, and the complement is 0x220D. With an odd length the last byte is
    // padded on the right: 0x0001 + 0xF200 = 0xF201, complement 0x0DFE.
    const struct
    {
        QByteArray data;
        std::uint16_t sum;
    } cases[] = {
        { QByteArray(), 0xFFFF },
        { bytes({ 0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7 }), 0x220D }, // RFC 1071's example
        { bytes({ 0x01 }), 0xFEFF },                                           // the odd byte is a high byte
        { bytes({ 0x00, 0x01, 0xF2 }), 0x0DFE },
        { QByteArray(4, char(0xFF)), 0x0000 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ICMPPing::checksum(c.data), c.sum) << c.data.toHex().toStdString();
}

TEST(ICMPPing, EchoRequestLayout)
{
    const QByteArray v4 = ICMPPing::echoRequest(0x1234, 0xABCD, false);
    // 8 bytes of header and 56 of payload.
    ASSERT_EQ(v4.size(), 64);
    EXPECT_EQ(v4.left(2), bytes({ 8, 0 }));
    EXPECT_EQ(v4.mid(4, 4), bytes({ 0x12, 0x34, 0xAB, 0xCD }));
    // Each payload byte holds its own offset in the message, so the first one is 8.
    for (int k = 8; k < 64; ++k)
        EXPECT_EQ(std::uint8_t(v4[k]), k);
    // The checksum makes the whole message sum to 0xFFFF.
    EXPECT_EQ(ICMPPing::checksum(v4), 0);
    EXPECT_NE(v4.mid(2, 2), QByteArray(2, '\0'));

    const QByteArray v6 = ICMPPing::echoRequest(0x1234, 0xABCD, true);
    ASSERT_EQ(v6.size(), 64);
    // Type 128 with the checksum left at zero: an ICMPv6 checksum also covers the IP addresses,
    // which echoRequest is not given.
    EXPECT_EQ(v6.left(8).toHex(), QByteArray("80000000" "1234abcd"));
    EXPECT_EQ(v6.mid(8), v4.mid(8));
}

TEST(ICMPPing, RecognisesOnlyItsOwnEchoReply)
{
    // The 24-byte header makes the matcher take the header length from the packet instead of
    // assuming 20. The runts hold 7 ICMP bytes, one short of an echo header; behind an IP header
    // that is 27 bytes in all, so the length has to be judged after the header is removed. Without
    // an identifier, type and sequence decide alone.
    const struct
    {
        const char *what;
        QByteArray datagram;
        bool isIPv6;
        std::optional<std::uint16_t> identifier;
        bool matches;
    } cases[] = {
        { "IPv4 reply without header", echoReply(0, 7, 42), false, 7, true },
        { "IPv4 reply after a 20-byte header", ipv4Header(20) + echoReply(0, 7, 42), false, 7, true },
        { "IPv4 reply after a header with options", ipv4Header(24) + echoReply(0, 7, 42), false, 7, true },
        { "identifier unknown", echoReply(0, 9, 42), false, std::nullopt, true },
        { "IPv6 reply", echoReply(129, 7, 42), true, 7, true },
        { "other sequence", echoReply(0, 7, 43), false, 7, false },
        { "other identifier", echoReply(0, 8, 42), false, 7, false },
        { "own request echoed back", echoReply(8, 7, 42), false, 7, false },
        { "IPv6 request echoed back", echoReply(128, 7, 42), true, 7, false },
        { "destination unreachable", echoReply(3, 7, 42), false, 7, false },
        { "IPv4 type on IPv6", echoReply(0, 7, 42), true, 7, false },
        { "runt", echoReply(0, 7, 42).left(7), false, 7, false },
        { "runt after header", ipv4Header(20) + echoReply(0, 7, 42).left(7), false, 7, false },
        { "empty", QByteArray(), false, 7, false },
    };
    // The awaited sequence is 42 in every row; only the datagram, the family and the identifier
    // vary.
    for (const auto &c : cases)
        EXPECT_EQ(ICMPPing::isMatchingReply(c.datagram, c.isIPv6, c.identifier, 42), c.matches) << c.what;
}

TEST(ICMPPing, EchoesLoopbackOverIPv4AndIPv6)
{
    ICMPPing::Outcome v4, v6;
    bool ipv6 = false;
    const auto failure = TestNet::runInPrivateNetwork({}, [&] {
        v4 = ICMPPing::probe(literalAddress("127.0.0.1"), QStringLiteral("localhost"), 1, 2, false);
        // Asked inside the namespace, because its loopback is not the one of the host and may lack
        // IPv6.
        ipv6 = TestNet::hasIPv6Loopback();
        if (ipv6)
            v6 = ICMPPing::probe(literalAddress("::1"), QStringLiteral("localhost"), 2, 2, false);
    });
    // This has to come before the assertions: without a namespace the outcomes still hold their
    // defaults.
    if (failure)
        GTEST_SKIP() << noNamespace(*failure);
    EXPECT_EQ(v4.kind, OutcomeKind::reply) << "errno " << v4.error;
    EXPECT_GE(v4.milliseconds, 0);
    if (ipv6) {
        EXPECT_EQ(v6.kind, OutcomeKind::reply) << "errno " << v6.error;
        EXPECT_GE(v6.milliseconds, 0);
    }
}

TEST(ICMPPing, ConcurrentProbesEachGetTheirOwnReply)
{
    // Sized before the threads start, so each thread writes an element of its own without a lock
    // and nothing is reallocated under it.
    std::vector<ICMPPing::Outcome> outcomes(8);
    const auto failure = TestNet::runInPrivateNetwork({}, [&] {
        std::vector<std::thread> probes;
        for (size_t i = 0; i < outcomes.size(); ++i)
            probes.emplace_back([&outcomes, i] {
                // The sequences 100 to 107 are distinct, and i is captured by value because the
                // loop goes on changing it.
                outcomes[i] = ICMPPing::probe(literalAddress("127.0.0.1"), QString(), std::uint16_t(100 + i), 2, false);
            });
        // Destroying a std::thread that is still joinable ends the process, so all are joined
        // before the vector goes out of scope. This also makes the outcomes complete when they are
        // read below.
        for (std::thread &probe : probes)
            probe.join();
    });
    if (failure)
        GTEST_SKIP() << noNamespace(*failure);
    for (const auto &outcome : outcomes)
        EXPECT_EQ(outcome.kind, OutcomeKind::reply) << "errno " << outcome.error;
}

TEST(ICMPPing, AnUnansweredEchoIsATimeoutAndNotLogged)
{
    PingLog log;
    ICMPPing::Outcome outcome, interrupted;
    TestNet::PrivateNetworkSetup setup;
    // The namespace's kernel leaves echoes unanswered, so each probe runs through its full 0.2 s.
    setup.echoIgnored = true;
    const auto failure = TestNet::runInPrivateNetwork(setup, [&] {
        outcome = ICMPPing::probe(literalAddress("127.0.0.1"), QStringLiteral("localhost"), 3, 0.2, false);
        // A signal during the wait is no failure of the probe.
        const TestNet::Interrupter interrupter;
        interrupted = ICMPPing::probe(literalAddress("127.0.0.1"), QStringLiteral("localhost"), 4, 0.2, false);
    });
    if (failure)
        GTEST_SKIP() << noNamespace(*failure);
    EXPECT_EQ(outcome, ICMPPing::Outcome::timeout());
    EXPECT_EQ(interrupted, ICMPPing::Outcome::timeout());
    // Neither probe was asked to be quiet, so the empty log shows that a timeout as such is not
    // reported.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ICMPPing, FailuresCarryTheErrorNumberAndAreLoggedUnlessQuiet)
{
    PingLog log;
    ICMPPing::Outcome refused, refusedQuietly, unroutable;
    // The refused socket and the missing route need different setups, hence the two namespaces in
    // this test.
    TestNet::PrivateNetworkSetup closed;
    closed.pingAllowed = false;
    const auto failure = TestNet::runInPrivateNetwork(closed, [&] {
        refused = ICMPPing::probe(literalAddress("127.0.0.1"), QStringLiteral("router.example"), 4, 1, false);
        // The last argument asks for quiet; apart from it and the sequence this call equals the
        // one before.
        refusedQuietly = ICMPPing::probe(literalAddress("127.0.0.1"), QStringLiteral("router.example"), 5, 1, true);
    });
    if (failure)
        GTEST_SKIP() << noNamespace(*failure);
    // ping_group_range closed: the system refuses the socket.
    EXPECT_EQ(refused, ICMPPing::Outcome::failed(EACCES));
    EXPECT_EQ(refusedQuietly, ICMPPing::Outcome::failed(EACCES));
    const QStringList lines = log.lines();
    // Two probes failed alike but only one line was written, so the quiet one logged nothing. The
    // size is asserted because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("socket failed for <host:"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("errno %1").arg(EACCES)));
    // The log shows a "<host:" form in place of the name, so the host that was probed must not be
    // readable in it.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("router.example")));
    // A refused echo socket is expected where the system allows none: information, not an error.
    EXPECT_EQ(log.levels(), QList<QtMsgType>{QtInfoMsg});

    // No route in a namespace that holds only lo: connect fails and nothing is sent anywhere.
    const auto failure2 = TestNet::runInPrivateNetwork({}, [&] {
        unroutable = ICMPPing::probe(literalAddress("192.0.2.1"), QStringLiteral("doc"), 6, 1, true);
    });
    if (failure2)
        GTEST_SKIP() << noNamespace(*failure2);
    EXPECT_EQ(unroutable, ICMPPing::Outcome::failed(ENETUNREACH));
}
