// The traceroute block: hop names and times, the sentence under the table,
// the controls by the run's state, and whole traces through a chain of
// network namespaces.

#include "UI/Window/Pillars/Network/TracerouteBlock.h"

#include "Monitors/Network/NetworkMonitor.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"
#include "fakes/Net/NetnsChain.h"
#include "fakes/Net/ProbedMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using State = TracerouteRun::State;
using Traceroute::Hop;
using TestNet::NetnsChain;

namespace {

// Checks the traceroute block from its text functions up to whole traces. hop() and finished()
// build hops and a finished run by hand for the tests of labels, sentences and controls; a hop
// made this way has one time and two probes without an answer. The live tests use a fixture that
// sets up a chain of network namespaces and lets Traceroute::run replace the faked trace. They
// call makeBlock() first and then trace(), which starts a run, waits for its end and returns the
// sentence shown under the table.
Hop hop(int ttl, std::optional<QString> address, std::optional<double> best, bool reached = false,
        std::optional<QString> name = std::nullopt)
{
    Hop h;
    h.ttl = ttl;
    h.address = std::move(address);
    h.name = std::move(name);
    h.times = {best, std::nullopt, std::nullopt};
    h.reachedTarget = reached;
    return h;
}

const QString router = QStringLiteral("192.168.1.1");

// The router's address is the gateway of the run. A hop counts as the router by matching it, not
// by coming first: one of the summary cases has the router at hop 2.
TracerouteInputs finished(QList<Hop> hops)
{
    TracerouteInputs in;
    in.target = QStringLiteral("1.1.1.1");
    in.gateway = router;
    in.state = State::finished;
    in.runTarget = QStringLiteral("1.1.1.1");
    in.hops = std::move(hops);
    return in;
}

} // namespace

TEST(TracerouteBlock, HopNamesAndTimes)
{
    const struct
    {
        Hop hop;
        // The router's own wording wins over its name, so "gateway.lan" isn't shown. Other hops
        // show their name with the address in brackets, or the address alone.
        const char *label;
        // Times below 10 ms get one decimal, and the choice is made before rounding: 9.96 becomes
        // "10.0 ms", while 10 becomes "10 ms".
        std::optional<QString> latency;
    } cases[] = {
        {hop(1, router, 9.96, false, QStringLiteral("gateway.lan")), "Your router (192.168.1.1)", QStringLiteral("10.0 ms")},
        {hop(2, QStringLiteral("10.0.0.1"), 4.24, false, QStringLiteral("core.isp.net")), "core.isp.net (10.0.0.1)",
         QStringLiteral("4.2 ms")},
        {hop(3, QStringLiteral("10.0.0.2"), 10), "10.0.0.2", QStringLiteral("10 ms")},
        {hop(4, std::nullopt, std::nullopt), "No answer", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(label(c.hop, router), QString::fromUtf8(c.label));
        EXPECT_EQ(hopLatency(c.hop), c.latency) << c.label;
    }
    // Without a known router, the router's hop is just a named address.
    EXPECT_EQ(label(cases[0].hop, std::nullopt), QStringLiteral("gateway.lan (192.168.1.1)"));

    const Palette palette = Palette::light();
    // Cell 1 holds the hop's name and cell 2 its time. The router is passed but isn't among these
    // two hops.
    const TableModel table = hopTableModel({cases[2].hop, cases[3].hop}, router, palette);
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0].cells[2].text, QStringLiteral("10 ms"));
    EXPECT_FALSE(table.rows[0].cells[1].color.isValid()); // primary
    EXPECT_EQ(table.rows[1].cells[1].text, QStringLiteral("No answer"));
    EXPECT_EQ(table.rows[1].cells[1].color, Theme::tertiary(palette));
    // hopLatency() returns nothing for a silent hop; the table puts a dash in its place.
    EXPECT_EQ(table.rows[1].cells[2].text, QStringLiteral("–"));
    EXPECT_EQ(table.rows[1].cells[2].color, Theme::tertiary(palette));
}

TEST(TracerouteBlock, SummarySentences)
{
    // The two numbers are the times of the hop before the jump and of the hop where it shows: hop
    // 1 at 2 ms, the router at hop 2 at 60 ms.
    const QString atRouter = QStringLiteral(
        "The delay starts at your router (2 → 60 ms): the problem is on your local network, such as the Wi-Fi.");
    // Here the rise from 2 to 8 ms is too small to count, and the one from 8 to 95 ms at hop 3 is
    // what the sentence names.
    const QString beyond = QStringLiteral("The delay starts at hop 3 (8 → 95 ms), after your router: it's on the way "
                                          "to 1.1.1.1, not on your network.");
    const QString gradual = QStringLiteral("No hop adds a big delay: the time grows little by little along the way.");
    const QString silent = QStringLiteral("1.1.1.1 didn't answer the last probes; the route shows how far they got.");
    const struct
    {
        const char *name;
        // The last argument of hop() marks the hop that reached the target. A finished run without
        // such a hop gets the "didn't answer" sentence, and so does an empty list.
        QList<Hop> hops;
        std::optional<QString> sentence;
    } cases[] = {
        {"jump at the router", {hop(1, QStringLiteral("10.1.1.1"), 2), hop(2, router, 60), hop(3, QStringLiteral("1.1.1.1"), 62, true)}, atRouter},
        {"jump beyond it", {hop(1, router, 2), hop(2, QStringLiteral("10.0.0.1"), 8), hop(3, QStringLiteral("10.0.0.2"), 95), hop(4, QStringLiteral("1.1.1.1"), 96, true)}, beyond},
        // A slow first hop has nothing to rise from.
        {"slow first hop", {hop(1, router, 250), hop(2, QStringLiteral("1.1.1.1"), 251, true)}, gradual},
        {"silent after the first", {hop(1, router, 2), hop(2, std::nullopt, std::nullopt), hop(3, std::nullopt, std::nullopt)}, silent},
        {"no hops", {}, silent},
    };
    for (const auto &c : cases)
        EXPECT_EQ(summary(finished(c.hops)), c.sentence) << c.name;

    // These hops give a sentence once the run is finished. While it runs there is none, as later
    // hops could still change the verdict.
    TracerouteInputs running = finished(cases[0].hops);
    running.state = State::running;
    EXPECT_EQ(summary(running), std::nullopt);
}

TEST(TracerouteBlock, ControlsByState)
{
    TracerouteInputs in;
    in.target = QStringLiteral("1.1.1.1");
    // No state is set yet, so this is the block before its first run. The same inputs are then
    // changed step by step, and each step keeps what the earlier ones set.
    TracerouteModel model = tracerouteModel(in);
    EXPECT_EQ(model.description, QStringLiteral("Shows the path your data takes to 1.1.1.1, one router at a time, "
                                                 "and where the delay starts."));
    EXPECT_FALSE(model.running);
    EXPECT_EQ(model.buttonText, QStringLiteral("Trace route"));
    EXPECT_FALSE(model.showsTable);
    EXPECT_FALSE(model.failure);
    EXPECT_FALSE(model.summary);

    // One hop is enough to show the table during a run, but not to sum it up.
    in.state = State::running;
    in.runTarget = QStringLiteral("1.1.1.1");
    in.hops = {hop(1, router, 2)};
    model = tracerouteModel(in);
    EXPECT_TRUE(model.running);
    EXPECT_TRUE(model.showsTable);
    EXPECT_FALSE(model.summary);

    in.state = State::failed;
    // The failure names the target of the run, not the one chosen now, which is still the target
    // set at the start.
    in.runTarget = QStringLiteral("nowhere.invalid");
    model = tracerouteModel(in);
    EXPECT_EQ(model.failure, QStringLiteral("Orlicat couldn't trace the route to nowhere.invalid. Check the "
                                            "connection and try again."));
    EXPECT_EQ(model.buttonText, QStringLiteral("Trace again"));
    // The hop found before the failure is still in the inputs, so the table stays.
    EXPECT_TRUE(model.showsTable);
}

TEST(TracerouteBlock, TargetFromTheMonitorOrTheSettings)
{
    // The first of the monitor's targets wins over the settings. The settings count when the
    // monitor has none, and a built-in address when both lists are empty.
    EXPECT_EQ(tracerouteTarget({PingTarget(QStringLiteral("9.9.9.9")), PingTarget(QStringLiteral("8.8.8.8"))},
                               {QStringLiteral("1.0.0.1")}),
              QStringLiteral("9.9.9.9"));
    EXPECT_EQ(tracerouteTarget({}, {QStringLiteral("1.0.0.1"), QStringLiteral("8.8.8.8")}), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(tracerouteTarget({}, {}), QStringLiteral("1.1.1.1"));
}

namespace {

// The block over a monitor whose first target and router are the test's, its run made inside the chain's source
// namespace.
class TracerouteBlockLiveTest : public ::testing::Test
{
protected:
    // setUp() returns the reason of a failure, or nothing on success. Making network namespaces
    // needs rights that a machine may not grant, so the tests are skipped there; a skip in SetUp()
    // also keeps the test body from running.
    void SetUp() override
    {
        if (const auto failure = chain.setUp())
            GTEST_SKIP() << "cannot make the namespace chain: " << failure->toStdString();
    }

    void makeBlock(const QString &target, const QString &gateway)
    {
        // A test may call this twice. The old block points to the old monitor, so it has to go
        // before that monitor is replaced on the next line.
        block.reset();
        probed = std::make_unique<TestNet::ProbedMonitor>();
        // The monitor's other probes stay fake; its traces go through the chain.
        probed->fakes.probes->setTrace(
            qOverload<const SocketAddress &, const Traceroute::IsCancelled &, const Traceroute::Progress &>(
                &Traceroute::run));
        TestNet::TestNetwork network;
        // The gateway goes in before connect(), which takes the whole network. It decides which
        // hop the block calls the router.
        network.gateway = gateway;
        probed->connect(network);
        probed->monitor->pings().setTargets({target});
        TracerouteBlock::Sources monitors;
        monitors.network = probed->monitor.get();
        monitors.clock = &probed->clock;
        // Has to stand before the block is made. On Linux a thread passes its network namespace on
        // to the threads it starts, so what the block starts while the guard is alive runs inside
        // the chain.
        const NetnsChain::InSource inside(chain);
        ASSERT_FALSE(inside.failure()) << inside.failure()->toStdString();
        block = std::make_unique<TracerouteBlock>(monitors);
        block->resize(700, 400);
        block->show();
    }

    // Traces and waits for the end; the sentence under the table.
    std::optional<QString> trace()
    {
        block->start();
        // isVisibleTo() asks whether the button would show along with the block, so the answer
        // doesn't depend on the window itself being on the screen.
        EXPECT_TRUE(block->cancelButton()->isVisibleTo(block.get()));
        EXPECT_FALSE(block->traceButton()->isVisibleTo(block.get()));
        // These are real probes, which may wait for answers that don't come, so this wait gets a
        // limit of its own.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return block->run().state() != State::running; }, 30000));
        // The run can be over before the block's model has followed, hence a second wait for the
        // sentence.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return block->model().summary.has_value(); }));
        EXPECT_EQ(block->run().state(), State::finished);
        // A hidden label gives nothing, so the tests compare what is on show and not merely what
        // the model holds.
        return block->summaryLabel()->isVisibleTo(block.get()) ? std::optional(block->summaryLabel()->text())
                                                                : std::nullopt;
    }

    // Declared first and so destroyed last, after the block and the monitor that trace through it.
    NetnsChain chain;
    std::unique_ptr<TestNet::ProbedMonitor> probed;
    // Declared after the monitor, as it has to be destroyed before it.
    std::unique_ptr<TracerouteBlock> block;
};

} // namespace

TEST_F(TracerouteBlockLiveTest, ReachedTargetWithoutADelay)
{
    makeBlock(QStringLiteral("203.0.113.2"), QStringLiteral("192.0.2.1"));
    EXPECT_EQ(block->traceButton()->text(), QStringLiteral("Trace route"));
    EXPECT_EQ(trace(), QStringLiteral("No hop adds a big delay: the time grows little by little along the way."));
    const TableModel table = block->table()->model();
    // The chain has two routers between the source and the target, which makes three hops with the
    // target last.
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[0].cells[1].text, QStringLiteral("Your router (192.0.2.1)"));
    EXPECT_EQ(table.rows[2].cells[1].text, QStringLiteral("203.0.113.2"));
    EXPECT_EQ(block->traceButton()->text(), QStringLiteral("Trace again"));

    // Tracing again empties the table before the first new hop arrives.
    block->start();
    // Read straight after start(), with no events processed in between, so the old rows have to be
    // cleared within the call.
    EXPECT_TRUE(block->table()->model().rows.isEmpty());
    EXPECT_FALSE(block->table()->isVisibleTo(block.get()));
}

TEST_F(TracerouteBlockLiveTest, SilentTargetEndsWithHowFarTheProbesGot)
{
    makeBlock(QStringLiteral("198.18.0.1"), QStringLiteral("192.0.2.1"));
    EXPECT_EQ(trace(), QStringLiteral("198.18.0.1 didn't answer the last probes; the route shows how far they got."));
    // value() returns an empty row or cell when the index is out of range, so a table that is too
    // short fails the comparison instead of crashing.
    EXPECT_EQ(block->table()->model().rows.value(1).cells.value(1).text, QStringLiteral("No answer"));
}

TEST_F(TracerouteBlockLiveTest, DelayBetweenTheRoutersIsPlacedByTheGateway)
{
    // Everything that leaves router1 towards router2 waits 40 ms: hop 2 is where the delay starts.
    if (const auto failure = chain.delayBetweenRouters(40))
        GTEST_SKIP() << "cannot delay the chain's middle link: " << failure->toStdString();

    // The chain and the delay are the same in both cases; just the address given as the gateway
    // changes. If it is hop 2, the delay starts at the router itself; if it is hop 1, the delay
    // lies beyond the router. The second case has to stay last, because the final check uses its
    // block.
    const struct
    {
        const char *gateway;
        const char *start;
    } cases[] = {
        {"198.51.100.2", "The delay starts at your router ("},
        {"192.0.2.1", "The delay starts at hop 2 ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gateway);
        makeBlock(QStringLiteral("203.0.113.2"), QString::fromLatin1(c.gateway));
        const std::optional<QString> sentence = trace();
        ASSERT_TRUE(sentence);
        // Just the start of the sentence is compared, since the measured times that follow differ
        // from run to run.
        EXPECT_TRUE(sentence->startsWith(QString::fromLatin1(c.start))) << sentence->toStdString();
    }
    // One more trace on the block left by the last case, whose gateway is hop 1: the delay is
    // placed outside the local network.
    EXPECT_TRUE(trace()->endsWith(QStringLiteral("it's on the way to 203.0.113.2, not on your network.")));
}
