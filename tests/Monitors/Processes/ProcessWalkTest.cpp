#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Proc/DeadlineReader.h"
#include "fakes/FakeClock.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "fakes/Reads/StuckReads.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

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

    // A walk is published once it is no longer under way.
    int turnsWhileStuck = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (stuck->enteredSoFar() > 0 && monitor.isWalking())
            ++turnsWhileStuck;
    });
    ticker.start();

    monitor.refresh();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.isWalking(); }));
    EXPECT_GT(turnsWhileStuck, 0);
    EXPECT_TRUE(reader->isSkipped(3010, 30100));
    // The rest was walked: the browser's helper folds into the browser; the
    // spell checker, whose launch could not be read, stands alone.
    EXPECT_EQ(monitor.ownership().owners().value({2010, 20100}), (ProcessKey{2000, 20000}));
    EXPECT_EQ(monitor.ownership().owners().value({3010, 30100}), (ProcessKey{3010, 30100}));
    EXPECT_EQ(monitor.ownership().owners().value({4010, 40100}), (ProcessKey{4000, 40000}));

    // The next look at the applications does not wait for it again.
    monitor.ownership().applicationsChanged();
    clock.advance(2);
    monitor.refresh();
    ASSERT_TRUE(monitor.isWalking());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.isWalking(); }));
    EXPECT_EQ(stuck->enteredSoFar(), 1);
    stuck->release();
}

// What a walk keeps between walks (the reader's entries, the executables
// seen) shrinks back after a spike of processes in /proc.
TEST(ProcessWalker, ASpikeOfProcessesLeavesNoRoomBehind)
{
    QTemporaryDir root;
    const auto addProcess = [&](int pid) {
        const QString folder = root.filePath(QStringLiteral("proc/%1").arg(pid));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile stat(folder + QStringLiteral("/stat"));
        ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
        stat.write(QStringLiteral("%1 (true) Z 1 %1 %1 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 5 0 0 0 0 0\n")
                       .arg(pid)
                       .toLatin1());
        QFile status(folder + QStringLiteral("/status"));
        ASSERT_TRUE(status.open(QIODevice::WriteOnly));
        status.write(QStringLiteral("Name:\ttrue\nUid:\t%1\t%1\t%1\t%1\n").arg(::geteuid()).toLatin1());
    };
    for (int pid = 100; pid < 150; ++pid)
        addProcess(pid);
    // No kept descriptors: a test tree's files stay readable through one after they are removed.
    auto source = std::make_shared<ProcProcessSource>(SysRoot(root.path()), 100, 0);
    ProcessWalker walker(source, std::make_shared<FakeAppRegistry>(), {});
    const auto walk = [&] { return walker.walk(ProcessWalkRequest{}).samples.size(); };
    EXPECT_EQ(walk(), 50u);
    EXPECT_EQ(walk(), 50u);
    const qsizetype idleRoom = std::max(walker.room(), source->room());

    for (int pid = 1000; pid < 2500; ++pid)
        addProcess(pid);
    EXPECT_EQ(walk(), 1550u);
    EXPECT_EQ(walk(), 1550u);
    EXPECT_GE(std::min(walker.room(), source->room()), 1550);
    for (int pid = 1000; pid < 2500; ++pid)
        ASSERT_TRUE(QDir(root.filePath(QStringLiteral("proc/%1").arg(pid))).removeRecursively());
    EXPECT_EQ(walk(), 50u);
    EXPECT_EQ(walk(), 50u);
    EXPECT_LE(walker.room(), 4 * idleRoom);
    EXPECT_LE(source->room(), 4 * idleRoom);
}

// A process's executable is read at its first two walks: one seen between its
// fork and its exec is named again by the second, and never read after.
// Processes of one program share the texts of its path and name.
TEST(ProcessWalker, ReadsAnExecutableTwiceAndSharesItsTexts)
{
    auto source = std::make_shared<FakeProcessSource>();
    source->add(10, 1, 1, QStringLiteral("shell"));
    source->add(11, 2, 1, QStringLiteral("worker"));
    source->add(12, 3, 1, QStringLiteral("worker"));
    ProcessWalker walker(source, std::make_shared<FakeAppRegistry>(), {});

    const ProcessWalk first = walker.walk({});
    ASSERT_EQ(first.executables.size(), 3);
    const ProcessExecutable one = first.executables.value({11, 2});
    const ProcessExecutable other = first.executables.value({12, 3});
    EXPECT_EQ(one.name, QStringLiteral("worker"));
    EXPECT_TRUE(one.name.isSharedWith(other.name));
    ASSERT_TRUE(one.path && other.path);
    EXPECT_TRUE(one.path->isSharedWith(*other.path));

    source->processes[10].executablePath = QStringLiteral("/usr/bin/editor"); // its exec
    const ProcessWalk second = walker.walk({});
    EXPECT_EQ(second.executables.keys(), QList<ProcessKey>{ProcessKey({10, 1})});
    EXPECT_EQ(second.executables.value({10, 1}).name, QStringLiteral("editor"));

    source->processes[11].executablePath = QStringLiteral("/usr/bin/other");
    EXPECT_TRUE(walker.walk({}).executables.isEmpty());
}
