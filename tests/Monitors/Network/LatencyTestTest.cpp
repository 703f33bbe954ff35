/*
 * Checks the arithmetic of a latency test and the burst of probes behind it. Summaries are
 * computed directly from sample lists. The other tests queue answers per host in fake probes, call
 * run() and turn the event loop until a result is stored, then compare the recorded calls with
 * what was expected. The method that the ping cycle has settled on for a target decides whether
 * the burst uses ICMP or TCP.
 */
#include "Monitors/Network/LatencyTest.h"
#include "Monitors/Network/NetworkMonitor.h"

#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestNet::ProbedMonitor;

TEST(LatencyTestTest, Summary)
{
    struct Case
    {
        QList<double> samples;
        std::optional<double> min, average, max, jitter;
    };
    // Jitter is the mean step between neighbouring samples: 10, 20, 15 gives steps of 10 and 5, so
    // 7.5. A single sample has no step and hence no jitter, though its minimum, average and
    // maximum exist.
    const Case cases[] = {
        {{10, 20, 15}, 10, 15, 20, 7.5},
        {{42}, 42, 42, 42, std::nullopt},
        {{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const LatencyTestResult result = latencySummary("192.0.2.1", 20, c.samples, LatencyMethod::icmp);
        EXPECT_EQ(result.sent, 20);
        EXPECT_EQ(result.received, c.samples.size());
        EXPECT_EQ(result.minMs, c.min);
        EXPECT_EQ(result.averageMs, c.average);
        EXPECT_EQ(result.maxMs, c.max);
        EXPECT_EQ(result.jitterMs, c.jitter);
    }
}

TEST(LatencyTestTest, BurstOfEchoesNumberedAfterTheCycles)
{
    ProbedMonitor probed;
    probed.connect();
    NetworkMonitor &monitor = *probed.monitor;
    monitor.pings().setTargets({"192.0.2.1"});
    // Close enough to the top of 16 bits that the burst's numbers wrap around.
    monitor.pings().setSequence(65000);
    // Only four answers are queued for twenty echoes; the echoes beyond them count as sent but not
    // received.
    probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(10), ICMPPing::Outcome::timeout(),
                                                 ICMPPing::Outcome::reply(20), ICMPPing::Outcome::reply(15)});
    // Progress is empty when no test runs; the list records that as -1.
    QList<int> progress;
    QObject::connect(&monitor.latencyTest(), &DetailedLatencyTest::progressChanged,
                     [&] { progress.append(monitor.latencyTest().progress().value_or(-1)); });

    monitor.latencyTest().run(20);
    monitor.latencyTest().run(20); // a second start while running is ignored
    EXPECT_EQ(monitor.latencyTest().progress(), 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.latencyTest().result().has_value(); }));

    EXPECT_FALSE(monitor.latencyTest().progress());
    const QList<TestNet::FakeProbes::EchoCall> echoes = probed.fakes.probes->echoes();
    ASSERT_EQ(echoes.size(), 20);
    // 66001 - 65536 = 465, and nineteen echoes later the last one has 484.
    EXPECT_EQ(echoes.first().sequence, 465); // 65000 + 1000 + 1, wrapped
    EXPECT_EQ(echoes.last().sequence, 484);
    EXPECT_EQ(echoes.first().timeout, 2);
    // Pauses lie between echoes only, so twenty echoes make nineteen.
    EXPECT_EQ(probed.fakes.probes->pauses(), QList<double>(19, 0.2));
    EXPECT_TRUE(probed.fakes.probes->connects().isEmpty()); // no TCP retry in an ICMP test
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), -1);
    // The count reaches 20 before progress is emptied, which is the -1 at the end.
    EXPECT_EQ(progress[progress.size() - 2], 20);

    const LatencyTestResult result = *monitor.latencyTest().result();
    EXPECT_EQ(result.host, QString("192.0.2.1"));
    EXPECT_EQ(result.sent, 20);
    EXPECT_EQ(result.received, 3);
    EXPECT_EQ(result.averageMs, 15);
    // The timeout between 10 and 20 is left out rather than breaking the series: the steps are 10
    // and 5 again.
    EXPECT_EQ(result.jitterMs, 7.5);
    EXPECT_EQ(result.method, LatencyMethod::icmp);
    EXPECT_EQ(result.date, probed.clock.now());
    // The test leaves the ping cycle's state alone.
    EXPECT_EQ(monitor.pings().sequence(), 65000);
    EXPECT_FALSE(monitor.pings().isMeasuring());
    EXPECT_TRUE(monitor.pings().targets()[0].recentResults.isEmpty());
}

TEST(LatencyTestTest, TCPTargetsAndTargetsThatNeverAnswer)
{
    ProbedMonitor probed;
    probed.connect();
    NetworkMonitor &monitor = *probed.monitor;
    monitor.pings().setTargets({"nowhere.invalid"});
    // A name that does not resolve still ends in a result, with nothing received and no echo sent.
    probed.fakes.probes->setUnresolved("nowhere.invalid");
    monitor.latencyTest().run(3);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.latencyTest().result().has_value(); }));
    EXPECT_EQ(monitor.latencyTest().result()->received, 0);
    EXPECT_FALSE(monitor.latencyTest().result()->averageMs);
    EXPECT_TRUE(probed.fakes.probes->echoes().isEmpty());

    // A target measured over TCP is tested over TCP only.
    monitor.pings().setTargets({"192.0.2.7"});
    // One cycle in which the echo times out and the connect succeeds turns the target's method to
    // TCP, the state the second half needs.
    probed.fakes.probes->queueEcho("192.0.2.7", {ICMPPing::Outcome::timeout()});
    probed.fakes.probes->queueConnect("192.0.2.7", {TCPProbe::Outcome::connected(30)});
    monitor.pings().send(1, true);
    ASSERT_TRUE(probed.settle());
    // The router's measurement has to finish too before clearCalls empties the recorded calls.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.routerProber().router()->measuredAt.has_value(); }));
    ASSERT_EQ(monitor.pings().targets()[0].method, LatencyMethod::tcp);
    probed.fakes.probes->clearCalls();
    probed.fakes.probes->queueConnect("192.0.2.7", {TCPProbe::Outcome::connected(30), TCPProbe::Outcome::connected(50)});
    monitor.latencyTest().run(2);
    // The first run has already produced a result, so the wait looks for one measured over TCP
    // instead of for any result.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.latencyTest().result()->method == LatencyMethod::tcp; }))
        << monitor.latencyTest().progress().value_or(-1) << " " << probed.fakes.probes->connects().size();
    // (30 + 50) / 2 = 40.
    EXPECT_EQ(monitor.latencyTest().result()->averageMs, 40);
    EXPECT_EQ(probed.fakes.probes->connects().size(), 2);
    EXPECT_EQ(probed.fakes.probes->connects().first().port, 443);
    EXPECT_TRUE(probed.fakes.probes->echoes().isEmpty());
}

TEST(LatencyTestTest, DoesNothingWhileDisconnectedOrWithoutTargets)
{
    ProbedMonitor probed;
    probed.connect();
    probed.monitor->pings().setTargets({});
    probed.monitor->latencyTest().run(20);
    EXPECT_FALSE(probed.monitor->latencyTest().progress());

    // The target is put back first, so that being disconnected is the only reason left for run()
    // to do nothing.
    probed.monitor->pings().setTargets({"192.0.2.1"});
    probed.report(false);
    probed.monitor->latencyTest().run(20);
    EXPECT_FALSE(probed.monitor->latencyTest().progress());
}
