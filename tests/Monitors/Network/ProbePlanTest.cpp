/*
 * Checks how a ping round picks the probe methods for a target, and what comes out when that plan
 * is run. PingRounds::probePlan turns a target's state and a given time into an ordered list of
 * methods; probeTarget then works through a CyclePlanEntry holding such a list and returns a
 * ProbeOutcome. No network is needed: each run gets its own FakeProbes, whose answers are queued
 * per host before the call and whose recorded echoes and connects are checked after it. Queue
 * first, probe second, count last is the order the tests depend on.
 */
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"

#include "fakes/Net/FakeProbes.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace Orlicat;

namespace {

// Fixed instead of read from the system, so that an ICMP attempt 59 s old and one 60 s old fall on
// exactly the intended side of the limit.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
using Plan = QList<LatencyMethod>;
const Plan icmpOnly{LatencyMethod::icmp};
const Plan tcpOnly{LatencyMethod::tcp};
const Plan icmpThenTCP{LatencyMethod::icmp, LatencyMethod::tcp};

// Builds a target in a given state. The misses and the list of results are set independently: the
// list is filled with true whatever the miss count says, so here it only supplies how many cycles
// were recorded. Without icmpSecondsAgo the last attempt stays unset, which stands for a target
// never tried by ICMP.
PingTarget target(LatencyMethod method, int misses, int results, std::optional<double> icmpSecondsAgo)
{
    PingTarget target("192.0.2.1");
    target.method = method;
    target.icmpMisses = misses;
    for (int i = 0; i < results; ++i)
        target.recentResults.append(true);
    // The age is turned into a negative offset in milliseconds: 59 gives -59000, so the attempt
    // lies 59 s before now.
    if (icmpSecondsAgo)
        target.lastICMPAttempt = now.addMSecs(qint64(-*icmpSecondsAgo * 1000));
    return target;
}

} // namespace

TEST(ProbePlanTest, FallsBackToTCPAndRetriesICMPOnceAMinute)
{
    struct Case
    {
        const char *name;
        PingTarget target;
        Plan expected;
    };
    // The rows sit on both sides of each limit. One miss in five cycles keeps ICMP alone, but two
    // misses add TCP, and so does a single miss when it is the sole cycle recorded. In TCP mode
    // ICMP is left out at 59 s since its last attempt and comes back, ahead of TCP, at 60 s.
    const Case cases[] = {
        {"fresh target", PingTarget("192.0.2.1"), icmpThenTCP},
        {"ICMP answering", target(LatencyMethod::icmp, 0, 5, 1), icmpOnly},
        {"ICMP one miss of five", target(LatencyMethod::icmp, 1, 5, 1), icmpOnly},
        {"ICMP two misses", target(LatencyMethod::icmp, 2, 5, 1), icmpThenTCP},
        {"ICMP every cycle missed", target(LatencyMethod::icmp, 1, 1, 1), icmpThenTCP},
        {"TCP, never tried ICMP", target(LatencyMethod::tcp, 0, 3, std::nullopt), icmpThenTCP},
        {"TCP, ICMP 59 s ago", target(LatencyMethod::tcp, 4, 5, 59), tcpOnly},
        {"TCP, ICMP 60 s ago", target(LatencyMethod::tcp, 4, 5, 60), icmpThenTCP},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PingRounds::probePlan(c.target, now), c.expected) << c.name;
}

TEST(ProbePlanTest, ProbingATargetFollowsItsPlan)
{
    const auto subnet = IPv4Subnet::create(QString("192.168.1.20"), QString("255.255.255.0"));
    const QString local = "192.168.1.7";
    const QString remote = "203.0.113.9";
    using Echo = QList<ICMPPing::Outcome>;
    using Connect = QList<TCPProbe::Outcome>;
    struct Case
    {
        const char *name;
        QString host;
        Plan plan;
        bool inTCPMode;
        Echo echoes;
        Connect connects;
        ProbeOutcome expected;
        int expectedConnects;
    };
    // Fills the first fields of ProbeOutcome by position, so their order matters here. The third
    // one has three states: true for an answered echo, false for an echo that was tried without an
    // answer (a refused socket included), and nullopt when no echo was tried. When nothing was
    // measured the method is expected to be icmp, even for a plan of TCP alone.
    const auto outcome = [](std::optional<double> latency, LatencyMethod method, std::optional<bool> icmp,
                            bool unresolved = false, bool blocked = false) {
        return ProbeOutcome{latency, method, icmp, unresolved, blocked};
    };
    // TCP heard the target: a handshake or a reset.
    const auto heard = [](ProbeOutcome outcome) {
        outcome.heard = true;
        return outcome;
    };
    const Case cases[] = {
        {"echo answers", remote, icmpThenTCP, false, {ICMPPing::Outcome::reply(12.5)}, {},
         outcome(12.5, LatencyMethod::icmp, true), 0},
        {"echo times out, TCP connects", remote, icmpThenTCP, false, {ICMPPing::Outcome::timeout()},
         {TCPProbe::Outcome::connected(30)}, heard(outcome(30, LatencyMethod::tcp, false)), 1},
        {"TCP only leaves the echo unknown", remote, tcpOnly, true, {}, {TCPProbe::Outcome::connected(8)},
         heard(outcome(8, LatencyMethod::tcp, std::nullopt)), 1},
        {"a reset is heard but measures nothing", remote, icmpThenTCP, false, {ICMPPing::Outcome::timeout()},
         {TCPProbe::Outcome::failed(ECONNREFUSED)}, heard(outcome(std::nullopt, LatencyMethod::icmp, false)), 1},
        {"unresolved name sends nothing", "no-such-host.invalid", icmpThenTCP, false, {}, {},
         outcome(std::nullopt, LatencyMethod::icmp, std::nullopt, true), 0},
        // Linux: an unreachable host inside the subnet is a loss, not a refusal.
        {"local EHOSTUNREACH is a loss", local, icmpThenTCP, false, {ICMPPing::Outcome::failed(EHOSTUNREACH)},
         {TCPProbe::Outcome::failed(EHOSTUNREACH)}, outcome(std::nullopt, LatencyMethod::icmp, false), 1},
        // A refused echo socket (ping_group_range) still lets TCP measure.
        {"refused echo falls back to TCP", local, icmpThenTCP, false, {ICMPPing::Outcome::failed(EACCES)},
         {TCPProbe::Outcome::connected(4)}, heard(outcome(4, LatencyMethod::tcp, false)), 1},
        {"local TCP refusal is blocked", local, icmpThenTCP, false, {ICMPPing::Outcome::timeout()},
         {TCPProbe::Outcome::failed(EPERM)}, outcome(std::nullopt, LatencyMethod::icmp, false, false, true), 1},
        {"remote TCP refusal is a loss", remote, tcpOnly, true, {}, {TCPProbe::Outcome::failed(EACCES)},
         outcome(std::nullopt, LatencyMethod::icmp, std::nullopt), 1},
    };
    for (const Case &c : cases) {
        // New fakes for each row, so that neither unused answers nor recorded calls carry over
        // into the counts of the next one.
        TestNet::FakeProbes probes;
        probes.setUnresolved("no-such-host.invalid");
        probes.queueEcho(c.host, c.echoes);
        probes.queueConnect(c.host, c.connects);
        const CyclePlanEntry entry{c.host, c.plan, c.inTCPMode};
        EXPECT_EQ(probeTarget(entry, 77, subnet, probes), c.expected) << c.name;
        // An exact count, because the outcome alone would not show a connect made needlessly after
        // an answered echo.
        EXPECT_EQ(probes.connects().size(), c.expectedConnects) << c.name;
        for (const auto &call : probes.connects()) {
            EXPECT_EQ(call.port, 443) << c.name;
            EXPECT_EQ(call.timeout, 1) << c.name; // a longer connect needed a resent SYN: lost anyway
        }
        for (const auto &call : probes.echoes()) {
            EXPECT_EQ(call.sequence, 77) << c.name;
            EXPECT_EQ(call.timeout, c.inTCPMode ? 1 : 2) << c.name;
            EXPECT_FALSE(call.quiet) << c.name;
        }
    }

    // A monitor going away stops a target between its probes.
    TestNet::FakeProbes probes;
    // Already set before the call, so not even the first probe may go out. The outcome then has no
    // latency and an unknown echo, not a failed one: an abandoned round must not look like a loss.
    const std::atomic_bool abandoned = true;
    EXPECT_EQ(probeTarget(CyclePlanEntry{remote, icmpThenTCP, false}, 77, subnet, probes, &abandoned),
              outcome(std::nullopt, LatencyMethod::icmp, std::nullopt));
    EXPECT_TRUE(probes.echoes().isEmpty());
    EXPECT_TRUE(probes.connects().isEmpty());
}

// At a long interval a round that hears nothing asks again, by TCP and a second
// echo, before it counts as silent; what answers then is heard, yet measures nothing.
TEST(ProbePlanTest, ASilentRoundAtALongIntervalAsksAgain)
{
    const QString remote = "203.0.113.9";
    struct Case
    {
        const char *name;
        QList<LatencyMethod> plan;
        QList<ICMPPing::Outcome> echoes;
        QList<TCPProbe::Outcome> connects;
        // Does not cover the reply to the first echo, which shows up as a latency instead; that is
        // why the first row expects false although the target answered.
        bool heard;
        qsizetype echoesSent;
        qsizetype connectsSent;
    };
    // The extra asks go TCP first, then the echo, and stop at the first answer. A reset in the
    // second row therefore leaves the echo count at 1, while the third row needs both and ends at
    // 2 echoes and 1 connect. In the last row TCP was part of the plan already and is not
    // repeated. Asks beyond the queued answers count as unanswered.
    const Case cases[] = {
        {"the echo answers: nothing more", {LatencyMethod::icmp}, {ICMPPing::Outcome::reply(9)}, {}, false, 1, 0},
        {"TCP answers the second ask", {LatencyMethod::icmp}, {ICMPPing::Outcome::timeout()},
         {TCPProbe::Outcome::failed(ECONNREFUSED)}, true, 1, 1},
        {"the second echo answers", {LatencyMethod::icmp},
         {ICMPPing::Outcome::timeout(), ICMPPing::Outcome::reply(9)}, {}, true, 2, 1},
        {"TCP was planned: one more echo", {LatencyMethod::icmp, LatencyMethod::tcp}, {ICMPPing::Outcome::timeout()},
         {}, false, 2, 1},
    };
    for (const Case &c : cases) {
        TestNet::FakeProbes probes;
        probes.queueEcho(remote, c.echoes);
        probes.queueConnect(remote, c.connects);
        CyclePlanEntry entry{remote, c.plan, false};
        // Set by hand, since probeTarget is not told the interval; the entry carries the decision.
        entry.confirmsSilence = true;
        const ProbeOutcome outcome = probeTarget(entry, 5, std::nullopt, probes);
        EXPECT_EQ(outcome.heard, c.heard) << c.name;
        // A latency may come from the first echo alone. In the third row the second echo replies
        // with 9 ms, and that value must not turn up as a measurement.
        EXPECT_EQ(outcome.latencyMs.has_value(), c.echoes.value(0).kind == ICMPPing::Outcome::Kind::reply) << c.name;
        EXPECT_EQ(probes.echoes().size(), c.echoesSent) << c.name;
        EXPECT_EQ(probes.connects().size(), c.connectsSent) << c.name;
    }
}

// At a short interval a round that hears nothing asks once more the way it asked
// (the echo again, or TCP for a target measured by TCP) before it counts as silent.
TEST(ProbePlanTest, ASilentRoundAtAShortIntervalAsksOnceMore)
{
    const QString remote = "203.0.113.9";
    const QList<LatencyMethod> icmp{LatencyMethod::icmp};
    const QList<LatencyMethod> icmpThenTCP{LatencyMethod::icmp, LatencyMethod::tcp};
    const QList<LatencyMethod> tcp{LatencyMethod::tcp};
    const ICMPPing::Outcome lost = ICMPPing::Outcome::timeout();
    const ICMPPing::Outcome reply = ICMPPing::Outcome::reply(9);
    struct Case
    {
        const char *name;
        QList<LatencyMethod> plan;
        QList<ICMPPing::Outcome> echoes;
        QList<TCPProbe::Outcome> connects;
        bool heard;
        qsizetype echoesSent;
        qsizetype connectsSent;
    };
    // With ICMP first in the plan the repeated ask is the echo, and TCP is not tried a second
    // time: lost echo, lost connect, answered echo makes 2 and 1. Unlike the long-interval case, a
    // plan of ICMP alone never reaches for TCP, so two lost echoes leave the connects at 0. With
    // TCP alone the connect is repeated and no echo is sent.
    const Case cases[] = {
        {"the echo answers: nothing more", icmp, {reply}, {}, false, 1, 0},
        {"the second echo answers", icmp, {lost, reply}, {}, true, 2, 0},
        {"both echoes lost", icmp, {lost, lost}, {}, false, 2, 0},
        {"echo and TCP lost, the second echo answers", icmpThenTCP, {lost, reply}, {TCPProbe::Outcome::timeout()},
         true, 2, 1},
        {"by TCP only: TCP again", tcp, {}, {TCPProbe::Outcome::timeout(), TCPProbe::Outcome::failed(ECONNREFUSED)},
         true, 0, 2},
    };
    for (const Case &c : cases) {
        TestNet::FakeProbes probes;
        probes.queueEcho(remote, c.echoes);
        probes.queueConnect(remote, c.connects);
        CyclePlanEntry entry{remote, c.plan, false};
        entry.asksOnceMore = true;
        const ProbeOutcome outcome = probeTarget(entry, 5, std::nullopt, probes);
        EXPECT_EQ(outcome.heard, c.heard) << c.name;
        // Rules out having both at once: either the first ask measured something, or a later one
        // was merely heard. Two lost echoes have neither and pass as well.
        EXPECT_FALSE(outcome.latencyMs.has_value() && c.heard) << c.name << ": a second ask measures nothing";
        EXPECT_EQ(probes.echoes().size(), c.echoesSent) << c.name;
        EXPECT_EQ(probes.connects().size(), c.connectsSent) << c.name;
    }
}

// A target that answers echoes and fell back to TCP (a lost echo, the end of an
// outage) tries the echo again in the very next round, not a minute later.
TEST(ProbePlanTest, ATargetThatAnswersEchoesLeavesTCPAtOnce)
{
    // The attempt is 2 s old, far below the 60 s retry limit, so the first plan is TCP alone.
    // Nothing but answersICMP changes before the second call, which shows that the flag by itself
    // overrides the wait. TCP stays in the plan as the fallback.
    PingTarget target("192.0.2.1");
    target.method = LatencyMethod::tcp;
    target.lastICMPAttempt = now.addSecs(-2);
    EXPECT_EQ(PingRounds::probePlan(target, now), QList<LatencyMethod>({LatencyMethod::tcp}));
    target.answersICMP = true;
    EXPECT_EQ(PingRounds::probePlan(target, now), QList<LatencyMethod>({LatencyMethod::icmp, LatencyMethod::tcp}));
}

// A round that gets no answer is short: after a missed echo the next one waits
// 1 s, and a connect that needed a resent SYN is a loss.
TEST(ProbePlanTest, FailingRoundsAreShortAndAResentHandshakeIsALoss)
{
    struct Case
    {
        const char *name;
        bool missedLast;
        TCPProbe::Outcome connect;
        std::optional<double> latency;
        double echoTimeout;
    };
    // The same 15 ms connect is kept or dropped depending on the resent flag, its second argument.
    // The last row has no flag, but 1042 ms is too long for a handshake that went through at the
    // first try, so it is dropped too.
    const Case cases[] = {
        {"first miss", false, TCPProbe::Outcome::connected(15), 15, 2},
        {"after a miss", true, TCPProbe::Outcome::connected(15), 15, 1},
        {"SYN resent (seen by the kernel)", true, TCPProbe::Outcome::connected(15, true), std::nullopt, 1},
        {"SYN resent (seen in the time)", true, TCPProbe::Outcome::connected(1042), std::nullopt, 1},
    };
    for (const Case &c : cases) {
        TestNet::FakeProbes probes;
        // No echo is queued, so the echo goes unanswered in each row and the round has to fall
        // through to TCP.
        probes.queueConnect("192.0.2.1", {c.connect});
        const CyclePlanEntry entry{"192.0.2.1", {LatencyMethod::icmp, LatencyMethod::tcp}, false, c.missedLast};
        const ProbeOutcome outcome = probeTarget(entry, 7, std::nullopt, probes);
        EXPECT_EQ(outcome.latencyMs, c.latency) << c.name;
        EXPECT_EQ(outcome.icmpAnswered, false) << c.name;
        // Has to stop the test when it fails, because first() below may not be called on an empty
        // list.
        ASSERT_EQ(probes.echoes().size(), 1) << c.name;
        EXPECT_EQ(probes.echoes().first().timeout, c.echoTimeout) << c.name;
        EXPECT_EQ(probes.connects().size(), 1) << c.name;
    }
}
