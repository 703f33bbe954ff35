#include "Alerts/TransitionDetector.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"
#include "Settings/SettingsDefault.h"

#include "fakes/Alerts/EngineFixture.h"
#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <random>

using namespace Orlicat;
using TestNet::ProbedMonitor;

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

ProbeOutcome answered(double ms, LatencyMethod method = LatencyMethod::icmp, std::optional<bool> icmp = true)
{
    return ProbeOutcome{ms, method, icmp, false, false};
}
ProbeOutcome lost(std::optional<bool> icmp = false)
{
    return ProbeOutcome{std::nullopt, LatencyMethod::icmp, icmp, false, false};
}
ProbeOutcome blocked()
{
    return ProbeOutcome{std::nullopt, LatencyMethod::icmp, false, false, true};
}
ProbeOutcome unresolved()
{
    return ProbeOutcome{std::nullopt, LatencyMethod::icmp, std::nullopt, true, false};
}

TimeSeries series(QList<std::pair<double, int>> valuesAndSecondsAgo)
{
    TimeSeries history;
    for (const auto &[value, secondsAgo] : valuesAndSecondsAgo)
        history.append(value, start.addSecs(-secondsAgo));
    return history;
}

} // namespace

TEST(PingTargetTest, RecordsOutcomesIntoLossMethodAndMisses)
{
    PingTarget target("192.0.2.1");
    // A TCP answer after a failed echo: measured over TCP, one ICMP miss.
    target.record(answered(30, LatencyMethod::tcp, false), start);
    EXPECT_EQ(target.latencyMs, 30);
    EXPECT_EQ(target.method, LatencyMethod::tcp);
    EXPECT_EQ(target.icmpMisses, 1);
    EXPECT_EQ(target.lastICMPAttempt, start);
    EXPECT_EQ(target.history.samples().size(), 1);
    EXPECT_EQ(target.lossPercent, 0);
    EXPECT_EQ(target.latencyText(), QString("30 ms over TCP"));

    // A TCP-only cycle leaves the echo bookkeeping alone.
    target.record(answered(31, LatencyMethod::tcp, std::nullopt), start.addSecs(5));
    EXPECT_EQ(target.icmpMisses, 1);
    EXPECT_EQ(target.lastICMPAttempt, start);

    // A refusal shows no latency and leaves the loss figures as they were.
    target.record(blocked(), start.addSecs(10));
    EXPECT_TRUE(target.isBlocked);
    EXPECT_FALSE(target.latencyMs);
    EXPECT_FALSE(target.latencyText());
    EXPECT_EQ(target.recentResults, (QList<bool>{true, true}));
    EXPECT_EQ(target.lossPercent, 0);
    EXPECT_EQ(target.method, LatencyMethod::tcp);

    // An unresolved name is a loss.
    target.record(unresolved(), start.addSecs(15));
    EXPECT_TRUE(target.isUnresolved);
    EXPECT_FALSE(target.isBlocked);
    EXPECT_EQ(target.recentResults.last(), false);
    EXPECT_NEAR(*target.lossPercent, 100.0 / 3.0, 1e-9);

    // An echo reply clears the misses and goes back to ICMP.
    target.record(answered(12.4), start.addSecs(20));
    EXPECT_EQ(target.icmpMisses, 0);
    EXPECT_EQ(target.method, LatencyMethod::icmp);
    EXPECT_EQ(target.latencyText(), QString("12 ms"));
}

TEST(PingTargetTest, LatencyTextIsReadInTheUsersLanguage)
{
    PingTarget target("192.0.2.1");
    target.record(answered(1234.4, LatencyMethod::tcp, false), start);
    const TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
    EXPECT_EQ(target.latencyText(), QString("1.234 ms via TCP"));
}

TEST(PingTargetTest, KeepsTheLastTwentyResults)
{
    PingTarget target("192.0.2.1");
    // 25 cycles half a second apart: the first five lost, then five losses among the last twenty.
    for (int i = 0; i < 25; ++i)
        target.record(i < 5 || i % 4 == 0 ? lost() : answered(10), start.addMSecs(i * 500));
    EXPECT_EQ(target.recentResults.size(), 20);
    EXPECT_EQ(target.lostPings(), 5);
    EXPECT_EQ(target.lossPercent, 25);
    EXPECT_EQ(target.icmpMisses, 1); // the last cycle missed
}

// The window holds the rounds of the last 15 s, and at a long interval those
// of its last twelve intervals, so that loss is judged over at least twelve
// rounds at every interval the settings offer (a window of 15 s held three at
// 5-s pings and one at 15 s and beyond); it ages between rounds, and the tagged
// trail keeps the rounds it dropped.
TEST(PingTargetTest, TheWindowHoldsTwelveRoundsAtEveryInterval)
{
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        SCOPED_TRACE(interval);
        PingTarget target("192.0.2.1");
        RouterProbe router;
        target.windowSeconds = PingTarget::windowSpan(interval);
        router.windowSeconds = target.windowSeconds;
        constexpr int rounds = 30;
        const auto at = [&](double seconds) { return start.addMSecs(qint64(seconds * 1000)); };
        for (int i = 0; i < rounds; ++i) {
            target.record(i % 3 == 0 ? lost() : answered(10), at(i * interval), true, std::uint16_t(i));
            router.record(ICMPPing::Outcome::timeout(), at(i * interval), std::uint16_t(i));
        }
        const qsizetype held = std::min<qsizetype>(20, qsizetype(target.windowSeconds / interval) + 1);
        EXPECT_GE(held, PingTarget::lossWindowRounds);
        EXPECT_EQ(target.recentResults.size(), held);
        EXPECT_EQ(router.recentResults.size(), held);
        EXPECT_EQ(target.trail.rounds().size(), rounds);
        const double last = (rounds - 1) * interval;
        target.ageWindow(at(last + target.windowSeconds - 0.5));
        EXPECT_EQ(target.recentResults.size(), 1);
        target.ageWindow(at(last + target.windowSeconds + 0.5));
        router.ageWindow(at(last + target.windowSeconds + 0.5));
        EXPECT_TRUE(target.recentResults.isEmpty());
        EXPECT_TRUE(router.recentResults.isEmpty());
        EXPECT_EQ(target.lossPercent, 0);
    }
}

TEST(PingTargetTest, JitterAndTypicalLatency)
{
    struct JitterCase
    {
        QList<double> latencies;
        std::optional<double> expected;
    };
    const JitterCase jitter[] = {
        {{}, std::nullopt},
        {{10}, std::nullopt},
        {{10, 14, 12}, 3},
        // Only the last ten samples count: the jump from 500 drops out.
        {{500, 10, 20, 10, 20, 10, 20, 10, 20, 10, 20}, 10},
    };
    for (const JitterCase &c : jitter) {
        PingTarget target("192.0.2.1");
        for (const double latency : c.latencies)
            target.history.append(latency, start);
        EXPECT_EQ(target.jitterMs(), c.expected) << c.latencies.size() << " samples";
    }

    struct TypicalCase
    {
        const char *name;
        TimeSeries history;
        std::optional<double> expected;
    };
    const TypicalCase typical[] = {
        {"empty", series({}), std::nullopt},
        {"last five", series({{1000, 50}, {10, 40}, {20, 30}, {30, 20}, {40, 10}, {50, 0}}), 30},
        {"old samples ignored", series({{999, 121}, {10, 120}, {20, 0}}), 15},
        {"all old", series({{10, 300}, {20, 200}}), std::nullopt},
        // Position decides: an old sample among the last five is dropped, not replaced by an earlier one.
        {"by position", series({{7, 5}, {8, 5}, {500, 500}, {10, 4}, {20, 3}, {30, 2}, {40, 1}}), 25},
    };
    for (const TypicalCase &c : typical)
        EXPECT_EQ(PingTarget::typical(c.history, start), c.expected) << c.name;
}

// `silent` rounds in a row with nothing heard, `seconds` apart.
PingTarget silentFor(int silent, double seconds = 1, int answeredBefore = 0)
{
    PingTarget target("192.0.2.1");
    QDateTime at = start;
    for (int i = 0; i < answeredBefore; ++i, at = at.addMSecs(qint64(seconds * 1000)))
        target.record(answered(10), at);
    for (int i = 0; i < silent; ++i, at = at.addMSecs(qint64(seconds * 1000)))
        target.record(lost(), at);
    return target;
}

TEST(PingTargetTest, AllDownNeedsEveryMeasuredTargetSilentLongEnough)
{
    const PingTarget fresh("192.0.2.9");
    // An echo lost while TCP still answered: heard, so not silent.
    PingTarget heardOverTCP = silentFor(5, 1, 3);
    ProbeOutcome tcpOnly = lost();
    tcpOnly.heard = true;
    heardOverTCP.record(tcpOnly, start.addSecs(9));
    struct Case
    {
        const char *name;
        QList<PingTarget> targets;
        bool expected;
    };
    const Case cases[] = {
        {"no targets", {}, false},
        {"no results anywhere", {fresh}, false},
        {"three rounds at one second", {silentFor(3)}, false},
        {"five rounds at one second", {silentFor(5, 1, 17)}, false},
        {"six rounds at one second", {silentFor(6, 1, 17)}, true},
        {"three rounds over ten seconds at five", {silentFor(3, 5, 4)}, true},
        {"two rounds at five seconds", {silentFor(2, 5, 4)}, false},
        {"a target without results does not count", {silentFor(6), fresh}, true},
        {"one target still answering", {silentFor(6), silentFor(1, 1, 5)}, false},
        {"TCP heard the target", {heardOverTCP}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PingRounds::allDown(c.targets), c.expected) << c.name;
}

namespace {

// One target's rounds over a line that loses each packet with `loss`, and
// everything from `outageAt` on, as the monitor probes and records them: each
// round ends after its time-outs and is applied in order. The seconds after which the
// target first counted as down; none if never.
std::optional<double> firstDown(double interval, double seconds, double loss, unsigned seed,
                                std::optional<double> outageAt = std::nullopt)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> draw(0, 1);
    PingTarget target("192.0.2.1");
    double applied = 0;
    for (double sent = 0; sent < seconds; sent += interval) {
        const bool out = outageAt && sent >= *outageAt;
        const QList<LatencyMethod> plan = PingRounds::probePlan(target, start.addMSecs(qint64(sent * 1000)));
        ProbeOutcome outcome = lost();
        double took = target.icmpMisses > 0 ? 1 : 2; // the echo's time-out
        if (!out && draw(random) >= loss) {
            outcome = answered(20);
            took = 0.02;
        } else {
            // TCP where planned, then one more echo at a short interval, and from
            // 3-s rounds on a second ask by TCP and echo.
            const int tries = (plan.contains(LatencyMethod::tcp) ? 1 : 0)
                + (interval >= 3 ? (plan.contains(LatencyMethod::tcp) ? 1 : 2) : 1);
            for (int i = 0; i < tries && !outcome.heard; ++i) {
                took += 1;
                outcome.heard = !out && draw(random) >= loss;
            }
        }
        applied = std::max(applied, sent + took);
        target.record(outcome, start.addMSecs(qint64(applied * 1000)));
        if (PingRounds::allDown({target}))
            return applied - outageAt.value_or(0);
    }
    return std::nullopt;
}

} // namespace

// Random loss of a third never reads as an outage in ten minutes, at the
// shortest interval or a long one, nor 40 % at the shortest (where six lost
// echoes in a row come every few minutes), while a real outage is named within
// ten seconds at 1-s rounds and twenty at 5-s rounds (the heartbeat that shows it
// adds up to a second).
TEST(PingTargetTest, RandomLossIsNoOutageAndARealOneIsNamedInTime)
{
    for (unsigned seed = 1; seed <= 64; ++seed) {
        EXPECT_EQ(firstDown(1, 600, 0.3, seed), std::nullopt) << "30 % at 1 s, seed " << seed;
        EXPECT_EQ(firstDown(1, 600, 0.4, seed), std::nullopt) << "40 % at 1 s, seed " << seed;
    }
    for (unsigned seed = 1; seed <= 8; ++seed)
        EXPECT_EQ(firstDown(5, 600, 0.3, seed), std::nullopt) << "30 % at 5 s, seed " << seed;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const double offset = seed * 0.6; // where in the interval the line goes
        const std::optional<double> fast = firstDown(1, 120, 0, seed, 30 + offset / 5);
        ASSERT_TRUE(fast);
        EXPECT_LE(*fast, 9.0) << "1 s, seed " << seed;
        const std::optional<double> slow = firstDown(5, 200, 0, seed, 60 + offset);
        ASSERT_TRUE(slow);
        EXPECT_LE(*slow, 19.0) << "5 s, seed " << seed;
    }
}

TEST(PingCycleTest, SetTargetsKeepsTheStateOfHostsThatStay)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    int changes = 0;
    QObject::connect(&monitor.pings(), &PingRounds::targetsChanged, [&] { ++changes; });

    monitor.pings().setTargets({"192.0.2.1", "192.0.2.2"});
    EXPECT_EQ(changes, 1);
    probed.connect();
    probed.fakes.probes->queueEcho("192.0.2.2", {ICMPPing::Outcome::reply(9)});
    monitor.pings().send(1, false);
    ASSERT_TRUE(probed.settle());
    ASSERT_EQ(monitor.pings().targets()[1].latencyMs, 9);

    changes = 0;
    monitor.pings().setTargets({"192.0.2.1", "192.0.2.2"});
    EXPECT_EQ(changes, 0);

    monitor.pings().setTargets({"192.0.2.2", "192.0.2.3"});
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(monitor.pings().targets().size(), 2);
    EXPECT_EQ(monitor.pings().targets()[0].host, QString("192.0.2.2"));
    EXPECT_EQ(monitor.pings().targets()[0].history.samples().size(), 1);
    EXPECT_EQ(monitor.pings().targets()[1].host, QString("192.0.2.3"));
    EXPECT_TRUE(monitor.pings().targets()[1].recentResults.isEmpty());

    // Same hosts, other order: reordered with their state.
    monitor.pings().setTargets({"192.0.2.3", "192.0.2.2"});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(monitor.pings().targets()[1].latencyMs, 9);
}

TEST(PingCycleTest, ARunProbesEveryTargetAndPublishesTheResults)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    TestNet::FakeProbes &probes = *probed.fakes.probes;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1", "nowhere.invalid", "192.0.2.3"});
    probes.setUnresolved("nowhere.invalid");
    probes.queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(15)});
    probes.queueConnect("192.0.2.3", {TCPProbe::Outcome::connected(40)});
    int measured = 0;
    QObject::connect(&monitor.pings(), &PingRounds::lastMeasuredAtChanged, [&] { ++measured; });

    monitor.pings().send(1, false);
    EXPECT_TRUE(monitor.pings().isMeasuring());
    ASSERT_TRUE(probed.settle());

    EXPECT_EQ(monitor.pings().lastMeasuredAt(), probed.clock.now());
    EXPECT_EQ(measured, 1);
    const QList<PingTarget> &targets = monitor.pings().targets();
    EXPECT_EQ(targets[0].latencyMs, 15);
    EXPECT_TRUE(targets[1].isUnresolved);
    EXPECT_EQ(targets[1].lossPercent, 100);
    EXPECT_EQ(targets[2].latencyMs, 40);
    EXPECT_EQ(targets[2].method, LatencyMethod::tcp);
    EXPECT_EQ(targets[2].icmpMisses, 1);
    // One cycle: one echo per resolved target and one to the router.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probes.echoes().size() == 3; }));
    for (const auto &echo : probes.echoes())
        EXPECT_EQ(echo.sequence, echo.address == "192.168.1.1" ? 20001 : 1) << echo.address.toStdString();
    EXPECT_EQ(monitor.pings().sequence(), 1);
}

TEST(PingCycleTest, RequestedRunsMeasureThreeCyclesAndGoAheadDuringASpeedTest)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect(TestNet::TestNetwork{.gateway = std::nullopt});
    monitor.pings().setTargets({"192.0.2.1"});
    probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(10), ICMPPing::Outcome::reply(20),
                                                 ICMPPing::Outcome::reply(30)});
    probed.speedTestIdle = false;

    monitor.pings().send(1, false);
    EXPECT_FALSE(monitor.pings().isMeasuring()); // automatic pings wait for the speed test

    monitor.pings().send(3, true);
    ASSERT_TRUE(probed.settle());
    const QList<TestNet::FakeProbes::EchoCall> echoes = probed.fakes.probes->echoes();
    ASSERT_EQ(echoes.size(), 3);
    EXPECT_EQ(echoes[2].sequence, 3);
    EXPECT_EQ(monitor.pings().targets()[0].recentResults.size(), 3);
    EXPECT_EQ(monitor.pings().targets()[0].jitterMs(), 10);
}

TEST(PingCycleTest, NoRunWhileDisconnectedAndARunStopsWhenTheConnectionDrops)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});
    probed.report(false);
    monitor.pings().send(3, true);
    EXPECT_FALSE(monitor.pings().isMeasuring());

    probed.report(true);
    monitor.pings().send(3, true);
    probed.report(false); // before the first cycle's results arrive
    ASSERT_TRUE(probed.settle());
    EXPECT_EQ(monitor.pings().targets()[0].recentResults.size(), 1);
}

TEST(PingCycleTest, SequenceWrapsAndTheRouterAndTestEchoesAreNumberedApart)
{
    struct Case
    {
        std::uint16_t before;
        std::uint16_t cycle;
        std::uint16_t router;
    };
    const Case cases[] = {{4, 5, 20005}, {49999, 50000, 4464}, {65535, 0, 20000}};
    for (const Case &c : cases) {
        ProbedMonitor probed;
        probed.connect();
        probed.monitor->pings().setTargets({"192.0.2.1"});
        probed.monitor->pings().setSequence(c.before);
        probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(5)});
        probed.monitor->pings().send(1, false);
        ASSERT_TRUE(probed.settle());
        ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.fakes.probes->echoes().size() == 2; }));
        QList<std::uint16_t> sequences;
        for (const auto &echo : probed.fakes.probes->echoes())
            sequences.append(echo.sequence);
        std::sort(sequences.begin(), sequences.end());
        QList<std::uint16_t> expected{c.cycle, c.router};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sequences, expected) << c.before;
        EXPECT_EQ(probed.monitor->pings().sequence(), c.cycle);
    }
}

TEST(PingCycleTest, ResultsExpireOnlyWithoutAutomaticPings)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});
    probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(10)});
    probed.fakes.probes->queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1)});
    probed.fakes.probes->queueLookups({DNSProbe::Outcome::answered(20)});
    monitor.pings().send(1, true);
    ASSERT_TRUE(probed.settle());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.dnsChecker().dns() && monitor.routerProber().router()->measuredAt; }));

    // Automatic pings keep results fresh.
    monitor.pingSchedule().setConfiguredInterval(30);
    probed.clock.advance(500);
    monitor.pings().expireStaleResults();
    EXPECT_TRUE(monitor.pings().lastMeasuredAt());

    // Without them, results older than 120 s go.
    monitor.pingSchedule().setConfiguredInterval(0);
    probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(10)});
    probed.fakes.probes->queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1)});
    probed.fakes.probes->queueLookups({DNSProbe::Outcome::answered(20)});
    monitor.pings().send(1, true);
    ASSERT_TRUE(probed.settle());
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return monitor.routerProber().router()->measuredAt == probed.clock.now() && monitor.dnsChecker().dns()
            && monitor.dnsChecker().dns()->measuredAt == probed.clock.now();
    }));
    probed.clock.advance(120);
    monitor.pings().expireStaleResults();
    EXPECT_TRUE(monitor.pings().lastMeasuredAt());

    probed.clock.advance(1);
    monitor.pings().expireStaleResults();
    EXPECT_FALSE(monitor.pings().lastMeasuredAt());
    const PingTarget &target = monitor.pings().targets()[0];
    EXPECT_FALSE(target.latencyMs);
    EXPECT_FALSE(target.lossPercent);
    EXPECT_TRUE(target.recentResults.isEmpty());
    EXPECT_EQ(target.history.samples().size(), 2); // the history stays
    ASSERT_TRUE(monitor.routerProber().router());
    EXPECT_EQ(monitor.routerProber().router()->address, QString("192.168.1.1"));
    EXPECT_TRUE(monitor.routerProber().router()->hasAnswered);
    EXPECT_FALSE(monitor.routerProber().router()->measuredAt);
    EXPECT_TRUE(monitor.routerProber().router()->history.isEmpty());
    EXPECT_FALSE(monitor.dnsChecker().dns());
}

// A round is lost when the echo of a target that answers echoes went unanswered,
// even though TCP connected afterwards; behind an echo filter TCP alone counts.
TEST(PingTargetTest, AnUnansweredEchoIsALostRoundForATargetThatAnswersEchoes)
{
    struct Case
    {
        const char *name;
        QList<ProbeOutcome> rounds;
        QList<bool> results;
        bool answersICMP;
    };
    const ProbeOutcome echo = answered(15);
    const ProbeOutcome tcpAfterLostEcho = answered(16, LatencyMethod::tcp, false);
    const ProbeOutcome tcpOnly = answered(16, LatencyMethod::tcp, std::nullopt);
    const Case cases[] = {
        {"echoes answered, then one lost and TCP connected", {echo, tcpAfterLostEcho, echo}, {true, false, true}, true},
        {"echoes filtered from the start", {tcpAfterLostEcho, tcpOnly, tcpAfterLostEcho}, {true, true, true}, false},
        // Eight live rounds without an echo: echoes are filtered now, TCP alone counts again.
        {"echoes filtered later",
         QList<ProbeOutcome>{echo} + QList<ProbeOutcome>(9, tcpAfterLostEcho),
         QList<bool>{true} + QList<bool>(8, false) + QList<bool>{true},
         false},
        // An outage (nothing answers) says nothing against echoes.
        {"outage, then back over TCP first", {echo, lost(), lost(), lost(), tcpAfterLostEcho, echo},
         {true, false, false, false, false, true}, true},
    };
    for (const Case &c : cases) {
        PingTarget target("192.0.2.1");
        for (int i = 0; i < c.rounds.size(); ++i)
            target.record(c.rounds[i], start.addSecs(i));
        EXPECT_EQ(target.recentResults, c.results) << c.name;
        EXPECT_EQ(target.answersICMP, c.answersICMP) << c.name;
    }
}

// The judged latency is the median of the last three rounds with one (the
// lower of two): one late or quick packet never moves it, a lost round is
// passed over, and a single round is too little to judge.
TEST(PingTargetTest, TheJudgedLatencyIsTheMedianOfTheLastThreeRoundsWithOne)
{
    PingTarget target("192.0.2.1");
    EXPECT_EQ(target.judgedLatencyMs(), std::nullopt);
    const QList<std::pair<ProbeOutcome, std::optional<double>>> rounds = {
        {answered(300), std::nullopt}, {lost(), std::nullopt}, {answered(20), 20}, {answered(25), 25},
        {answered(400), 25},           {lost(), 25},           {answered(22), 25}, {answered(500), 400},
        {answered(600), 500},          {answered(21), 500},    {answered(23), 23},
    };
    for (int i = 0; i < rounds.size(); ++i) {
        target.record(rounds[i].first, start.addSecs(i));
        EXPECT_EQ(target.judgedLatencyMs(), rounds[i].second) << "round " << i;
    }
    // After an outage the line is judged afresh.
    target.restartWindow();
    EXPECT_EQ(target.judgedLatencyMs(), std::nullopt);
}

// Between rounds the windows age on the clock, the router's too: at 5-s pings
// the lost rounds of a fault leave the window when they grow older than its
// span, not only when a later round is recorded (a round waiting out its
// time-outs on a loaded machine held them past the end).
TEST(PingCycleTest, TheWindowsAgeBetweenRoundsAtFiveSecondPings)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    TestNet::FakeProbes &probes = *probed.fakes.probes;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});
    monitor.pingSchedule().setConfiguredInterval(5);
    const double span = PingTarget::windowSpan(5);
    const auto round = [&](bool answers) {
        if (answers) {
            probes.queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(12)});
            probes.queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1)});
        }
        monitor.pings().send(1, false);
        const bool settled = probed.settle();
        probed.clock.advance(5);
        return settled;
    };
    // Two lost rounds, then four answered ones.
    for (const bool answers : {false, false, true, true, true, true})
        ASSERT_TRUE(round(answers));
    const PingTarget &target = monitor.pings().targets().first();
    ASSERT_EQ(target.lostPings(), 2);
    ASSERT_TRUE(monitor.routerProber().router());
    ASSERT_EQ(monitor.routerProber().router()->lostPings(), 2);

    // No round comes (the clock reads 30 s): the lost rounds, at 0 and 5 s, grow older than the span, and go.
    probed.clock.advance(5 + span + 1 - 30);
    monitor.pings().expireStaleResults();
    EXPECT_EQ(target.lostPings(), 0);
    EXPECT_EQ(target.lossPercent, 0);
    EXPECT_EQ(target.recentResults.size(), 4);
    EXPECT_EQ(monitor.routerProber().router()->lostPings(), 0);
}

// When the outage ends, its rounds no longer count: loss and level start
// afresh from the round that was answered, the router's losses too.
TEST(PingCycleTest, TheLossWindowStartsAfreshWhenTheLineComesBack)
{
    ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    TestNet::FakeProbes &probes = *probed.fakes.probes;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});
    const auto round = [&](bool answers) {
        if (answers) {
            probes.queueEcho("192.0.2.1", {ICMPPing::Outcome::reply(12)});
            probes.queueEcho("192.168.1.1", {ICMPPing::Outcome::reply(1)});
        }
        monitor.pings().send(1, false);
        return probed.settle();
    };
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(round(true));
    for (int i = 0; i < PingTarget::downRounds; ++i)
        ASSERT_TRUE(round(false));
    ASSERT_TRUE(PingRounds::allDown(monitor.pings().targets()));
    ASSERT_TRUE(round(true));

    const PingTarget &target = monitor.pings().targets().first();
    EXPECT_FALSE(PingRounds::allDown(monitor.pings().targets()));
    EXPECT_EQ(target.recentResults, QList<bool>{true});
    EXPECT_EQ(target.lossPercent, 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.routerProber().router() && monitor.routerProber().router()->latencyMs; }));
    EXPECT_EQ(monitor.routerProber().router()->lostPings(), 0);
    // The history still counts every round as it happened.
    QList<bool> answered;
    for (const RoundLog::Round &r : monitor.pings().log().rounds())
        answered.append(r.answered);
    EXPECT_EQ(answered, QList<bool>({true, true, true, true, false, false, false, false, false, false, true}));
}

namespace {

// Probes whose echoes to the target wait until released, as on a line that
// holds a round for its whole time-out.
class HeldProbes final : public NetworkProbes
{
public:
    std::optional<SocketAddress> resolve(const QString &host, double) const override
    {
        return SocketAddress::fromLiteral(host);
    }
    ICMPPing::Outcome echo(const SocketAddress &target, const QString &, std::uint16_t, double, bool) const override
    {
        if (target.addressText() != QLatin1String("192.0.2.1"))
            return ICMPPing::Outcome::timeout();
        std::unique_lock locker(m_lock);
        ++m_waiting;
        m_released.wait(locker, [this] { return m_open; });
        return ICMPPing::Outcome::timeout();
    }
    TCPProbe::Outcome connect(const SocketAddress &, std::uint16_t, double) const override
    {
        return TCPProbe::Outcome::timeout();
    }
    std::optional<DNSProbe::Outcome> lookup(const QString &, double, const QStringList &) const override
    {
        return DNSProbe::Outcome::noAnswer();
    }
    int waiting() const
    {
        const std::lock_guard locker(m_lock);
        return m_waiting;
    }
    void release() const
    {
        {
            const std::lock_guard locker(m_lock);
            m_open = true;
        }
        m_released.notify_all();
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_released;
    mutable bool m_open = false;
    mutable int m_waiting = 0;
};

} // namespace

// A round starts every interval whatever the earlier ones still wait for, and
// the rounds are counted in the order they started; while the link is down the
// timer's rounds count as lost.
TEST(PingCycleTest, RoundsKeepTheirCadenceAndCountWhileTheLinkIsDown)
{
    const auto probes = std::make_shared<HeldProbes>();
    ProbedMonitor probed(probes);
    const auto release = qScopeGuard([&] { probes->release(); });
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});

    for (int i = 0; i < 3; ++i)
        monitor.pings().send(1, false);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return probes->waiting() == 3; })) << probes->waiting() << " rounds started";
    probes->release();
    ASSERT_TRUE(probed.settle());
    ASSERT_EQ(monitor.pings().log().rounds().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(monitor.pings().log().rounds()[i].number, quint64(i + 1));
        EXPECT_FALSE(monitor.pings().log().rounds()[i].answered);
    }

    // The link goes: two ticks of the timer are two lost rounds; a request is none.
    probed.report(false);
    monitor.pings().send(1, false);
    monitor.pings().send(3, true);
    monitor.pings().send(1, false);
    ASSERT_EQ(monitor.pings().log().rounds().size(), 5);
    EXPECT_EQ(monitor.pings().log().rounds().last().number, 5u);
    EXPECT_FALSE(monitor.pings().log().rounds().last().answered);
}

// At a short interval a round whose echo went unanswered echoes once more before
// it counts as silent: what answers then is heard, and the round is still a loss.
TEST(PingCycleTest, AShortIntervalRoundEchoesOnceMoreBeforeItIsSilent)
{
    ProbedMonitor probed;
    probed.connect();
    NetworkMonitor &monitor = *probed.monitor;
    monitor.pingSchedule().setConfiguredInterval(1);
    monitor.pings().setTargets({"192.0.2.1"});
    probed.fakes.probes->queueEcho("192.0.2.1", {ICMPPing::Outcome::timeout(), ICMPPing::Outcome::reply(5)});
    monitor.pings().send(1, false);
    ASSERT_TRUE(probed.settle());
    ASSERT_EQ(monitor.pings().targets().first().recentResults, QList<bool>{false});
    EXPECT_EQ(monitor.pings().targets().first().silentRounds, 0);
    QList<bool> quiet;
    for (const auto &echo : probed.fakes.probes->echoes()) {
        if (echo.address == "192.0.2.1")
            quiet.append(echo.quiet);
    }
    EXPECT_EQ(quiet, QList<bool>({false, true}));
}

namespace {

// A line to 192.0.2.1 whose first echoes wait at a gate and whose answers are
// set by the test: first echo and second ask apart.
class GatedLine final : public NetworkProbes
{
public:
    std::optional<SocketAddress> resolve(const QString &host, double) const override
    {
        return SocketAddress::fromLiteral(host);
    }
    ICMPPing::Outcome echo(const SocketAddress &target, const QString &, std::uint16_t, double, bool quiet) const override
    {
        if (target.addressText() != QLatin1String("192.0.2.1"))
            return ICMPPing::Outcome::timeout();
        std::unique_lock locker(m_lock);
        if (quiet)
            return m_secondAnswers ? ICMPPing::Outcome::reply(30) : ICMPPing::Outcome::timeout();
        ++m_waiting;
        m_changed.wait(locker, [this] { return m_open; });
        --m_waiting;
        return m_firstAnswers ? ICMPPing::Outcome::reply(12) : ICMPPing::Outcome::timeout();
    }
    TCPProbe::Outcome connect(const SocketAddress &, std::uint16_t, double) const override
    {
        return TCPProbe::Outcome::timeout();
    }
    std::optional<DNSProbe::Outcome> lookup(const QString &, double, const QStringList &) const override
    {
        return DNSProbe::Outcome::noAnswer();
    }
    int waiting() const
    {
        const std::lock_guard locker(m_lock);
        return m_waiting;
    }
    void set(bool open, bool firstAnswers, bool secondAnswers) const
    {
        {
            const std::lock_guard locker(m_lock);
            m_open = open;
            m_firstAnswers = firstAnswers;
            m_secondAnswers = secondAnswers;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    mutable bool m_open = true;
    mutable bool m_firstAnswers = false;
    mutable bool m_secondAnswers = false;
    mutable int m_waiting = 0;
};

} // namespace

// The line comes back while two rounds started in the outage still wait: the
// first is heard by its second ask, which ends the outage; neither one's loss
// enters the new window, which starts with the first answered round. The
// history still counts both as lost.
TEST(PingCycleTest, RoundsOfTheOutageThatEndAfterItStayOutOfTheNewWindow)
{
    const auto line = std::make_shared<GatedLine>();
    ProbedMonitor probed(line);
    const auto release = qScopeGuard([&] { line->set(true, true, true); });
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect();
    monitor.pings().setTargets({"192.0.2.1"});
    for (int i = 0; i < PingTarget::downRounds; ++i) {
        monitor.pings().send(1, false);
        ASSERT_TRUE(probed.settle());
    }
    ASSERT_TRUE(PingRounds::allDown(monitor.pings().targets()));

    line->set(false, false, true);
    monitor.pings().send(1, false);
    monitor.pings().send(1, false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return line->waiting() == 2; }));
    line->set(true, false, true);
    ASSERT_TRUE(probed.settle());
    line->set(true, true, true);
    monitor.pings().send(1, false);
    ASSERT_TRUE(probed.settle());

    const PingTarget &target = monitor.pings().targets().first();
    EXPECT_FALSE(PingRounds::allDown(monitor.pings().targets()));
    EXPECT_EQ(target.recentResults, QList<bool>{true});
    EXPECT_EQ(target.lossPercent, 0);
    QList<bool> answered;
    for (const RoundLog::Round &r : monitor.pings().log().rounds())
        answered.append(r.answered);
    EXPECT_EQ(answered.sliced(answered.size() - 3), QList<bool>({false, false, true}));
}

namespace {

// A line to 192.0.2.1 that the test takes down and brings back: an echo sent
// while it is down waits until the test lets its time-outs end, and the
// second ask at the end of a silent round finds the line as it is then. The
// router answers at once.
class BlippingLine final : public NetworkProbes
{
public:
    std::optional<SocketAddress> resolve(const QString &host, double) const override
    {
        return SocketAddress::fromLiteral(host);
    }
    ICMPPing::Outcome echo(const SocketAddress &target, const QString &, std::uint16_t, double, bool quiet) const override
    {
        if (target.addressText() != QLatin1String("192.0.2.1"))
            return ICMPPing::Outcome::reply(1);
        std::unique_lock locker(m_lock);
        if (!m_down)
            return ICMPPing::Outcome::reply(12);
        if (quiet)
            return ICMPPing::Outcome::timeout();
        const int ticket = m_held++;
        m_changed.wait(locker, [&] { return ticket < m_released; });
        return ICMPPing::Outcome::timeout();
    }
    TCPProbe::Outcome connect(const SocketAddress &target, std::uint16_t, double) const override
    {
        const std::lock_guard locker(m_lock);
        return m_down ? TCPProbe::Outcome::timeout() : TCPProbe::Outcome::connected(12);
    }
    std::optional<DNSProbe::Outcome> lookup(const QString &, double, const QStringList &) const override
    {
        return DNSProbe::Outcome::answered(5);
    }
    void setDown(bool down) const
    {
        const std::lock_guard locker(m_lock);
        m_down = down;
    }
    // Echoes held so far, and still held.
    int held() const
    {
        const std::lock_guard locker(m_lock);
        return m_held;
    }
    int stillHeld() const
    {
        const std::lock_guard locker(m_lock);
        return m_held - std::min(m_held, m_released);
    }
    // Ends the time-outs of the `count` oldest echoes still held.
    void release(int count) const
    {
        {
            const std::lock_guard locker(m_lock);
            m_released += count;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    mutable bool m_down = false;
    mutable int m_held = 0;
    mutable int m_released = 0;
};

} // namespace

// A blip of 4 s and of 8 s at every interval the settings offer, each silent
// round's time-outs ending 3 s after it was sent: where the blip was long
// enough to be a silence, the first round sent once the line is back is
// applied as soon as it answers, whatever older rounds still wait for, and
// ends the silence (after an 8-s blip at 1-s pings it waited behind the blip's
// last two rounds, and "not responding" outlived the blip by their time-outs).
// Shorter blips are loss, judged in the rounds' order. The older rounds count
// in the history, not in the new window.
TEST(PingCycleTest, TheFirstRoundAnsweredAfterABlipEndsItsSilence)
{
    constexpr int roundSeconds = 3; // a silent round's time-outs
    int silences = 0;
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        for (const int blip : {4, 8}) {
            const std::string name = std::to_string(blip) + "-s blip at " + std::to_string(int(interval)) + "-s pings";
            const auto line = std::make_shared<BlippingLine>();
            ProbedMonitor probed(line);
            const auto release = qScopeGuard([&] { line->release(1000); });
            NetworkMonitor &monitor = *probed.monitor;
            probed.connect();
            monitor.pingSchedule().setConfiguredInterval(interval);
            monitor.pings().setTargets({"192.0.2.1"});
            const PingTarget &target = monitor.pings().targets().first();
            const int step = int(interval);
            const int blipStart = 4 * step;
            const int blipEnd = blipStart + blip;
            QList<int> heldSentAt; // the rounds held, by the second they were sent
            QList<int> sentAt;
            int sent = 0;
            // Every round back that waits for no round still held is applied.
            const auto settled = [&] {
                const qsizetype ready = heldSentAt.isEmpty() ? sentAt.size() : sentAt.indexOf(heldSentAt.first());
                return TestSupport::spinUntil([&] { return monitor.pings().log().rounds().size() >= ready; });
            };
            std::optional<bool> endedAtOnce;
            bool wasDown = false;
            for (int second = 0; second <= blipEnd + 2 * step; ++second) {
                // Time-outs over: the oldest held rounds come back silent.
                int due = 0;
                while (!heldSentAt.isEmpty() && heldSentAt.first() + roundSeconds <= second) {
                    heldSentAt.removeFirst();
                    ++due;
                }
                if (due > 0) {
                    line->release(due);
                    ASSERT_TRUE(TestSupport::spinUntil([&] { return line->stillHeld() == heldSentAt.size(); }))
                        << name;
                    ASSERT_TRUE(settled()) << name;
                }
                line->setDown(second >= blipStart && second < blipEnd);
                if (second % step == 0) {
                    const bool down = second >= blipStart && second < blipEnd;
                    const int heldBefore = line->held();
                    monitor.pings().send(1, false);
                    ++sent;
                    sentAt.append(second);
                    if (down) {
                        ASSERT_TRUE(TestSupport::spinUntil([&] { return line->held() == heldBefore + 1; })) << name;
                        heldSentAt.append(second);
                    } else if (second >= blipEnd && !endedAtOnce) {
                        // The first round of the line back.
                        wasDown = PingRounds::allDown(monitor.pings().targets());
                        endedAtOnce = TestSupport::spinUntil(
                            [&] { return target.silentRounds == 0 && target.lastRoundAt == probed.clock.now(); },
                            3000);
                    }
                }
                ASSERT_TRUE(settled()) << name;
                probed.clock.advance(1);
            }
            ASSERT_TRUE(endedAtOnce) << name;
            if (wasDown) {
                ++silences;
                EXPECT_TRUE(*endedAtOnce) << name << ": the silence outlived the line's return";
            }
            EXPECT_FALSE(PingRounds::allDown(monitor.pings().targets())) << name;
            line->release(1000);
            ASSERT_TRUE(probed.settle()) << name;
            // The history counts every round as it happened, the blip's too.
            qsizetype lost = 0;
            for (const RoundLog::Round &round : monitor.pings().log().rounds())
                lost += !round.answered;
            EXPECT_EQ(monitor.pings().log().rounds().size(), sent) << name;
            EXPECT_EQ(lost, (blip + step - 1) / step) << name;
            if (wasDown) {
                EXPECT_EQ(target.lostPings(), 0) << name << ": the blip's rounds in the new window";
            }
        }
    }
    // An 8-s blip at 1-s pings is a silence before it ends.
    EXPECT_GE(silences, 1);
}

// A blip of 4 s, 8 s, four rounds and eight rounds at every interval the
// settings offer, each silent round back only after its time-outs, 3 s after
// it was sent, with the heartbeat's verdicts and transitions every second: the
// fault kept in the history begins with the blip's first round and ends with
// the first round sent once the line is back, as their sending dates them, not
// as their results came back (an 8-s blip at 1-s pings was kept as 4 s, from
// the verdict on its late results to the line's return). A blip of four rounds
// or more is kept; a shorter one, if kept, is kept as long as it was.
TEST(PingCycleTest, ABlipIsRecordedAsLongAsItLasted)
{
    constexpr int roundSeconds = 3; // a silent round's time-outs
    for (const double interval : SettingsDefault::latencyIntervalOptions()) {
        const int step = int(interval);
        QList<int> blips;
        for (const int blip : {4, 8, 4 * step, 8 * step}) {
            if (!blips.contains(blip))
                blips.append(blip);
        }
        for (const int blip : std::as_const(blips)) {
            const std::string name = std::to_string(blip) + "-s blip at " + std::to_string(step) + "-s pings";
            const auto line = std::make_shared<BlippingLine>();
            ProbedMonitor probed(line);
            const auto release = qScopeGuard([&] { line->release(1000); });
            EngineFixture f;
            ASSERT_EQ(f.clock.now(), probed.clock.now());
            NetworkMonitor &monitor = *probed.monitor;
            probed.connect();
            monitor.pingSchedule().setConfiguredInterval(interval);
            monitor.pings().setTargets({"192.0.2.1"});
            const int blipStart = 4 * step;
            const int blipEnd = blipStart + blip;
            // Past the calm that ends a fault in spells: a minute and as many rounds.
            const int end = blipEnd + std::max(90, (TransitionDetector::calmEndsSpellsRounds + 5) * step);
            QList<int> heldSentAt; // the rounds held, by the second they were sent
            QList<int> sentAt;
            // Every round back that waits for no round still held is applied, and `early` more that go first.
            const auto settled = [&](qsizetype early = 0) {
                const qsizetype ready = heldSentAt.isEmpty() ? sentAt.size() : sentAt.indexOf(heldSentAt.first());
                // The log keeps the latest rounds, numbered as they were applied.
                return TestSupport::spinUntil([&] {
                    const QList<RoundLog::Round> &applied = monitor.pings().log().rounds();
                    return !applied.isEmpty() && qsizetype(applied.last().number) >= ready + early;
                });
            };
            for (int second = 0; second <= end; ++second) {
                int due = 0;
                while (!heldSentAt.isEmpty() && heldSentAt.first() + roundSeconds <= second) {
                    heldSentAt.removeFirst();
                    ++due;
                }
                // Their second asks find the line as it was the second before.
                if (due > 0) {
                    line->release(due);
                    ASSERT_TRUE(TestSupport::spinUntil([&] { return line->stillHeld() == heldSentAt.size(); }))
                        << name;
                    ASSERT_TRUE(settled()) << name;
                }
                const bool down = second >= blipStart && second < blipEnd;
                line->setDown(down);
                // A round that hears the line back after a silence goes ahead of the rounds still held.
                qsizetype early = 0;
                if (second % step == 0) {
                    const int heldBefore = line->held();
                    early = !down && !heldSentAt.isEmpty() && PingRounds::allDown(monitor.pings().targets()) ? 1 : 0;
                    monitor.pings().send(1, false);
                    sentAt.append(second);
                    if (down) {
                        ASSERT_TRUE(TestSupport::spinUntil([&] { return line->held() == heldBefore + 1; })) << name;
                        heldSentAt.append(second);
                    }
                }
                ASSERT_TRUE(settled(early)) << name << " at " << second << " s";
                // The heartbeat: windows aged, the verdict and its transitions.
                monitor.pings().expireStaleResults();
                const PillarStatus status = f.engine->network().networkStatus(monitor.reading(), std::nullopt,
                                                                              std::nullopt, std::nullopt,
                                                                              std::nullopt, {});
                f.tick({{Pillar::network, status}});
                probed.clock.advance(1);
                f.clock.advance(1);
            }

            QList<EngineCall> began;
            QList<EngineCall> ended;
            for (const EngineCall &call : f.callsOf(Pillar::network)) {
                if (call.kind == EngineCall::Kind::problem && call.phase->kind == ProblemPhase::Kind::began)
                    began.append(call);
                if (call.kind == EngineCall::Kind::problem && call.phase->kind == ProblemPhase::Kind::ended)
                    ended.append(call);
            }
            if (blip >= 4 * step) {
                ASSERT_EQ(began.size(), 1) << name << ": a blip of four rounds is kept";
            } else if (began.isEmpty()) {
                continue;
            }
            ASSERT_EQ(began.size(), 1) << name;
            ASSERT_EQ(ended.size(), 1) << name;
            // As the history keeps them (OpenProblems): from the start, or the moment noted if earlier.
            const double startedAt =
                double(start.msecsTo(std::min(began.first().phase->since, began.first().date))) / 1000;
            const double endedAt = double(start.msecsTo(ended.first().date)) / 1000;
            // Its first round is sent within an interval of its start, and the first round of the line back within an
            // interval of its end.
            EXPECT_GE(startedAt, blipStart) << name;
            EXPECT_LE(startedAt, blipStart + step) << name;
            EXPECT_GE(endedAt, blipEnd) << name;
            EXPECT_LE(endedAt, blipEnd + step) << name;
            EXPECT_NEAR(endedAt - startedAt, blip, step) << name;
        }
    }
}

// Where the link reaches the internet by IPv6 only, the default target is asked
// by its IPv6 address and the router by its IPv6 gateway; targets the user set
// are asked as they are, and a link with IPv4 asks the default target by IPv4.
TEST(PingCycleTest, AnIPv6OnlyLinkAsksTheDefaultTargetByItsIPv6Address)
{
    struct Case
    {
        const char *name;
        std::optional<QString> ipv4;
        std::optional<QString> gateway;
        QStringList targets;
        QStringList asked; // sorted
    };
    const QStringList defaults = SettingsDefault::defaultPingTargets();
    const Case cases[] = {
        {"IPv6 only, link-local router", std::nullopt, QString("fe80::1%lo"), defaults,
         {"2606:4700:4700::1111", "fe80::1"}},
        {"IPv6 only, no router", std::nullopt, std::nullopt, defaults, {"2606:4700:4700::1111"}},
        {"IPv6 only, targets the user set", std::nullopt, QString("fe80::1%lo"), {"1.1.1.1", "192.0.2.7"},
         {"1.1.1.1", "192.0.2.7", "fe80::1"}},
        {"IPv4 and IPv6", QString("192.168.1.20"), QString("192.168.1.1"), defaults, {"1.1.1.1", "192.168.1.1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbedMonitor probed;
        NetworkMonitor &monitor = *probed.monitor;
        QList<InterfaceAddress> addresses;
        for (const auto &[family, address] : {std::pair{InterfaceAddress::Family::ipv6, std::optional<QString>("2001:db8::20")},
                                              std::pair{InterfaceAddress::Family::ipv4, c.ipv4}}) {
            if (!address)
                continue;
            InterfaceAddress entry;
            entry.name = "eth0";
            entry.family = family;
            entry.address = *address;
            entry.netmask = family == InterfaceAddress::Family::ipv4 ? QString("255.255.255.0") : QString();
            entry.isUpAndRunning = true;
            addresses.append(entry);
        }
        probed.fakes.details->addresses = addresses;
        if (c.gateway)
            probed.fakes.details->gateways.insert("eth0", *c.gateway);
        probed.report(true);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.detailsReader().isReading(); }));
        monitor.pings().setTargets(c.targets);
        monitor.pings().setIPv6Twins(SettingsDefault::ipv6Twins(c.targets));

        monitor.pings().send(1, false);
        ASSERT_TRUE(probed.settle());
        ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.fakes.probes->echoes().size() >= c.asked.size(); }));
        QStringList asked;
        for (const auto &echo : probed.fakes.probes->echoes())
            if (!asked.contains(echo.address))
                asked.append(echo.address);
        asked.sort();
        EXPECT_EQ(asked, c.asked);
        // The target keeps its name whatever address it is asked by.
        EXPECT_EQ(monitor.pings().targets().first().host, c.targets.first());
    }
}
