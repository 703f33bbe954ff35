#include "Flows/ProgramFixture.h"

#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSections.h"
#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Orlicat;
using namespace Orlicat::Flows;
using TestSupport::spinUntil;

// Leaving the network page while a trace sits in a name lookup that never
// answers: the next page shows at once, and the trace ends on its own later.
TEST(NetworkFlows, LeavingThePageDuringATraceDoesNotWaitForIt)
{
    Program program;
    struct Trace
    {
        std::atomic_bool entered = false;
        std::atomic_bool released = false;
        std::atomic_bool ended = false;
    };
    auto trace = std::make_shared<Trace>();
    program.fixture.network.probes->setTrace(
        [trace](const SocketAddress &, const Traceroute::IsCancelled &, const Traceroute::Progress &) {
            trace->entered = true;
            // Deaf to cancelling, as a process is inside the resolver; ten seconds at most.
            for (int i = 0; i < 1000 && !trace->released; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            trace->ended = true;
            return true;
        });
    ASSERT_TRUE(program.openSection(WindowSections::title(WindowSection::ofPillar(Pillar::network))));
    ASSERT_TRUE(clickNamed(program.page(), QStringLiteral("Trace route")));
    ASSERT_TRUE(spinUntil([&] { return trace->entered.load(); }, 5000));

    const QPointer<QWidget> page = program.page();
    ASSERT_TRUE(program.openSection(QStringLiteral("Overview")));
    settle();
    EXPECT_TRUE(page.isNull());
    EXPECT_FALSE(trace->ended) << "leaving the page waited for the trace";

    trace->released = true;
    EXPECT_TRUE(spinUntil([&] { return trace->ended.load(); }, 5000));
    settle();
}
