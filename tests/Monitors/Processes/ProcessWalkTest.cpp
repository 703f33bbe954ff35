#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Proc/DeadlineReader.h"
#include "fakes/FakeClock.h"
#include "fakes/Reads/StuckReads.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace Orlicat;
using namespace std::chrono_literals;

// The walk of /proc and the look for applications run off the main thread: a
// process whose environment cannot be read (stuck in the kernel) holds up
// neither the event loop nor the rest of the walk, and costs its deadline once.
TEST(ProcessMonitor, AProcessWhoseMemoryCannotBeReadHoldsUpNeitherTheEventLoopNorTheWalk)
{
    const QString root = TestSupport::fixturePath(QStringLiteral("proc-apps"));
    auto stuck = std::make_shared<StuckReads>();
    auto reader = std::make_shared<DeadlineReader>(
        [root, stuck](qint32 pid, const char *name) {
            if (pid == 3010) // gedit's spell checker
                stuck->wait();
            return SysRoot(root).read(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
        },
        300ms);
    FakeClock clock;
    ProcessMonitor::Dependencies deps;
    deps.source = std::make_shared<ProcProcessSource>(SysRoot(root), 100, 0);
    deps.apps = std::make_shared<LinuxAppRegistry>(
        SysRoot(root), QStringList{root + QStringLiteral("/usr/share/applications")}, 1000, reader);
    deps.clock = &clock;
    deps.sessionUid = 1000;
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(); };
    deps.networkUptime = [] { return 100.0; };
    ProcessMonitor monitor(std::move(deps));

    bool published = false;
    QObject::connect(&monitor, &ProcessMonitor::refreshed, [&] { published = true; });
    int turnsWhileStuck = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (stuck->enteredSoFar() > 0 && !published)
            ++turnsWhileStuck;
    });
    ticker.start();

    monitor.refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return published; }));
    EXPECT_GT(turnsWhileStuck, 0);
    EXPECT_TRUE(reader->isSkipped(3010, 30100));
    // The rest was walked: the browser's helper folds into the browser; the
    // spell checker, whose launch could not be read, stands alone.
    EXPECT_EQ(monitor.ownership().owners().value({2010, 20100}), (ProcessKey{2000, 20000}));
    EXPECT_EQ(monitor.ownership().owners().value({3010, 30100}), (ProcessKey{3010, 30100}));
    EXPECT_EQ(monitor.ownership().owners().value({4010, 40100}), (ProcessKey{4000, 40000}));

    // The next look at the applications does not wait for it again.
    monitor.ownership().applicationsChanged();
    published = false;
    clock.advance(2);
    monitor.refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return published; }));
    EXPECT_EQ(stuck->enteredSoFar(), 1);
    stuck->release();
}
