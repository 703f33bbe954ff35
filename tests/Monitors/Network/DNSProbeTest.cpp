/*
 * Runs single lookups of DNSProbe against a FakeNameServer that each test sets up on loopback with
 * one chosen behaviour. The outcome shows how a reply, an error or silence is classified, and the
 * server's query count shows what was really sent. An empty optional means that nothing was
 * measured, which is kept apart from noAnswer, where a query got no reply. The last tests need no
 * server: they cover reading the system's configuration, choosing among a connection's servers and
 * rounding the wait.
 */
#include "Monitors/Network/DNSProbe.h"

#include "Monitors/Network/SocketAddress.h"
#include "fakes/Net/FakeNameServer.h"
#include "fakes/Net/Interrupter.h"
#include "fakes/Net/PrivateNetwork.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestNet::FakeNameServer;

TEST(DNSProbe, UniqueNamesAreFreshInvalidNames)
{
    // The 16 random characters and the 8 of ".invalid" make the 24 checked below. The top-level
    // domain .invalid is reserved, so "no such name" is the expected reply from a working
    // resolver.
    const QRegularExpression shape(QStringLiteral("^[a-z0-9]{16}\\.invalid$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString name = DNSProbe::uniqueName();
        EXPECT_EQ(name.size(), 24);
        EXPECT_TRUE(shape.match(name).hasMatch()) << name.toStdString();
        seen.insert(name);
    }
    // A repeated name would leave the set smaller than 200. Names must be fresh because a resolver
    // could answer a repeated one from its cache.
    EXPECT_EQ(seen.size(), 200);
}

TEST(DNSProbe, NoSuchNameIsAnAnswer)
{
    // Both address families are tried, but a machine without an IPv6 loopback still passes on IPv4
    // alone.
    for (const bool ipv6 : { false, true }) {
        if (ipv6 && !TestNet::hasIPv6Loopback())
            continue;
        const FakeNameServer server(FakeNameServer::Behaviour::nameError, ipv6);
        ASSERT_TRUE(server.address());
        const auto outcome = DNSProbe::lookup(DNSProbe::uniqueName(), 2.5, *server.address());
        ASSERT_TRUE(outcome) << "ipv6 " << ipv6;
        EXPECT_EQ(outcome->kind, DNSProbe::Outcome::Kind::answered);
        EXPECT_GE(outcome->milliseconds, 0);
        // One lookup sends one query; asking a second time is up to measureDNS.
        EXPECT_EQ(server.queries(), 1);
    }
}

TEST(DNSProbe, SkipsDatagramsThatAreNotTheAnswer)
{
    // The wait has to go on past a datagram that does not belong to the query, within the same 2.5
    // s, until the real answer is in.
    const FakeNameServer server(FakeNameServer::Behaviour::strayFirst);
    ASSERT_TRUE(server.address());
    const auto outcome = DNSProbe::lookup(DNSProbe::uniqueName(), 2.5, *server.address());
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, DNSProbe::Outcome::Kind::answered);
}

TEST(DNSProbe, SignalsDoNotCutTheWaitShort)
{
    const FakeNameServer server(FakeNameServer::Behaviour::slowNameError);
    ASSERT_TRUE(server.address());
    std::optional<DNSProbe::Outcome> outcome;
    {
        // A signal handled during a blocking wait makes the system call fail with EINTR. The
        // lookup must then wait on for the time that is left; taking the interruption for a
        // time-out would give noAnswer here. The block ends the interrupter before the outcome is
        // checked.
        const TestNet::Interrupter interrupter;
        outcome = DNSProbe::lookup(DNSProbe::uniqueName(), 2.5, *server.address());
    }
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, DNSProbe::Outcome::Kind::answered);
}

TEST(DNSProbe, ASilentServerIsNoAnswer)
{
    const FakeNameServer server(FakeNameServer::Behaviour::silent);
    ASSERT_TRUE(server.address());
    // The whole time-out is spent here, so it is kept short. The single query counted below shows
    // that the silence came after a query had arrived, not from a failure to send.
    EXPECT_EQ(DNSProbe::lookup(DNSProbe::uniqueName(), 0.2, *server.address()), DNSProbe::Outcome::noAnswer());
    EXPECT_EQ(server.queries(), 1);
}

TEST(DNSProbe, NothingListeningIsNoAnswer)
{
    std::optional<SocketAddress> closed;
    {
        // Binding a server and letting it go yields an address on which nothing listens any more.
        // The address is copied out first, as it is needed after the server is gone.
        const FakeNameServer gone(FakeNameServer::Behaviour::silent);
        closed = gone.address();
    }
    ASSERT_TRUE(closed);
    // A closed port may be reported to the sender as an error instead of plain silence. Either way
    // the result must be noAnswer and not an empty optional, because the query could be sent.
    EXPECT_EQ(DNSProbe::lookup(DNSProbe::uniqueName(), 0.5, *closed), DNSProbe::Outcome::noAnswer());
}

TEST(DNSProbe, AnErrorReplyIsAFailureAndAnUnsendableQueryNoMeasurement)
{
    // SERVFAIL or REFUSED to every query: names are not being looked up.
    for (const auto behaviour : {FakeNameServer::Behaviour::serverFailure, FakeNameServer::Behaviour::refused}) {
        const FakeNameServer failing(behaviour);
        ASSERT_TRUE(failing.address());
        EXPECT_EQ(DNSProbe::lookup(DNSProbe::uniqueName(), 2.5, *failing.address()), DNSProbe::Outcome::failedReply());
        EXPECT_EQ(failing.queries(), 1);
    }

    // This server would answer any query with a failure, so a name that slipped through would show
    // up both as failedReply and in the query count.
    const FakeNameServer server(FakeNameServer::Behaviour::serverFailure);
    ASSERT_TRUE(server.address());

    // A DNS label holds at most 63 bytes, so 64 is one too many; "a..invalid" has an empty label
    // in the middle. A null name is refused as well and not read as the root, which is asked for
    // by DNSProbe::rootName.
    const QString longLabel = QString(64, u'a') + QStringLiteral(".invalid");
    for (const QString &name : { longLabel, QStringLiteral("a..invalid"), QString() })
        EXPECT_FALSE(DNSProbe::lookup(name, 2.5, *server.address())) << name.toStdString();
    EXPECT_EQ(server.queries(), 0);
}

// "No such name" answers a made-up name, but for the root, which every resolver
// knows, it is a failed lookup: the server denies every name.
TEST(DNSProbe, NoSuchNameForTheRootIsAFailure)
{
    const QString root = QString::fromLatin1(DNSProbe::rootName);
    const FakeNameServer working(FakeNameServer::Behaviour::nameError);
    const FakeNameServer denying(FakeNameServer::Behaviour::deniesAll);
    ASSERT_TRUE(working.address() && denying.address());
    // A missing outcome is turned into noAnswer so that its kind can be read; the comparison then
    // fails without an empty optional being dereferenced.
    EXPECT_EQ(DNSProbe::lookup(root, 2.5, *working.address()).value_or(DNSProbe::Outcome::noAnswer()).kind,
              DNSProbe::Outcome::Kind::answered);
    // For a made-up name the denying server looks just like the working one, so it takes the root
    // lookup to tell them apart.
    EXPECT_EQ(DNSProbe::lookup(DNSProbe::uniqueName(), 2.5, *denying.address()).value_or(DNSProbe::Outcome::noAnswer()).kind,
              DNSProbe::Outcome::Kind::answered);
    EXPECT_EQ(DNSProbe::lookup(root, 2.5, *denying.address()), DNSProbe::Outcome::failedReply());
    // One query to the working server and two to the denying one.
    EXPECT_EQ(working.queries() + denying.queries(), 3);
}

TEST(DNSProbe, TheSystemResolversServerIsRead)
{
    // Only reads the configuration; nothing is sent.
    if (!QFile::exists(QStringLiteral("/etc/resolv.conf")))
        GTEST_SKIP() << "no /etc/resolv.conf";
    // The address depends on the machine, so the test asks just for some server on the standard
    // DNS port.
    const auto server = DNSProbe::systemNameServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->port(), 53);
}

TEST(DNSProbe, AsksTheLinksOwnServerNeverResolvedsStub)
{
    const struct
    {
        QStringList servers;
        // The address expected from the list, or no value when no entry in it can be used.
        std::optional<QString> chosen;
    } cases[] = {
        {{"192.0.2.1", "192.0.2.2"}, "192.0.2.1"},
        // systemd-resolved's listeners answer reserved names themselves.
        {{"127.0.0.53", "192.0.2.1"}, "192.0.2.1"},
        {{"127.0.0.54", "2001:db8::1"}, "2001:db8::1"},
        {{"127.0.0.53"}, std::nullopt},
        // A local forwarder of the user's own is the server the system uses.
        {{"127.0.0.1"}, "127.0.0.1"},
        // Link-local servers cannot be reached without their interface; names are no servers.
        {{"fe80::1", "dns.example", "192.0.2.9"}, "192.0.2.9"},
        {{"fe80::1%eth0"}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto server = DNSProbe::nameServer(c.servers);
        EXPECT_EQ(server ? std::optional(server->addressText()) : std::nullopt, c.chosen)
            << c.servers.join(',').toStdString();
        if (server) {
            EXPECT_EQ(server->port(), 53);
        }
    }
}

TEST(DNSProbe, PollsAtLeastOneMillisecond)
{
    const struct
    {
        std::int64_t remainingNanoseconds;
        // The expected values are the whole milliseconds plus one: 1'999'999 ns is 1 + 1 = 2, and
        // 2'500'000'000 ns is 2500 + 1 = 2501. A wait rounded down to 0 would return at once and
        // make the caller spin until the deadline.
        int milliseconds;
    } cases[] = { { 400'000, 1 }, { 0, 1 }, { 1'999'999, 2 }, { 2'500'000'000, 2501 } };
    for (const auto &c : cases)
        EXPECT_EQ(DNSProbe::pollMilliseconds(c.remainingNanoseconds), c.milliseconds) << c.remainingNanoseconds;
}
