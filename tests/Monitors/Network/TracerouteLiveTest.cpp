/*
 * Runs real traceroutes through a chain of network namespaces with two routers between source and
 * target, over IPv4 and IPv6. The fixture builds the chain for each test and skips the test where
 * that cannot be done; trace() enters the source namespace, runs the trace there and returns the
 * reported hops, which expectAnswered then checks one at a time. The targets are chosen for how
 * the chain treats them: reached, answered as unreachable, or dropped in silence. The last test
 * needs no chain and checks the failure when ping sockets are not allowed.
 */
#include "Monitors/Network/Traceroute.h"

#include "Monitors/Network/SocketAddress.h"
#include "fakes/Net/NetnsChain.h"
#include "fakes/Net/PrivateNetwork.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using Orlicat::TestNet::NetnsChain;
using Traceroute::Hop;

namespace {

class TracerouteLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on a
        // complete chain.
        if (const auto failure = chain.setUp())
            GTEST_SKIP() << "cannot make the namespace chain: " << failure->toStdString();
    }

    // Traces from the chain's source namespace.
    QList<Hop> trace(const char *target, bool expectedResult = true)
    {
        // The guard has to live until the trace has ended, since a socket belongs to the namespace
        // its thread is in when it is opened.
        const NetnsChain::InSource inside(chain);
        if (inside.failure()) {
            ADD_FAILURE() << inside.failure()->toStdString();
            return {};
        }
        QList<Hop> hops;
        const bool result = Traceroute::run(
            *SocketAddress::fromLiteral(QString::fromLatin1(target)), [] { return false; },
            [&](const Hop &hop) { hops.append(hop); });
        EXPECT_EQ(result, expectedResult) << target;
        return hops;
    }

    static void expectAnswered(const Hop &hop, const char *address)
    {
        EXPECT_EQ(hop.address, QString::fromLatin1(address)) << "hop " << hop.ttl;
        for (const std::optional<double> &time : hop.times) {
            // A missing time ends this helper, not the test that called it; the check also
            // protects the dereference below.
            ASSERT_TRUE(time) << "hop " << hop.ttl;
            EXPECT_GE(*time, 0.0) << "hop " << hop.ttl;
        }
        // Reverse lookups find no names for the chain's addresses.
        EXPECT_NE(hop.name, hop.address) << "hop " << hop.ttl;
    }

    NetnsChain chain;
};

} // namespace

TEST_F(TracerouteLiveTest, ReachesTheTargetAtHopThreeThroughBothRouters)
{
    struct Case
    {
        const char *target;
        const char *router1;
        const char *router2;
    };
    for (const Case &c : { Case { "203.0.113.2", "192.0.2.1", "198.51.100.2" },
                           Case { "2001:db8:3::2", "2001:db8:1::1", "2001:db8:2::2" } }) {
        SCOPED_TRACE(c.target);
        const QList<Hop> hops = trace(c.target);
        // Has to be an ASSERT, as the lines below index three hops.
        ASSERT_EQ(hops.size(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(hops[i].ttl, i + 1);
        expectAnswered(hops[0], c.router1);
        expectAnswered(hops[1], c.router2);
        expectAnswered(hops[2], c.target);
        EXPECT_FALSE(hops[0].reachedTarget);
        EXPECT_FALSE(hops[1].reachedTarget);
        EXPECT_TRUE(hops[2].reachedTarget);
    }
}

TEST_F(TracerouteLiveTest, UnreachableAnswerEndsTheTraceAtTheRouterThatSentIt)
{
    const QList<Hop> hops = trace("198.18.1.1");
    ASSERT_EQ(hops.size(), 2);
    expectAnswered(hops[0], "192.0.2.1");
    expectAnswered(hops[1], "198.51.100.2");
    // The flag is set although the hop's address is the router's and not the target's: it marks
    // the answer that ends the trace.
    EXPECT_TRUE(hops[1].reachedTarget);
}

TEST_F(TracerouteLiveTest, FiveSilentHopsEndTheTraceBehindASilentRouter)
{
    // Router2 drops these probes before it looks at their hop limit.
    const QList<Hop> hops = trace("198.18.0.1");
    // One answering router and the five silent hops, 2 to 6, that make the trace give up.
    ASSERT_EQ(hops.size(), 6);
    expectAnswered(hops[0], "192.0.2.1");
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(hops[i].ttl, i + 1);
        // A silent hop is still reported, with its hop limit but without address or times.
        EXPECT_EQ(hops[i].address, std::nullopt);
        EXPECT_EQ(hops[i].best(), std::nullopt);
        EXPECT_FALSE(hops[i].reachedTarget);
    }
}

TEST(TracerouteNoSocketTest, FailsWithoutSendingWhenDatagramICMPIsClosed)
{
    // Starts as true, so the false expected below can only come from the run itself.
    bool result = true;
    int hops = 0;
    const auto failure = TestNet::runInPrivateNetwork({ .pingAllowed = false }, [&] {
        result = Traceroute::run(*SocketAddress::fromLiteral(QStringLiteral("127.0.0.1")), [] { return false; },
                                 [&](const Hop &) { ++hops; });
    });
    if (failure)
        GTEST_SKIP() << "cannot make a private network: " << failure->toStdString();
    EXPECT_FALSE(result);
    EXPECT_EQ(hops, 0);
}
