#include "Monitors/Network/TracerouteRun.h"

#include "Monitors/Network/HostResolver.h"
#include "fakes/FakeClock.h"
#include "fakes/Net/FakeLookup.h"
#include "fakes/Net/NetnsChain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Orlicat;
using Orlicat::TestNet::FakeLookup;
using Orlicat::TestNet::NetnsChain;
using State = TracerouteRun::State;

namespace {

// Runs the main thread's events until `condition` holds (false after a minute).
bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer guard(std::chrono::minutes(1));
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<int> ttls(const QList<Traceroute::Hop> &hops)
{
    std::vector<int> result;
    for (const Traceroute::Hop &hop : hops)
        result.push_back(hop.ttl);
    return result;
}

// Threads of this process that serve a traceroute queue.
int tracerouteThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "traceroute")
            ++count;
    }
    return count;
}

// A joined thread can linger in /proc/self/task for a moment after the join
// returns (the kernel reaps it just after); waits for that without an event loop.
int tracerouteThreadsAfterJoin()
{
    for (int tries = 0; tries < 100 && tracerouteThreads() > 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return tracerouteThreads();
}

// Every state the run passes through.
std::shared_ptr<std::vector<State>> recordStates(TracerouteRun &run)
{
    auto states = std::make_shared<std::vector<State>>();
    QObject::connect(&run, &TracerouteRun::stateChanged, &run, [&run, states] { states->push_back(run.state()); });
    return states;
}

} // namespace

TEST(TracerouteRunTest, StartsIdle)
{
    FakeClock clock;
    const TracerouteRun run(clock);
    EXPECT_EQ(run.state(), State::idle);
    EXPECT_TRUE(run.target().isEmpty());
    EXPECT_TRUE(run.hops().isEmpty());
    EXPECT_EQ(run.finishedAt(), std::nullopt);
}

TEST(TracerouteRunTest, UnresolvableTargetEndsAsFailedWithoutHops)
{
    FakeClock clock;
    // Shared: the resolver goes with the last run's abandoned queue, after this scope.
    const auto lookup = std::make_shared<FakeLookup>();
    lookup->hold(); // a look-up that never answers: the resolver gives up after its time-out
    const auto resolver = std::make_shared<HostResolver>(clock, FakeLookup::sharedFunction(lookup));

    struct Case
    {
        const char *name;
        TracerouteRun::Resolve resolve;
    };
    const Case cases[] = {
        { "no address", [](const QString &, double) { return std::optional<SocketAddress>(); } },
        { "resolver time-out",
          TracerouteRun::Resolve::bind([](const std::shared_ptr<HostResolver> &resolver, const QString &host,
                                          double timeout) { return resolver->resolve(host, timeout); }, resolver) },
    };
    for (const Case &c : cases) {
        TracerouteRun run(clock, c.resolve);
        run.start(QStringLiteral("nowhere.invalid"));
        EXPECT_EQ(run.state(), State::running) << c.name;
        EXPECT_EQ(run.target(), QStringLiteral("nowhere.invalid")) << c.name;
        ASSERT_TRUE(waitUntil([&] { return run.state() != State::running; })) << c.name;
        EXPECT_EQ(run.state(), State::failed) << c.name;
        EXPECT_EQ(run.finishedAt(), clock.now()) << c.name;
        EXPECT_TRUE(run.hops().isEmpty()) << c.name;
    }
    lookup->release();
}

TEST(TracerouteRunTest, CancelledRunsLateEndDoesNotEndTheNextRun)
{
    FakeClock clock;
    const auto lookup = std::make_shared<FakeLookup>();
    lookup->hold();
    TracerouteRun run(clock, TracerouteRun::Resolve::bind([](const std::shared_ptr<FakeLookup> &lookup, const QString &host,
                                                             double) -> std::optional<SocketAddress> {
        if (host == QLatin1String("first.invalid"))
            return std::nullopt;
        return lookup->function()(host);
    }, lookup));
    const auto states = recordStates(run);

    run.start(QStringLiteral("first.invalid"));
    run.cancel();
    EXPECT_EQ(run.state(), State::finished);
    EXPECT_EQ(run.finishedAt(), clock.now());

    clock.advance(5);
    run.start(QStringLiteral("second.invalid"));
    EXPECT_EQ(run.finishedAt(), std::nullopt);
    // The second run's look-up has begun, so the first run's end is on its way to the main thread.
    ASSERT_TRUE(lookup->waitForCalls(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(run.state(), State::running);
    EXPECT_EQ(run.target(), QStringLiteral("second.invalid"));

    lookup->release();
    ASSERT_TRUE(waitUntil([&] { return run.state() != State::running; }));
    EXPECT_EQ(*states, std::vector<State>({ State::running, State::finished, State::running, State::failed }));
    EXPECT_EQ(run.finishedAt(), clock.now());
}

// Destroying a run never waits for its trace (a view that goes must not
// freeze the window): the trace left behind ends on its own, its result goes
// nowhere, and its thread is gone afterwards.
TEST(TracerouteRunTest, ADestroyedRunLeavesItsTraceToEndOnItsOwn)
{
    FakeClock clock;
    auto released = std::make_shared<std::atomic_bool>(false);
    auto resolved = std::make_shared<std::atomic_bool>(false);
    auto asked = std::make_shared<std::atomic_bool>(false);
    using Flag = std::shared_ptr<std::atomic_bool>;
    auto run = std::make_unique<TracerouteRun>(clock, TracerouteRun::Resolve::bind([](const Flag &released, const Flag &resolved,
                                                                                      const Flag &asked, const QString &, double) {
        *asked = true;
        for (int i = 0; i < 1000 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        *resolved = true;
        return std::optional<SocketAddress>();
    }, released, resolved, asked));
    int changes = 0;
    QObject::connect(run.get(), &TracerouteRun::hopsChanged, [&changes] { ++changes; });
    QObject::connect(run.get(), &TracerouteRun::stateChanged, [&changes] { ++changes; });
    run->start(QStringLiteral("silent.invalid"));
    ASSERT_TRUE(waitUntil([] { return tracerouteThreads() == 1; }));
    // The lookup is under way: a run abandoned before its trace began would drop it unasked.
    ASSERT_TRUE(waitUntil([&] { return asked->load(); }));
    changes = 0;

    run.reset();
    EXPECT_FALSE(*resolved) << "the run waited for its lookup";
    *released = true;
    ASSERT_TRUE(waitUntil([&] { return resolved->load(); }));
    EXPECT_EQ(tracerouteThreadsAfterJoin(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

namespace {

// Traces through the namespace chain: the run's queue is created inside its source.
class TracerouteRunLiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto failure = chain.setUp())
            GTEST_SKIP() << "cannot make the namespace chain: " << failure->toStdString();
        const NetnsChain::InSource inside(chain);
        ASSERT_FALSE(inside.failure()) << inside.failure()->toStdString();
        run = std::make_unique<TracerouteRun>(clock);
    }

    NetnsChain chain;
    FakeClock clock;
    std::unique_ptr<TracerouteRun> run;
};

} // namespace

TEST_F(TracerouteRunLiveTest, FinishesWithEveryHopToTheTarget)
{
    int hopsChanged = 0;
    QObject::connect(run.get(), &TracerouteRun::hopsChanged, run.get(), [&] { ++hopsChanged; });

    run->start(QStringLiteral("203.0.113.2"));
    run->start(QStringLiteral("198.18.1.1")); // ignored while running
    EXPECT_EQ(run->target(), QStringLiteral("203.0.113.2"));
    ASSERT_TRUE(waitUntil([&] { return run->state() != State::running; }));

    EXPECT_EQ(run->state(), State::finished);
    EXPECT_EQ(run->finishedAt(), clock.now());
    ASSERT_EQ(ttls(run->hops()), std::vector<int>({ 1, 2, 3 }));
    EXPECT_EQ(run->hops()[0].address, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(run->hops()[1].address, QStringLiteral("198.51.100.2"));
    EXPECT_EQ(run->hops()[2].address, QStringLiteral("203.0.113.2"));
    EXPECT_TRUE(run->hops()[2].reachedTarget);
    EXPECT_EQ(hopsChanged, 3);
}

TEST_F(TracerouteRunLiveTest, CancelEndsAtOnceAndDropsTheOldTracesLateHops)
{
    // Hop 1 answers at once; behind it every hop waits a second in silence.
    run->start(QStringLiteral("198.18.0.1"));
    ASSERT_TRUE(waitUntil([&] { return !run->hops().isEmpty(); }));
    clock.advance(1);
    run->cancel();
    EXPECT_EQ(run->state(), State::finished);
    EXPECT_EQ(run->finishedAt(), clock.now());
    EXPECT_EQ(ttls(run->hops()), std::vector<int>({ 1 }));

    // The old trace still finishes its silent hop on the queue before the new one
    // starts; that hop and the old end must not show up in the new run.
    run->start(QStringLiteral("203.0.113.2"));
    EXPECT_TRUE(run->hops().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return run->state() != State::running; }));
    EXPECT_EQ(run->state(), State::finished);
    ASSERT_EQ(ttls(run->hops()), std::vector<int>({ 1, 2, 3 }));
    EXPECT_EQ(run->hops()[1].address, QStringLiteral("198.51.100.2"));
    EXPECT_TRUE(run->hops()[2].reachedTarget);
}

TEST_F(TracerouteRunLiveTest, DestroyedRunEndsItsTraceAndItsQueue)
{
    run->start(QStringLiteral("198.18.0.1"));
    ASSERT_TRUE(waitUntil([&] { return !run->hops().isEmpty(); }));
    EXPECT_GE(tracerouteThreads(), 1);

    // The trace waits on a silent hop; it stops, and its queue is gone with the run,
    // with no event loop needed afterwards.
    run.reset();
    EXPECT_EQ(tracerouteThreadsAfterJoin(), 0);
}
