#include "Monitors/Network/NetworkMonitor.h"

#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Orlicat;
using TestNet::ProbedMonitor;
using TestNet::TestNetwork;

namespace {

const QDateTime probeStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Starts one probe and waits until its outcome is applied.
bool probeOnce(ProbedMonitor &probed, std::uint16_t sequence = 1)
{
    const qsizetype before = probed.fakes.probes->echoes().size();
    probed.monitor->routerProber().probe(sequence);
    if (!probed.monitor->routerProber().router())
        return true;
    return TestSupport::spinUntil([&] { return probed.fakes.probes->echoes().size() > before; })
        && TestSupport::spinUntil([&] { return probed.monitor->routerProber().router()->measuredAt == probed.clock.now(); });
}

} // namespace

TEST(RouterProbeTest, RecordsRepliesLossesAndRefusals)
{
    RouterProbe router;
    router.address = "192.168.1.1";
    router.record(ICMPPing::Outcome::reply(2.5), probeStart);
    EXPECT_EQ(router.latencyMs, 2.5);
    EXPECT_TRUE(router.hasAnswered);
    EXPECT_EQ(router.history.samples().size(), 1);

    // Time-outs, unreachable and unresolved are losses; the router did answer once.
    router.record(ICMPPing::Outcome::timeout(), probeStart.addSecs(1));
    router.record(ICMPPing::Outcome::failed(EHOSTUNREACH), probeStart.addSecs(2));
    router.record(ICMPPing::Outcome::unresolved(), probeStart.addSecs(3));
    EXPECT_EQ(router.lostPings(), 3);
    EXPECT_FALSE(router.latencyMs);
    EXPECT_FALSE(router.isBlocked);
    EXPECT_TRUE(router.hasAnswered);
    EXPECT_EQ(router.measuredAt, probeStart.addSecs(3));

    // A refusal by the system marks it blocked and counts nothing; the next reply clears it.
    const QList<bool> before = router.recentResults;
    router.record(ICMPPing::Outcome::failed(EPERM), probeStart.addSecs(4));
    EXPECT_TRUE(router.isBlocked);
    EXPECT_EQ(router.recentResults, before);
    router.record(ICMPPing::Outcome::failed(EACCES), probeStart.addSecs(5));
    EXPECT_EQ(router.recentResults, before);
    router.record(ICMPPing::Outcome::reply(3), probeStart.addSecs(6));
    EXPECT_FALSE(router.isBlocked);

    for (int i = 0; i < 30; ++i)
        router.record(ICMPPing::Outcome::timeout(), probeStart.addMSecs(10'000 + i * 200));
    EXPECT_EQ(router.recentResults.size(), 20);
}

TEST(RouterProbeTest, ProbesTheIPv4GatewayWithItsOwnSequence)
{
    ProbedMonitor probed;
    probed.connect();
    probed.fakes.probes->queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1.5)});
    ASSERT_TRUE(probeOnce(probed, 5));
    const auto echo = probed.fakes.probes->echoes().last();
    EXPECT_EQ(echo.address, QString("192.168.1.1"));
    EXPECT_EQ(echo.sequence, 20005);
    EXPECT_EQ(echo.timeout, 1);
    EXPECT_FALSE(echo.quiet);
    ASSERT_TRUE(probed.monitor->routerProber().router());
    EXPECT_EQ(probed.monitor->routerProber().router()->latencyMs, 1.5);

    // While blocked, the next probe is quiet.
    probed.fakes.probes->queueEcho("192.168.1.1", {ICMPPing::Outcome::failed(EPERM)});
    probed.clock.advance(1);
    ASSERT_TRUE(probeOnce(probed));
    EXPECT_TRUE(probed.monitor->routerProber().router()->isBlocked);
    probed.clock.advance(1);
    ASSERT_TRUE(probeOnce(probed));
    EXPECT_TRUE(probed.fakes.probes->echoes().last().quiet);

    // A new gateway starts a fresh record.
    probed.connect(TestNetwork{.gateway = QString("192.168.1.254")});
    probed.clock.advance(1);
    ASSERT_TRUE(probeOnce(probed));
    EXPECT_EQ(probed.monitor->routerProber().router()->address, QString("192.168.1.254"));
    EXPECT_EQ(probed.monitor->routerProber().router()->history.samples().size(), 0);
    EXPECT_FALSE(probed.monitor->routerProber().router()->hasAnswered);
}

// No gateway, one that is no address, or a link-local one without its interface: nothing to ask.
TEST(RouterProbeTest, NoRecordWithoutAGatewayItCanReach)
{
    for (const std::optional<QString> &gateway :
         {std::optional<QString>(), std::optional<QString>("fe80::1"), std::optional<QString>("not an address")}) {
        ProbedMonitor probed;
        probed.connect();
        ASSERT_TRUE(probeOnce(probed));
        ASSERT_TRUE(probed.monitor->routerProber().router());
        probed.connect(TestNetwork{.gateway = gateway});
        probed.monitor->routerProber().probe(2);
        EXPECT_FALSE(probed.monitor->routerProber().router()) << gateway.value_or("none").toStdString();
    }
}

TEST(RouterProbeTest, AnOutcomeForAReplacedRecordIsDropped)
{
    ProbedMonitor probed;
    probed.connect();
    probed.fakes.probes->queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1), ICMPPing::Outcome::timeout()});
    probed.monitor->routerProber().probe(1);
    // The path changes before the outcome is applied: the record is gone.
    probed.report(true, "eth1");
    EXPECT_FALSE(probed.monitor->routerProber().router());
    // Its outcome comes back to no record and is dropped. (Probes run side by
    // side, so a later one could otherwise take the queued reply first.)
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !probed.monitor->routerProber().isProbing(); }));
    // Back on the old gateway, a new record starts from the next probe alone.
    probed.connect();
    probed.monitor->routerProber().probe(2);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.fakes.probes->echoes().size() >= 2; }));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.monitor->routerProber().router()->measuredAt.has_value(); }));
    EXPECT_EQ(probed.monitor->routerProber().router()->recentResults, QList<bool>{false});
    EXPECT_FALSE(probed.monitor->routerProber().router()->hasAnswered);
}
