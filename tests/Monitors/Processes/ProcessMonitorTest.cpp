#include "support/ProcessCycle.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

// Network samples handed out one per read.
struct NetworkScript
{
    std::mutex mutex;
    NetworkUsage::Sample next;
    bool fail = false;
    double uptime = 100;
    int reads = 0;
};

struct Harness
{
    std::shared_ptr<FakeProcessSource> source = std::make_shared<FakeProcessSource>();
    std::shared_ptr<FakeAppRegistry> apps = std::make_shared<FakeAppRegistry>();
    std::shared_ptr<NetworkScript> network = std::make_shared<NetworkScript>();
    // The threads the heap was given back on, one entry a time.
    std::shared_ptr<std::vector<std::thread::id>> givenBack = std::make_shared<std::vector<std::thread::id>>();
    FakeClock clock;
    std::unique_ptr<ProcessMonitor> monitor;

    // Network samples every cycle unless a network interval is given.
    explicit Harness(double networkInterval = 0)
    {
        ProcessMonitor::Dependencies deps;
        deps.networkInterval = networkInterval;
        deps.source = source;
        deps.apps = apps;
        deps.clock = &clock;
        deps.sessionUid = 1000;
        auto script = network;
        using Script = decltype(script);
        deps.networkRead = NetworkUsageSampler::ReadFunction::bind([](const Script &script) -> std::optional<NetworkUsage::Sample> {
            std::lock_guard lock(script->mutex);
            ++script->reads;
            if (script->fail)
                return std::nullopt;
            return script->next;
        }, script);
        deps.networkUptime = NetworkUsageSampler::UptimeFunction::bind([](const Script &script) {
            std::lock_guard lock(script->mutex);
            return script->uptime;
        }, script);
        // Read on the main thread once the walk that appended is back.
        deps.giveBackMemory = [given = givenBack] { given->push_back(std::this_thread::get_id()); };
        monitor = std::make_unique<ProcessMonitor>(std::move(deps));
    }

    // One cycle, then waits for the network sample it started.
    void cycle(double advance = 2)
    {
        if (advance > 0)
            clock.advance(advance);
        EXPECT_TRUE(TestSupport::sampleProcesses(*monitor));
    }
    void setNetwork(NetworkUsage::Sample sample, double uptime)
    {
        std::lock_guard lock(network->mutex);
        network->next = std::move(sample);
        network->uptime = uptime;
    }
};

// Counts the emissions of one signal.
struct ProcessSignalCount
{
    int count = 0;
    template <typename Sender, typename Signal>
    ProcessSignalCount(Sender *monitor, Signal signal)
    {
        QObject::connect(monitor, signal, [this] { ++count; });
    }
};

const ProcessUsage *rowOf(const QList<ProcessUsage> &rows, qint32 pid)
{
    for (const ProcessUsage &row : rows)
        if (row.id == pid)
            return &row;
    return nullptr;
}

QList<qint32> idsOf(const QList<ProcessUsage> &rows)
{
    QList<qint32> ids;
    for (const ProcessUsage &row : rows)
        ids.append(row.id);
    return ids;
}

} // namespace

TEST(ProcessMonitor, FirstCycleIsEmptyThenRatesFollow)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("worker"), 5);
    h.source->add(11, 1, 1, QStringLiteral("idle"), 1);
    h.cycle();
    EXPECT_TRUE(h.monitor->rankings().topProcesses().isEmpty());
    EXPECT_FALSE(h.monitor->rankings().heaviestCPU());
    EXPECT_FALSE(h.monitor->rankings().heaviestMemory());
    EXPECT_FALSE(h.monitor->rankings().visibleCPUSum());

    // 1 s of processor time over 2 s is 50 %; 4 s over 2 s on several cores is 200 %.
    h.source->addCpu(10, 1);
    h.cycle(2);
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestCPU()->cpuPercent, 50.0);
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->name, QStringLiteral("worker"));
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->historyKey, QStringLiteral("worker#10"));
    h.source->addCpu(10, 4);
    h.cycle(2);
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestCPU()->cpuPercent, 200.0);
    EXPECT_DOUBLE_EQ(*h.monitor->rankings().visibleCPUSum(), 200.0);

    // A clock that does not move: no rows.
    h.cycle(0);
    EXPECT_FALSE(h.monitor->rankings().heaviestCPU());
    EXPECT_FALSE(h.monitor->rankings().visibleCPUSum());
}

// After a spike of processes the tables on the main thread and in the walk
// give back the room it left them, and the heap's free pages go back to the
// system once, off the main thread.
TEST(ProcessMonitor, ASpikeOfProcessesLeavesNoRoomBehind)
{
    Harness h;
    for (qint32 pid = 100; pid < 300; ++pid)
        h.source->add(pid, 1, 1, QStringLiteral("daemon"));
    h.cycle();
    h.cycle();
    const qsizetype idleRoom = h.monitor->room();
    EXPECT_LT(idleRoom, 1024);

    const auto spike = [&] {
        for (qint32 pid = 10'000; pid < 20'000; ++pid)
            h.source->add(pid, 5, 1, QStringLiteral("true"));
        h.cycle();
        h.cycle();
        EXPECT_GE(h.monitor->room(), 10'000);
        const int scans = h.apps->scans;
        for (qint32 pid = 10'000; pid < 20'000; ++pid)
            h.source->processes.remove(pid);
        for (int i = 0; i < 4; ++i)
            h.cycle();
        // What the applications' look kept of each process goes with a look at once.
        EXPECT_EQ(h.apps->scans, scans + 1);
    };
    spike();
    EXPECT_LE(h.monitor->room(), 4 * idleRoom);
    ASSERT_EQ(h.givenBack->size(), 1u);
    EXPECT_NE(h.givenBack->front(), std::this_thread::get_id());
    // The walk's own table shrank with them: a process first seen now is named as before.
    h.source->add(300, 1, 1, QStringLiteral("late"), 1);
    h.cycle();
    h.source->addCpu(300, 1);
    h.cycle();
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->name, QStringLiteral("late"));

    // A second spike within the minute waits for the minute to pass; quiet cycles ask for nothing.
    spike();
    EXPECT_EQ(h.givenBack->size(), 1u);
    h.cycle(SpikeRelief::minimumInterval);
    EXPECT_EQ(h.givenBack->size(), 2u);
    for (int i = 0; i < 5; ++i)
        h.cycle(SpikeRelief::minimumInterval);
    EXPECT_EQ(h.givenBack->size(), 2u);
}

// When a fall in the count of processes hands the heap back: far enough below
// the peak, once the tables have shrunk over two cycles, at most once a minute.
// Steps: '.' nothing, 'f' fell, 'g' give back.
TEST(SpikeRelief, GivesBackOnceForEachFallAndAtMostOnceAMinute)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<qsizetype, double>> cycles; // count of processes, monotonic seconds
        std::string steps;
    };
    const std::vector<Case> cases{
        {"steady", {{200, 0}, {200, 1}, {200, 2}, {200, 3}}, "...."},
        {"a spike falls", {{200, 0}, {10'000, 1}, {200, 2}, {200, 3}, {200, 4}, {200, 5}}, "..fg.."},
        {"a table that breathes", {{1200, 0}, {2400, 1}, {1200, 2}, {1500, 3}, {1200, 4}}, "....."},
        {"a fall to a quarter of the peak", {{4000, 0}, {1000, 1}, {1000, 2}, {1000, 3}}, "...."},
        {"a small table falls to nothing", {{1000, 0}, {0, 1}, {0, 2}, {0, 3}}, "...."},
        {"the count rises again before settling", {{10'000, 0}, {200, 1}, {9000, 2}, {200, 3}, {200, 4}}, ".f.fg"},
        {"two spikes within a minute",
         {{10'000, 0}, {200, 1}, {200, 2}, {10'000, 3}, {200, 4}, {200, 5}, {200, 50}, {200, 62}, {200, 63}},
         ".fg.f..g."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SpikeRelief relief;
        std::string steps;
        for (const auto &[processes, now] : c.cycles) {
            switch (relief.next(processes, now)) {
            case SpikeRelief::Step::none: steps += '.'; break;
            case SpikeRelief::Step::fell: steps += 'f'; break;
            case SpikeRelief::Step::giveBack: steps += 'g'; break;
            }
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(ProcessMonitor, AFailedProcessListEmptiesOnlyItsOwnCycle)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("worker"), 5);
    h.cycle();
    h.source->addCpu(10, 1);
    h.cycle();
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());

    // Out of descriptors for one tick: nothing to show for it.
    h.source->listFails = true;
    h.source->addCpu(10, 1);
    h.cycle();
    EXPECT_TRUE(h.monitor->rankings().topProcesses().isEmpty());

    // The next ticks list again: a first sample, then rates.
    h.source->listFails = false;
    h.cycle();
    h.source->addCpu(10, 1);
    h.cycle();
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->id, 10);
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestCPU()->cpuPercent, 50.0);
}

// While the list cannot be read, the running applications are read by pid.
TEST(ProcessMonitor, AFailedProcessListStillSamplesTheApplications)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("worker"), 5);
    h.source->add(20, 2, 1, QStringLiteral("editor"), 5);
    RunningApplication editor;
    editor.pid = 20;
    editor.startTime = 2;
    editor.desktopId = QStringLiteral("org.example.Editor");
    editor.name = QStringLiteral("Editor");
    h.apps->snapshot.applications = {editor};
    h.cycle();
    h.source->addCpu(10, 1);
    h.source->addCpu(20, 1);
    h.cycle();

    h.source->listFails = true;
    h.source->addCpu(10, 1);
    h.source->addCpu(20, 1);
    h.cycle();
    QList<qint32> shown;
    for (const ProcessUsage &row : h.monitor->rankings().topProcesses())
        shown.append(row.id);
    EXPECT_EQ(shown, QList<qint32>{20});
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestCPU()->cpuPercent, 50.0);
}

// After a walk that read only the applications, the processes it missed are
// not new: their whole lives' processor time is no part of the next beat's sum.
TEST(ProcessMonitor, APartialWalkLeavesNoSumUntilTwoFullWalks)
{
    Harness h;
    for (const qint32 pid : {10, 11, 12, 13, 14})
        h.source->add(pid, 1, 1, QStringLiteral("busy"), 1000);
    h.source->add(20, 2, 1, QStringLiteral("editor"), 1000);
    RunningApplication editor;
    editor.pid = 20;
    editor.startTime = 2;
    editor.desktopId = QStringLiteral("org.example.Editor");
    editor.name = QStringLiteral("Editor");
    h.apps->snapshot.applications = {editor};
    const auto beat = [&h] {
        h.source->addCpu(10, 1);
        h.source->addCpu(20, 1);
        h.cycle(2);
        return h.monitor->rankings().visibleCPUSum();
    };
    h.cycle();
    EXPECT_EQ(beat(), 100.0);

    h.source->listFails = true;
    EXPECT_EQ(beat(), std::nullopt) << "only the editor was read";
    h.source->listFails = false;
    EXPECT_EQ(beat(), std::nullopt) << "the busy processes are not new";
    EXPECT_EQ(beat(), 100.0);
}

TEST(ProcessMonitor, RankingsAndLimit)
{
    Harness h;
    for (int pid = 1; pid <= 8; ++pid)
        h.source->add(100 + pid, 1, 1, QStringLiteral("p%1").arg(pid));
    h.cycle();
    for (int pid = 1; pid <= 8; ++pid)
        h.source->addCpu(100 + pid, pid == 3 || pid == 5 ? 1 : 0.1);
    h.cycle();
    // Equal use: the first in row order wins and both keep row order.
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->id, 103);
    EXPECT_EQ(idsOf(h.monitor->rankings().topProcesses()).mid(0, 2), (QList<qint32>{103, 105}));
    EXPECT_EQ(h.monitor->rankings().topProcesses().size(), 5);

    // A longer list from the next cycle on; a negative length lists none.
    h.monitor->rankings().setLimit(30);
    EXPECT_EQ(h.monitor->rankings().topProcesses().size(), 5);
    h.cycle();
    EXPECT_EQ(h.monitor->rankings().topProcesses().size(), 8);
    h.monitor->rankings().setLimit(-1);
    EXPECT_EQ(h.monitor->rankings().limit(), 0);

    // No traffic at all: nothing ranks by network, disk or energy.
    h.monitor->rankings().setLimit(30);
    h.monitor->rankings().setSort(ProcessSort::network);
    h.cycle();
    EXPECT_TRUE(h.monitor->rankings().topProcesses().isEmpty());
    EXPECT_TRUE(h.monitor->rankings().topDisk().isEmpty());
    EXPECT_TRUE(h.monitor->rankings().topEnergy().isEmpty());
    EXPECT_FALSE(h.monitor->rankings().heaviestEnergy());
}

TEST(ProcessMonitor, DiskAndEnergyAreRatesOrNotAvailable)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("writer"));
    h.source->add(11, 1, 1, QStringLiteral("rewound"));
    h.source->add(12, 1, 1, QStringLiteral("daemon"), 0, 105).sample.io.reset(); // another user's
    h.source->processes[13] = h.source->add(13, 1, 1, QStringLiteral("powered"));
    h.source->processes[13].sample.energyNanojoules = 1'000'000'000;
    h.source->processes[11].sample.io = ProcIo{5000, 5000};
    h.cycle();
    h.source->processes[10].sample.io = ProcIo{2000, 4000};
    h.source->processes[11].sample.io = ProcIo{6000, 1000}; // write counter went backwards
    h.source->processes[13].sample.energyNanojoules = 5'000'000'000;
    h.cycle(2);
    const auto rows = h.monitor->tracking().tracked();
    ASSERT_TRUE(rowOf(rows, 10));
    EXPECT_EQ(rowOf(rows, 10)->diskRead, 1000.0);
    EXPECT_EQ(rowOf(rows, 10)->diskWrite, 2000.0);
    EXPECT_EQ(rowOf(rows, 11)->diskRead, 0.0);
    EXPECT_EQ(rowOf(rows, 11)->diskWrite, 0.0);
    EXPECT_FALSE(rowOf(rows, 12)->diskRead); // not available, not zero
    EXPECT_FALSE(rowOf(rows, 10)->energyWatts);
    EXPECT_EQ(rowOf(rows, 13)->energyWatts, 2.0);
    EXPECT_EQ(idsOf(h.monitor->rankings().topDisk()), (QList<qint32>{10}));
    EXPECT_EQ(h.monitor->rankings().heaviestEnergy()->id, 13);
}

TEST(ProcessMonitor, HelpersFoldIntoTheirApplication)
{
    Harness h;
    h.source->add(500, 50, 1, QStringLiteral("browser")).executablePath = QStringLiteral("/opt/browser/browser");
    h.source->add(812, 81, 500, QStringLiteral("renderer")).executablePath = QStringLiteral("/opt/browser/renderer");
    h.source->add(600, 60, 1, QStringLiteral("terminal")).executablePath = QStringLiteral("/opt/term/terminal");
    h.source->add(610, 61, 600, QStringLiteral("bash"));
    h.source->add(620, 62, 610, QStringLiteral("cc"));
    h.source->add(700, 70, 1, QStringLiteral("editor"));
    h.source->add(710, 71, 1, QStringLiteral("spell")); // in the editor's scope
    // A chain 8 generations below the browser.
    qint32 parent = 500;
    for (int i = 0; i < 8; ++i) {
        h.source->add(900 + i, 90 + i, parent, QStringLiteral("deep")).executablePath = QStringLiteral("/opt/browser/deep");
        parent = 900 + i;
    }
    h.apps->snapshot.applications = {
        {500, 50, QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), QStringLiteral("browser"),
         QStringLiteral("/opt/browser"), true, {}},
        {600, 60, QStringLiteral("org.example.Terminal"), QStringLiteral("Terminal"), {}, QStringLiteral("/opt/term"), true, {}},
        {700, 70, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}, {}, false, {}},
    };
    h.apps->snapshot.helpers = {{{710, 71}, {700, 70}}};
    h.cycle();
    const auto &owners = h.monitor->ownership().owners();
    EXPECT_EQ(owners.value({812, 81}), (ProcessKey{500, 50}));
    EXPECT_EQ(owners.value({620, 62}), (ProcessKey{620, 62})); // outside the terminal's prefix
    EXPECT_EQ(owners.value({710, 71}), (ProcessKey{700, 70}));
    EXPECT_EQ(owners.value({906, 96}), (ProcessKey{500, 50})); // 7 generations
    EXPECT_EQ(owners.value({907, 97}), (ProcessKey{907, 97})); // 8: too far

    // The application's own counter went backwards this cycle: no row of its
    // own, yet the renderer's use is still shown under the application.
    h.source->addCpu(500, 5);
    h.cycle(2);
    h.source->processes[500].sample.cpuNanoseconds = 0;
    h.source->addCpu(812, 2);
    h.cycle(2);
    const ProcessUsage *browser = rowOf(h.monitor->tracking().tracked(), 500);
    ASSERT_TRUE(browser);
    EXPECT_DOUBLE_EQ(browser->cpuPercent, 100.0);
    EXPECT_EQ(browser->name, QStringLiteral("Browser"));
    EXPECT_EQ(browser->icon, QStringLiteral("browser"));
    EXPECT_EQ(browser->historyKey, QStringLiteral("org.example.Browser"));
    EXPECT_FALSE(rowOf(h.monitor->tracking().tracked(), 812));
    // An application not shown in menus keeps the "<name>#<pid>" key.
    EXPECT_EQ(rowOf(h.monitor->tracking().tracked(), 700)->historyKey, QStringLiteral("Editor#700"));
}

// A process that starts between two reads of the applications goes by its
// executable's name until the next read names it an application; from then on
// every list and culprit calls it by the application's name.
TEST(ProcessMonitor, AProcessTakesItsApplicationsNameOnceTheApplicationsAreReadAgain)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("editor"));
    h.cycle();
    h.source->add(800, 80, 1, QStringLiteral("python3.11"));
    h.source->processes[800].sample.footprint = 5'000'000;
    h.source->addCpu(10, 0.1);
    h.cycle(2);
    h.source->addCpu(800, 1);
    h.cycle(2);
    ASSERT_TRUE(h.monitor->rankings().heaviestMemory());
    EXPECT_EQ(h.monitor->rankings().heaviestMemory()->name, QStringLiteral("python3.11"));

    h.apps->snapshot.applications = {
        {800, 80, QStringLiteral("python3.11"), QStringLiteral("Python (v3.11)"), {}, {}, true, {}}};
    h.source->addCpu(800, 1);
    h.cycle(61);
    EXPECT_EQ(h.monitor->rankings().heaviestMemory()->name, QStringLiteral("Python (v3.11)"));
    EXPECT_EQ(rowOf(h.monitor->tracking().tracked(), 800)->name, QStringLiteral("Python (v3.11)"));
    EXPECT_EQ(h.monitor->identities().currentName(800, 80), QStringLiteral("Python (v3.11)"));
}

TEST(ProcessMonitor, AHelpersReusedPidIsNotFoldedIntoItsApplication)
{
    Harness h;
    h.source->add(700, 70, 1, QStringLiteral("editor"));
    h.source->add(710, 71, 1, QStringLiteral("spell"));
    h.apps->snapshot.applications = {
        {700, 70, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}, {}, true, {}}};
    h.apps->snapshot.helpers = {{{710, 71}, {700, 70}}};
    h.cycle();
    EXPECT_EQ(h.monitor->ownership().owners().value({710, 71}), (ProcessKey{700, 70}));

    // Within the minute before the applications are read again, the helper
    // exits and an unrelated process gets its pid.
    h.source->processes.remove(710);
    h.source->add(710, 75, 1, QStringLiteral("backup"));
    h.cycle(5);
    EXPECT_EQ(h.apps->scans, 1);
    EXPECT_EQ(h.monitor->ownership().owners().value({710, 75}), (ProcessKey{710, 75}));
}

TEST(ProcessMonitor, TrafficOfAProcessThatIsGoneKeepsItsOwnName)
{
    Harness h;
    const QString f = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    auto sample = [&](quint64 bytes) {
        return NetworkUsage::Sample{{42, {QStringLiteral("curl"), {{f, {bytes, bytes}}}, 7}}};
    };
    h.setNetwork(sample(0), 100);
    h.cycle();
    h.setNetwork(sample(500), 102);
    h.cycle();
    // Pid 42 is in no listing, but another program holds it by the time its name is looked up.
    FakeProcessSource::Process &other = h.source->add(42, 9, 1, QStringLiteral("intruder"));
    other.listed = false;
    h.cycle();
    const auto totals = h.monitor->network().takeAppBytes();
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0].name, QStringLiteral("curl"));
}

TEST(ProcessMonitor, ApplicationsAreReadAtMostOnceAMinuteAndALaunchResetsOwners)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("a"));
    h.cycle(1);
    EXPECT_EQ(h.apps->scans, 1);
    h.cycle(59);
    EXPECT_EQ(h.apps->scans, 1);
    h.cycle(1);
    EXPECT_EQ(h.apps->scans, 2);

    // A launch: the new application takes over the processes it started.
    h.source->add(20, 2, 1, QStringLiteral("app")).executablePath = QStringLiteral("/opt/app/app");
    h.source->add(21, 3, 20, QStringLiteral("helper")).executablePath = QStringLiteral("/opt/app/helper");
    h.cycle(1);
    EXPECT_EQ(h.monitor->ownership().owners().value({21, 3}), (ProcessKey{21, 3}));
    h.apps->snapshot.applications = {{20, 2, QStringLiteral("app"), QStringLiteral("App"), {}, QStringLiteral("/opt/app"), true, {}}};
    h.cycle(60);
    EXPECT_EQ(h.monitor->ownership().owners().value({21, 3}), (ProcessKey{20, 2}));

    // A launch signal makes the next cycle read the applications at once.
    const int scans = h.apps->scans;
    h.monitor->ownership().applicationsChanged();
    h.cycle(1);
    EXPECT_EQ(h.apps->scans, scans + 1);
}

TEST(ProcessMonitor, VisibleCPUSum)
{
    const QHash<ProcessKey, quint64> previous{{{1, 1}, 1'000'000'000}, {{2, 1}, 0}, {{3, 1}, 0}, {{4, 1}, 0}, {{5, 1}, 0}};
    // Three gone: still a sum; a new process counts with all its time; a counter gone backwards counts nothing.
    const QHash<ProcessKey, quint64> threeGone{{{1, 1}, 500'000'000}, {{2, 1}, 1'000'000'000}, {{9, 1}, 1'000'000'000}};
    EXPECT_DOUBLE_EQ(*LiveProcesses::visibleCPUSum(previous, threeGone, 2.0), 100.0);
    const QHash<ProcessKey, quint64> fourGone{{{1, 1}, 2'000'000'000}};
    EXPECT_FALSE(LiveProcesses::visibleCPUSum(previous, fourGone, 2.0));
    EXPECT_FALSE(LiveProcesses::visibleCPUSum(previous, threeGone, 0));
    EXPECT_FALSE(LiveProcesses::visibleCPUSum(previous, threeGone, std::nan("")));
    // A reused pid is another process: the old one is gone, the new one is new.
    const QHash<ProcessKey, quint64> reused{{{1, 2}, 1'000'000'000}, {{2, 1}, 0}, {{3, 1}, 0}, {{4, 1}, 0}, {{5, 1}, 0}};
    EXPECT_DOUBLE_EQ(*LiveProcesses::visibleCPUSum(previous, reused, 1.0), 100.0);
}

// The same rules through the monitor's cycles, where each cycle is matched to the last one.
TEST(ProcessMonitor, VisibleCPUSumAcrossCycles)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeProcessSource &)> change;
        std::optional<double> sum; // over 2 s
    };
    const QList<Case> cases{
        {"three gone, one new with 1 s, one with 1 s more",
         [](FakeProcessSource &s) {
             s.processes.remove(3);
             s.processes.remove(4);
             s.processes.remove(5);
             s.add(9, 1, 1, QStringLiteral("new"), 1);
             s.addCpu(2, 1);
         },
         100.0},
        {"four gone", [](FakeProcessSource &s) { for (const qint32 pid : {2, 3, 4, 5}) s.processes.remove(pid); },
         std::nullopt},
        {"a counter gone backwards counts nothing",
         [](FakeProcessSource &s) {
             s.processes[1].sample.cpuNanoseconds = 0;
             s.addCpu(2, 1);
         },
         50.0},
        {"a reused pid is a new process with all its time",
         [](FakeProcessSource &s) { s.add(1, 7, 1, QStringLiteral("again"), 2); }, 100.0},
        {"a reused pid also counts as one gone",
         [](FakeProcessSource &s) {
             s.add(1, 7, 1, QStringLiteral("again"), 0);
             for (const qint32 pid : {2, 3, 4}) s.processes.remove(pid);
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.source->add(1, 1, 1, QStringLiteral("one"), 1);
        for (const qint32 pid : {2, 3, 4, 5})
            h.source->add(pid, 1, 1, QStringLiteral("idle"));
        h.cycle();
        c.change(*h.source);
        h.cycle(2);
        EXPECT_EQ(h.monitor->rankings().visibleCPUSum(), c.sum);
    }
}

TEST(ProcessMonitor, TheSystemsOwnProcessesAreNotInTheVisibleSum)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("user"));
    h.source->add(20, 1, 1, QStringLiteral("daemon"), 0, 105);
    h.source->add(30, 1, 2, QStringLiteral("kworker"), 0, 1000).sample.kernelThread = true;
    h.cycle();
    h.source->addCpu(10, 1);
    h.source->addCpu(20, 1);
    h.source->addCpu(30, 1);
    h.cycle(1);
    EXPECT_DOUBLE_EQ(*h.monitor->rankings().visibleCPUSum(), 100.0);
    // The system's services still have rows of their own; the kernel's threads have none.
    EXPECT_EQ(idsOf(h.monitor->tracking().tracked()), (QList<qint32>{10, 20}));
}

// A kernel thread is not an application: however busy it is, no table lists it
// and no alert names it.
TEST(ProcessMonitor, KernelThreadsAreNeitherRowsNorCulprits)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("editor"));
    ProcSample &kworker = h.source->add(30, 1, 2, QStringLiteral("kworker/0:1"), 0, 0).sample;
    kworker.kernelThread = true;
    kworker.footprint = 1'000'000;
    h.cycle();
    h.source->addCpu(10, 0.2);
    h.source->addCpu(30, 0.9);
    h.cycle(1);
    for (const QList<ProcessUsage> *rows : {&h.monitor->tracking().tracked(), &h.monitor->rankings().topProcesses()})
        EXPECT_EQ(idsOf(*rows), (QList<qint32>{10}));
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->id, 10);
    ASSERT_TRUE(h.monitor->rankings().heaviestMemory());
    EXPECT_EQ(h.monitor->rankings().heaviestMemory()->id, 10);
}

TEST(ProcessMonitor, NetworkRatesRowsAndPerApplicationBytes)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("curl"));
    h.source->add(11, 1, 1, QStringLiteral("curl"));
    h.source->add(12, 1, 1, QStringLiteral("quiet"));
    const QString f = QStringLiteral("tcp4 10.0.0.2:1<->203.0.113.5:443");
    auto sample = [&](quint64 a, quint64 b) {
        return NetworkUsage::Sample{{10, {QStringLiteral("curl"), {{f, {a, a}}}, 1}},
                                    {11, {QStringLiteral("curl"), {{f, {b, 0}}}, 1}}};
    };
    h.setNetwork(sample(0, 0), 100);
    h.cycle();
    h.setNetwork(sample(1000, 200), 102);
    h.cycle();
    // The cycle uses the rates of the last completed sample: none yet.
    EXPECT_TRUE(h.monitor->rankings().topNetwork().isEmpty());
    h.setNetwork(sample(1000, 200), 104);
    h.cycle();
    ASSERT_EQ(idsOf(h.monitor->rankings().topNetwork()), (QList<qint32>{10, 11}));
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestNetwork()->networkIn, 500.0);
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestNetwork()->networkOut, 500.0);

    // Two processes of one name that are not applications share one total under the name.
    const auto totals = h.monitor->network().takeAppBytes();
    ASSERT_EQ(totals.size(), 1);
    EXPECT_EQ(totals[0], (AppNetworkTotals::Usage{QStringLiteral("curl"), QStringLiteral("curl"), 1200, 1000}));
    EXPECT_TRUE(h.monitor->network().takeAppBytes().isEmpty());

    // A failed read clears the rates: the next cycle shows no traffic rather than stale figures.
    {
        std::lock_guard lock(h.network->mutex);
        h.network->fail = true;
    }
    h.cycle();
    h.cycle();
    EXPECT_TRUE(h.monitor->rankings().topNetwork().isEmpty());
}

TEST(ProcessMonitor, TheSocketScanRunsAtItsOwnInterval)
{
    Harness h(10);
    h.source->add(10, 1, 1, QStringLiteral("curl"));
    const auto reads = [&] {
        std::lock_guard lock(h.network->mutex);
        return h.network->reads;
    };
    h.cycle(); // the first cycle starts one
    EXPECT_EQ(reads(), 1);
    for (int i = 0; i < 4; ++i)
        h.cycle(2);
    EXPECT_EQ(reads(), 1); // 8 s later: not yet
    h.cycle(2);
    EXPECT_EQ(reads(), 2);
    // A restart starts one at once.
    h.monitor->stop();
    h.clock.advance(1);
    h.monitor->start(2.0);
    h.monitor->stop();
    EXPECT_TRUE(spinUntil([&] { return !h.monitor->isWalking() && !h.monitor->network().sampler().isRunning(); }));
    EXPECT_EQ(reads(), 3);
}

// A process that sat idle keeps the disk counters of its last read: no traffic
// meanwhile, and the next read spreads its difference over the time since.
TEST(ProcessMonitor, DiskRatesSpanTheTimeSinceTheCountersWereRead)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("writer"));
    ProcSample &sample = h.source->processes[10].sample;
    h.cycle();
    sample.detailsFresh = false;
    h.cycle(2);
    const ProcessUsage *idle = rowOf(h.monitor->tracking().tracked(), 10);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->diskRead, 0.0); // known to be zero, not "not available"
    EXPECT_EQ(idle->diskWrite, 0.0);

    sample.detailsFresh = true;
    sample.io = ProcIo{4000, 8000};
    h.cycle(2);
    ASSERT_TRUE(rowOf(h.monitor->rankings().topDisk(), 10));
    EXPECT_EQ(rowOf(h.monitor->rankings().topDisk(), 10)->diskRead, 1000.0); // 4000 bytes over 4 s, not 2
    EXPECT_EQ(rowOf(h.monitor->rankings().topDisk(), 10)->diskWrite, 2000.0);
    sample.io = ProcIo{6000, 8000};
    h.cycle(2);
    EXPECT_EQ(rowOf(h.monitor->rankings().topDisk(), 10)->diskRead, 1000.0);
    EXPECT_EQ(rowOf(h.monitor->rankings().topDisk(), 10)->diskWrite, 0.0);
}

TEST(ProcessMonitor, TracksTopProcessesAndPrunesTraces)
{
    Harness h;
    for (int i = 0; i < 14; ++i)
        h.source->add(100 + i, 1, 1, QStringLiteral("p%1").arg(i)).sample.footprint = 1000 - quint64(i);
    // Big in memory only.
    h.source->add(200, 1, 1, QStringLiteral("big")).sample.footprint = 1'000'000;
    h.cycle();
    for (int i = 0; i < 12; ++i)
        h.source->addCpu(100 + i, 1);
    h.cycle(2);
    const auto traces = h.monitor->tracking().traces();
    ASSERT_TRUE(traces.contains({200, 1}));
    EXPECT_EQ(traces.value({200, 1}).networkIn.samples().size(), 1); // zeros recorded
    EXPECT_EQ(traces.value({200, 1}).memory.samples().last().value, 1'000'000.0);
    EXPECT_FALSE(traces.contains({113, 1})); // in no top 12
    EXPECT_TRUE(traces.contains({111, 1}));

    // 111 drops out of every top 12 but lives: its trace stays until 330 s after its last sample.
    h.source->processes[111].sample.footprint = 1;
    auto busyExcept111 = [&] {
        for (int i = 0; i < 14; ++i)
            if (i != 11)
                h.source->addCpu(100 + i, 1);
    };
    busyExcept111();
    h.cycle(2);
    EXPECT_TRUE(h.monitor->tracking().traces().contains({111, 1}));
    EXPECT_EQ(h.monitor->tracking().traces().value({111, 1}).cpu.samples().size(), 1);
    busyExcept111();
    h.cycle(327);
    EXPECT_TRUE(h.monitor->tracking().traces().contains({111, 1}));
    EXPECT_EQ(h.monitor->tracking().traces().value({111, 1}).cpu.samples().size(), 1);
    busyExcept111();
    h.cycle(1);
    EXPECT_FALSE(h.monitor->tracking().traces().contains({111, 1}));

    // An exited process loses its trace at the next cycle.
    h.source->processes.remove(200);
    h.cycle(1);
    EXPECT_FALSE(h.monitor->tracking().traces().contains({200, 1}));
}

TEST(ProcessMonitor, PinningFollowsOneProcessUntilItEnds)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("followed"));
    // Pinning before the process has a row: absent, not ended.
    h.monitor->tracking().pin(ProcessKey{10, 1});
    EXPECT_FALSE(h.monitor->tracking().pinned());
    EXPECT_FALSE(h.monitor->tracking().pinnedEnded());
    h.cycle();
    h.cycle();
    ASSERT_TRUE(h.monitor->tracking().pinned());
    EXPECT_EQ(h.monitor->tracking().pinned()->name, QStringLiteral("followed"));

    // It exits; a new process takes the same pid: still ended, until pinned again.
    h.source->processes.remove(10);
    h.cycle();
    EXPECT_TRUE(h.monitor->tracking().pinnedEnded());
    EXPECT_FALSE(h.monitor->tracking().pinned());
    h.source->add(10, 2, 1, QStringLiteral("impostor"));
    h.cycle();
    h.cycle();
    EXPECT_TRUE(h.monitor->tracking().pinnedEnded());
    EXPECT_FALSE(h.monitor->tracking().pinned());
    EXPECT_FALSE(h.monitor->tracking().traces().contains({10, 1}));

    ProcessSignalCount endedSpy(&h.monitor->tracking(), &ProcessTracking::pinnedEndedChanged);
    h.monitor->tracking().pin(std::nullopt);
    EXPECT_FALSE(h.monitor->tracking().pinnedPID());
    EXPECT_FALSE(h.monitor->tracking().pinned());
    EXPECT_FALSE(h.monitor->tracking().pinnedEnded());
    EXPECT_EQ(endedSpy.count, 1);
}

TEST(ProcessMonitor, UnresponsiveApplicationsInNameOrder)
{
    Harness h;
    h.source->add(1, 1, 0, QStringLiteral("Zeta"));
    h.source->add(2, 1, 0, QStringLiteral("alpha"));
    h.source->add(3, 1, 0, QStringLiteral("Alpha 10"));
    h.source->add(4, 1, 0, QStringLiteral("Alpha 9"));
    h.monitor->unresponsive().set({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    h.cycle(); // named once a walk has read them
    QStringList names;
    for (const ProcessUsage &row : h.monitor->unresponsive().rows()) {
        names << row.name;
        EXPECT_TRUE(row.isUnresponsive);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Alpha 9"), QStringLiteral("Alpha 10"),
                                  QStringLiteral("Zeta")}));

    // One exits: the cycle drops it. The others' rows carry the flag.
    h.source->processes.remove(1);
    h.cycle();
    h.cycle();
    EXPECT_EQ(h.monitor->unresponsive().rows().size(), 3);
    EXPECT_TRUE(rowOf(h.monitor->tracking().tracked(), 2)->isUnresponsive);

    h.monitor->unresponsive().set({});
    EXPECT_TRUE(h.monitor->unresponsive().rows().isEmpty());
}

TEST(ProcessMonitor, UnreadableNamesFallBackToTheNetworkName)
{
    Harness h;
    FakeProcessSource::Process &p = h.source->add(10, 1, 1, QString());
    p.executablePath.clear();
    h.setNetwork({{10, {QStringLiteral("ghost"), {}, 1}}}, 100);
    h.cycle();
    h.cycle();
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_EQ(h.monitor->rankings().heaviestCPU()->name, QStringLiteral("ghost"));
}

// The real /proc reader over two fixture snapshots of one machine, 2 s apart.
TEST(ProcessMonitor, SamplesFixtureTrees)
{
    struct Switching final : ProcessSource
    {
        std::shared_ptr<ProcessSource> current;
        bool sampleAll(std::vector<ProcSample> &s) override { return current->sampleAll(s); }
        std::optional<QString> executablePath(qint32 pid) override { return current->executablePath(pid); }
        QString executableName(qint32 pid) override { return current->executableName(pid); }
        bool exists(qint32 pid, quint64 start) override { return current->exists(pid, start); }
        qint32 ownPid() const override { return 1; }
    };
    auto source = std::make_shared<Switching>();
    source->current = std::make_shared<ProcProcessSource>(SysRoot(TestSupport::fixturePath(QStringLiteral("proc-basic"))), 100);
    FakeClock clock;
    ProcessMonitor::Dependencies deps;
    deps.source = source;
    deps.apps = std::make_shared<FakeAppRegistry>();
    deps.clock = &clock;
    deps.sessionUid = 1000;
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(NetworkUsage::Sample{}); };
    ProcessMonitor monitor(std::move(deps));
    monitor.rankings().setLimit(30);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    monitor.tracking().pin(ProcessKey{900, 9000});
    clock.advance(2);
    source->current = std::make_shared<ProcProcessSource>(SysRoot(TestSupport::fixturePath(QStringLiteral("proc-later"))), 100);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));

    const QList<ProcessUsage> &rows = monitor.rankings().topProcesses();
    // The vanished process 800 never had a row; 900 is a new process under an old pid.
    EXPECT_FALSE(rowOf(rows, 800));
    EXPECT_FALSE(rowOf(rows, 900));
    EXPECT_TRUE(monitor.tracking().pinnedEnded());
    ASSERT_TRUE(rowOf(rows, 310));
    EXPECT_DOUBLE_EQ(rowOf(rows, 310)->cpuPercent, 50.0); // 100 ticks in 2 s
    EXPECT_EQ(rowOf(rows, 310)->name, QStringLiteral("tricky tool"));
    EXPECT_EQ(rowOf(rows, 310)->diskRead, 2000.0);
    EXPECT_EQ(rowOf(rows, 310)->diskWrite, 4000.0);
    EXPECT_FALSE(rowOf(rows, 700)->diskRead); // another user's: not available
    EXPECT_FALSE(rowOf(rows, 40)); // a kernel thread, however busy, is no application: no row
    // Visible sum: user processes only (310: 100 ticks, 300: 0; new 330 and 900 count whole).
    EXPECT_DOUBLE_EQ(*monitor.rankings().visibleCPUSum(), (100 + 20 + 5) / 2.0);
}

// Real child processes: a `sleep` the test starts, pinned and then killed.
TEST(ProcessMonitor, FollowsARealChildProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ProcReader reader;
    for (int i = 0; i < 200 && reader.comm(child) != QStringLiteral("sleep"); ++i)
        ::usleep(5000);
    const auto stat = reader.stat(child);
    ASSERT_TRUE(stat);
    const ProcessKey key{child, stat->startTime};

    FakeClock clock;
    ProcessMonitor::Dependencies deps;
    deps.apps = std::make_shared<FakeAppRegistry>();
    deps.clock = &clock;
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(NetworkUsage::Sample{}); };
    ProcessMonitor monitor(std::move(deps));
    monitor.rankings().setSort(ProcessSort::memory);
    monitor.rankings().setLimit(100000);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    monitor.tracking().pin(key);
    clock.advance(1);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    ASSERT_TRUE(monitor.tracking().pinned());
    EXPECT_EQ(monitor.tracking().pinned()->name, QStringLiteral("sleep"));
    EXPECT_EQ(monitor.tracking().pinned()->historyKey, QStringLiteral("sleep#%1").arg(child));
    EXPECT_TRUE(monitor.ownership().owners().contains(key));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    clock.advance(1);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    EXPECT_TRUE(monitor.tracking().pinnedEnded());
    EXPECT_FALSE(monitor.tracking().pinned());
    EXPECT_FALSE(monitor.ownership().owners().contains(key));
    spinUntil([&] { return !monitor.network().sampler().isRunning(); });
}

TEST(ProcessMonitor, StartSamplesAtOnceAndARestartMeasuresThePause)
{
    Harness h;
    h.source->add(10, 1, 1, QStringLiteral("worker"));
    h.monitor->start(2.0);
    EXPECT_TRUE(h.monitor->isRunning());
    EXPECT_TRUE(h.monitor->isWalking()); // started at once, not waited for
    spinUntil([&] { return !h.monitor->isWalking() && !h.monitor->network().sampler().isRunning(); });
    EXPECT_EQ(h.apps->scans, 1); // the first cycle ran at once

    h.monitor->stop();
    EXPECT_FALSE(h.monitor->isRunning());
    h.monitor->stop();
    EXPECT_FALSE(h.monitor->isRunning());

    // A minute later: the first cycle's figures are averages over that minute.
    h.clock.advance(60);
    h.source->addCpu(10, 30);
    h.monitor->start(2.0);
    ASSERT_TRUE(spinUntil([&] { return !h.monitor->isWalking(); }));
    ASSERT_TRUE(h.monitor->rankings().heaviestCPU());
    EXPECT_DOUBLE_EQ(h.monitor->rankings().heaviestCPU()->cpuPercent, 50.0);
    h.monitor->stop();
    spinUntil([&] { return !h.monitor->network().sampler().isRunning(); });
}

// The real machine: /proc, the desktop entries of this system, the socket scan.
TEST(ProcessMonitor, SamplesThisMachine)
{
    ProcessMonitor monitor;
    monitor.rankings().setSort(ProcessSort::memory);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    spinUntil([&] { return !monitor.network().sampler().isRunning(); });
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    ASSERT_TRUE(monitor.rankings().heaviestMemory());
    EXPECT_GT(monitor.rankings().heaviestMemory()->memoryBytes, 0u);
    EXPECT_FALSE(monitor.rankings().topProcesses().isEmpty());
    for (const ProcessUsage &row : monitor.rankings().topProcesses()) {
        EXPECT_FALSE(row.name.isEmpty());
        EXPECT_FALSE(row.historyKey.isEmpty());
        EXPECT_FALSE(row.energyWatts); // Linux keeps no per-process energy
    }
    EXPECT_TRUE(monitor.ownership().owners().contains(ProcessKey{::getpid(), ProcReader().stat(::getpid())->startTime}));
    spinUntil([&] { return !monitor.network().sampler().isRunning(); });
}

// Whether a process may be quit is told by the last walk, without a look at
// /proc: the pids here exist only in the fake table, so a check that read the
// machine's /proc would refuse them all.
TEST(ProcessMonitor, TheWalkTellsWhichProcessesMayBeQuit)
{
    Harness h;
    const uid_t me = ::getuid();
    const uid_t other = me + 1;
    h.source->add(700001, 10, 1000, QStringLiteral("editor"), 0, me);
    h.source->add(700002, 10, 1000, QStringLiteral("editor"), 0, other);
    h.source->add(700003, 10, 1000, QStringLiteral("gnome-shell"), 0, me);
    h.source->add(700004, 10, 2, QStringLiteral("kworker"), 0, me);
    h.source->add(700005, 10, 1000, QStringLiteral("kthread"), 0, me).sample.kernelThread = true;
    // Only its kernel name is readable, cut to 15 characters.
    FakeProcessSource::Process &session = h.source->add(700006, 10, 1000, QStringLiteral("x"), 0, me);
    session.executablePath.clear();
    session.comm = QStringLiteral("gnome-session-b");
    h.source->add(h.source->self, 10, 1000, QStringLiteral("orlicat"), 0, me);
    h.cycle();

    const struct
    {
        qint32 pid;
        bool mayQuit;
        const char *why;
    } cases[] = {
        {700001, true, "this user's process"},
        {700002, false, "another user's"},
        {700003, false, "the desktop shell"},
        {700004, false, "a child of the kernel's thread daemon"},
        {700005, false, "a kernel thread"},
        {700006, false, "a protected name the kernel cut"},
        {h.source->self, false, "the program itself"},
        {700007, false, "not in the walk"},
        {1, false, "init"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(h.monitor->canTerminate(c.pid), c.mayQuit) << c.why;

    // Gone at the next walk: no longer offered.
    h.source->processes.remove(700001);
    h.cycle();
    EXPECT_FALSE(h.monitor->canTerminate(700001));
}
