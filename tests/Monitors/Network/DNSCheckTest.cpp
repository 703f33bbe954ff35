#include "Monitors/Network/DNSCheck.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PingCycle.h"
#include "Readings/NameServerTiming.h"

#include "fakes/Net/FakeNameServer.h"
#include "fakes/Net/PrivateNetworkThread.h"
#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orlicat;
using TestNet::ProbedMonitor;
using TestNet::TestNetwork;
using DNSOutcome = std::optional<DNSProbe::Outcome>;

namespace {

const DNSOutcome none;
const DNSOutcome noAnswer = DNSProbe::Outcome::noAnswer();
DNSOutcome dnsAnswer(double ms)
{
    return DNSProbe::Outcome::answered(ms);
}

bool checked(ProbedMonitor &probed, int lookups)
{
    return TestSupport::spinUntil([&] { return probed.fakes.probes->lookups() == lookups; })
        && TestSupport::spinUntil([&] { return probed.monitor->dnsChecker().dns().has_value(); });
}

} // namespace

TEST(DNSCheckTest, KeepsTheBetterOfTwoLookupsWhenTheFirstIsSlowOrMissing)
{
    struct Case
    {
        const char *name;
        QList<DNSOutcome> lookups;
        DNSOutcome expected;
        int lookupsMade;
        QList<double> answered; // every made-up name answered, for the window of answers
    };
    const Case cases[] = {
        {"fast answer stands", {dnsAnswer(499)}, dnsAnswer(499), 1, {499}},
        {"slow answer, faster second", {dnsAnswer(500), dnsAnswer(120)}, dnsAnswer(120), 2, {500, 120}},
        {"slow answer, slower second", {dnsAnswer(700), dnsAnswer(900)}, dnsAnswer(700), 2, {700, 900}},
        {"no answer, then an answer", {noAnswer, dnsAnswer(80)}, dnsAnswer(80), 2, {80}},
        {"two unanswered, and a third after a pause", {noAnswer, noAnswer}, noAnswer, 3, {}},
        {"two unanswered, the third answered", {noAnswer, noAnswer, dnsAnswer(40)}, dnsAnswer(40), 3, {40}},
        {"a failure replied, then silence", {DNSProbe::Outcome::failedReply(), noAnswer},
         DNSProbe::Outcome::failedReply(), 2, {}},
        {"unusable, then no answer", {none, noAnswer}, none, 2, {}},
        {"slow answer, then unusable", {dnsAnswer(800), none}, dnsAnswer(800), 2, {800}},
    };
    for (const Case &c : cases) {
        TestNet::FakeProbes probes;
        probes.queueLookups(c.lookups);
        const DNSMeasurement measured = measureDNS(probes, {"192.0.2.53"});
        EXPECT_EQ(measured.outcome, c.expected) << c.name;
        EXPECT_EQ(measured.answeredMilliseconds, c.answered) << c.name;
        EXPECT_EQ(probes.lookups(), c.lookupsMade) << c.name;
        EXPECT_EQ(probes.pauses(), c.lookupsMade == 3 ? QList<double>{DNSProbe::pauseBeforeLastAsk} : QList<double>())
            << c.name;
    }

    // An answered check asks for the root too: a server that denies it denies
    // every name; a root lookup lost on the way tells nothing (on a lossy line
    // it used to make a name-server fault of one lost packet).
    struct RootCase
    {
        const char *name;
        DNSOutcome root;
        DNSOutcome expected;
    };
    const RootCase rootCases[] = {
        {"root known", dnsAnswer(30), dnsAnswer(12)},
        {"root denied", DNSProbe::Outcome::failedReply(), DNSProbe::Outcome::failedReply()},
        {"root unanswered", noAnswer, dnsAnswer(12)},
        {"root not asked", none, dnsAnswer(12)},
    };
    for (const RootCase &c : rootCases) {
        TestNet::FakeProbes probes;
        probes.queueLookups({dnsAnswer(12)});
        probes.queueRootLookups({c.root});
        EXPECT_EQ(measureDNS(probes, {"192.0.2.53"}).outcome, c.expected) << c.name;
        EXPECT_EQ(probes.rootLookups(), 1) << c.name;
    }
    // Made-up names unanswered: the root is not asked.
    TestNet::FakeProbes silent;
    EXPECT_EQ(measureDNS(silent, {"192.0.2.53"}).outcome, noAnswer);
    EXPECT_EQ(silent.rootLookups(), 0);

    // A monitor going away makes no second lookup.
    TestNet::FakeProbes probes;
    probes.queueLookups({noAnswer, dnsAnswer(80)});
    const std::atomic_bool abandoned = true;
    EXPECT_EQ(measureDNS(probes, {}, &abandoned).outcome, noAnswer);
    EXPECT_EQ(probes.lookups(), 1);
}

// A resolver is judged by its slow answers over the last minutes, not by the
// better of a check's two lookups: one slow in three is slow for the pages
// that wait on it (the better of two hid it for good), while one slow answer
// now and then is not. Checks every 30 s, for four minutes.
TEST(DNSCheckTest, AResolverSlowOnSomeLookupsIsJudgedByItsSlowAnswers)
{
    struct Case
    {
        const char *name;
        std::function<double(int)> answerMs; // the made-up name's lookup `n`, from 0
        std::optional<double> slow;          // what the last check reads, when slow
    };
    const Case cases[] = {
        {"every answer fast", [](int) { return 30.0; }, std::nullopt},
        {"every third answer after 1.5 s", [](int n) { return n % 3 == 2 ? 1500.0 : 30.0; }, 1500},
        {"every answer after 1.5 s", [](int) { return 1500.0; }, 1500},
        {"one slow answer, then fast ones", [](int n) { return n == 0 ? 2000.0 : 30.0; }, std::nullopt},
        // A second lookup after each slow one: a fifth of the answers slow.
        {"every fourth answer after 1.5 s", [](int n) { return n % 4 == 3 ? 1500.0 : 30.0; }, std::nullopt},
    };
    constexpr int checks = 8;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbedMonitor probed;
        probed.connect();
        QList<DNSOutcome> lookups;
        for (int n = 0; n < 2 * checks; ++n)
            lookups.append(dnsAnswer(c.answerMs(n)));
        probed.fakes.probes->queueLookups(lookups);
        DNSChecker &checker = probed.monitor->dnsChecker();
        for (int check = 0; check < checks; ++check) {
            probed.clock.advance(30);
            checker.check(false);
            ASSERT_TRUE(TestSupport::spinUntil([&] {
                return probed.fakes.probes->rootLookups() == check + 1 && checker.dns()
                    && checker.dns()->measuredAt == probed.clock.now();
            }));
        }
        const DNSProbe::Outcome last = checker.dns()->outcome;
        EXPECT_EQ(last.kind, DNSProbe::Outcome::Kind::answered);
        if (c.slow)
            EXPECT_EQ(last.milliseconds, *c.slow);
        else
            EXPECT_LT(last.milliseconds, DNSProbe::slowAnswerMilliseconds);
    }

    // A new connection's server is judged afresh.
    ProbedMonitor probed;
    probed.connect();
    probed.fakes.probes->queueLookups({dnsAnswer(1500), dnsAnswer(1500), dnsAnswer(20)});
    probed.monitor->dnsChecker().check(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.fakes.probes->rootLookups() == 1 && probed.monitor->dnsChecker().dns(); }));
    ASSERT_EQ(probed.monitor->dnsChecker().dns()->outcome, *dnsAnswer(1500));
    probed.monitor->dnsChecker().forget();
    probed.clock.advance(1);
    probed.monitor->dnsChecker().check(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.fakes.probes->rootLookups() == 2 && probed.monitor->dnsChecker().dns(); }));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, *dnsAnswer(20));
}

TEST(DNSCheckTest, AutomaticRunsCheckAtMostEveryThirtySeconds)
{
    ProbedMonitor probed;
    probed.connect();
    probed.fakes.probes->queueLookups({dnsAnswer(20), dnsAnswer(30), dnsAnswer(40)});

    probed.monitor->dnsChecker().check(false);
    ASSERT_TRUE(checked(probed, 1));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, *dnsAnswer(20));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->measuredAt, probed.clock.now());

    probed.clock.advance(20);
    probed.monitor->dnsChecker().check(false);
    probed.clock.advance(5);
    probed.monitor->dnsChecker().check(true); // a user's request checks at once
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.monitor->dnsChecker().dns()->outcome == *dnsAnswer(30); }));
    EXPECT_EQ(probed.fakes.probes->lookups(), 2);

    probed.clock.advance(30);
    probed.monitor->dnsChecker().check(false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.monitor->dnsChecker().dns()->outcome == *dnsAnswer(40); }));
}

TEST(DNSCheckTest, AsksTheConnectionsOwnServers)
{
    ProbedMonitor probed;
    probed.connect(TestNetwork{.dnsServers = {"192.0.2.53", "192.0.2.54"}});
    probed.fakes.probes->queueLookups({dnsAnswer(20)});
    probed.monitor->dnsChecker().check(true);
    ASSERT_TRUE(checked(probed, 1));
    EXPECT_EQ(probed.fakes.probes->lookupServers(), (QList<QStringList>{{"192.0.2.53", "192.0.2.54"}}));
}

TEST(DNSCheckTest, NoServersClearTheCheckAndPathChangesDropTheResult)
{
    ProbedMonitor probed;
    probed.connect();
    probed.fakes.probes->queueLookups({dnsAnswer(20)});
    probed.monitor->dnsChecker().check(true);
    ASSERT_TRUE(checked(probed, 1));

    probed.connect(TestNetwork{.dnsServers = {}});
    probed.monitor->dnsChecker().check(true);
    EXPECT_FALSE(probed.monitor->dnsChecker().dns());
    EXPECT_EQ(probed.fakes.probes->lookups(), 1);

    // A check under way when the path changes belongs to the old connection:
    // its result is never what the checker holds, between any two turns.
    probed.connect();
    probed.fakes.probes->queueLookups({dnsAnswer(10), dnsAnswer(99)});
    QList<std::optional<DNSCheck>> seen;
    const auto look = [&] { seen.append(probed.monitor->dnsChecker().dns()); };
    probed.monitor->dnsChecker().check(true);
    probed.report(true, "eth1");
    // The next check starts once the old result was in.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        look();
        if (probed.fakes.probes->lookups() < 3)
            probed.monitor->dnsChecker().check(true);
        return probed.fakes.probes->lookups() >= 3;
    }));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        look();
        return probed.monitor->dnsChecker().dns().has_value();
    }));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, *dnsAnswer(99));
    const auto stale = std::count_if(seen.cbegin(), seen.cend(), [](const std::optional<DNSCheck> &check) {
        return check && std::optional(check->outcome) == dnsAnswer(10);
    });
    EXPECT_EQ(stale, 0) << "the old connection's result was held";
}

namespace {

// The real DNS probe, asking a name server the test runs on loopback.
class ProbesAskingServer final : public NetworkProbes
{
public:
    explicit ProbesAskingServer(SocketAddress server) : m_server(server) {}
    std::optional<DNSProbe::Outcome> lookup(const QString &name, double timeout, const QStringList &) const override
    {
        return DNSProbe::lookup(name, timeout, m_server);
    }

private:
    const SocketAddress m_server;
};

} // namespace

TEST(DNSCheckTest, TimesARealNameServerOnLoopback)
{
    TestNet::FakeNameServer answering(TestNet::FakeNameServer::Behaviour::nameError);
    ASSERT_TRUE(answering.address()) << "cannot bind a loopback UDP port";
    ProbedMonitor probed(std::make_shared<ProbesAskingServer>(*answering.address()));
    probed.connect(TestNetwork{.gateway = std::nullopt, .dnsServers = {"127.0.0.1"}});
    probed.monitor->dnsChecker().check(true);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probed.monitor->dnsChecker().dns().has_value(); }));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome.kind, DNSProbe::Outcome::Kind::answered);
    EXPECT_EQ(answering.queries(), 2); // a made-up name and the root

    // A server that says "no such name" to every name, the root too, is a DNS failure.
    TestNet::FakeNameServer denying(TestNet::FakeNameServer::Behaviour::deniesAll);
    ASSERT_TRUE(denying.address());
    EXPECT_EQ(measureDNS(ProbesAskingServer(*denying.address()), {"127.0.0.1"}).outcome,
              DNSProbe::Outcome::failedReply());
    EXPECT_EQ(denying.queries(), 2);

    // A server that fails every query is a DNS failure, after a second try.
    TestNet::FakeNameServer failing(TestNet::FakeNameServer::Behaviour::serverFailure);
    ASSERT_TRUE(failing.address());
    ProbesAskingServer probes(*failing.address());
    EXPECT_EQ(measureDNS(probes, {"127.0.0.1"}).outcome, DNSProbe::Outcome::failedReply());
    EXPECT_EQ(failing.queries(), 2);
}

TEST(DNSCheckTest, ALocalStubThatAnswersForItselfIsNotMeasured)
{
    auto network = std::make_shared<TestNet::PrivateNetworkThread>(TestNet::PrivateNetworkSetup{});
    if (network->failure())
        GTEST_SKIP() << "no private network namespace: " << network->failure()->toStdString();
    // systemd-resolved's stub answers made-up names at once; the link's real server is down.
    std::unique_ptr<TestNet::FakeNameServer> stub;
    std::unique_ptr<TestNet::FakeNameServer> upstream;
    network->run([&] {
        stub = std::make_unique<TestNet::FakeNameServer>(TestNet::FakeNameServer::Behaviour::nameError,
                                                         SocketAddress::fromLiteral("127.0.0.53")->withPort(53));
        upstream = std::make_unique<TestNet::FakeNameServer>(TestNet::FakeNameServer::Behaviour::silent,
                                                             SocketAddress::fromLiteral("127.0.0.2")->withPort(53));
    });
    ASSERT_TRUE(stub->address() && upstream->address()) << "cannot bind port 53 in the private network";

    ProbedMonitor probed(std::make_shared<TestNet::PrivateNetworkProbes>(network));
    probed.connect(TestNetwork{.gateway = std::nullopt, .dnsServers = {"127.0.0.53", "127.0.0.2"}});
    probed.monitor->dnsChecker().check(true);
    // Silence is reported once a second check soon after hears nothing either.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return upstream->queries() == 3; }, 20'000));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        probed.clock.advance(1);
        probed.monitor->dnsChecker().check(false);
        return probed.monitor->dnsChecker().dns().has_value();
    }, 40'000));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, DNSProbe::Outcome::noAnswer());
    EXPECT_EQ(upstream->queries(), 6);
    EXPECT_EQ(stub->queries(), 0);
}

// A check made while every target was down says nothing about the line that
// came back: it is dropped at the first answered round and the DNS checked anew.
TEST(DNSCheckTest, ACheckFromAnOutageIsDroppedWhenTheLineComesBack)
{
    ProbedMonitor probed;
    probed.connect(TestNetwork{.gateway = std::nullopt});
    TestNet::FakeProbes &probes = *probed.fakes.probes;
    // Silence is reported once a second check soon after hears nothing either.
    probes.queueLookups({noAnswer, noAnswer, noAnswer, noAnswer, noAnswer, noAnswer, dnsAnswer(20)});
    for (int round = 0; round < PingTarget::downRounds; ++round) {
        probed.monitor->pings().send(1, false);
        ASSERT_TRUE(probed.settle());
        // A check's lookups run on a queue of their own: the next round, which
        // makes the silence's second check, comes once the first is in.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !probed.monitor->dnsChecker().isChecking(); }));
        probed.clock.advance(2);
    }
    ASSERT_TRUE(PingRounds::allDown(probed.monitor->pings().targets()));
    ASSERT_TRUE(checked(probed, 6));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, *noAnswer);

    // What the checker holds when the round that brings the line back is in.
    std::optional<std::optional<DNSCheck>> atComeback;
    QObject::connect(&probed.monitor->pings(), &PingRounds::targetsChanged, [&] {
        if (!atComeback && !PingRounds::allDown(probed.monitor->pings().targets()))
            atComeback = probed.monitor->dnsChecker().dns();
    });
    probes.queueEcho(probed.monitor->pings().targets().first().host, {ICMPPing::Outcome::reply(12)});
    probed.monitor->pings().send(1, false);
    ASSERT_TRUE(probed.settle());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return probes.lookups() == 7 && probed.monitor->dnsChecker().dns().has_value(); }));
    EXPECT_EQ(probed.monitor->dnsChecker().dns()->outcome, *dnsAnswer(20));
    ASSERT_TRUE(atComeback);
    EXPECT_EQ(*atComeback, std::nullopt) << "the outage's check is gone at the first answer";
}
