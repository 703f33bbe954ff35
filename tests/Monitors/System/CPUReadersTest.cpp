/*
 * Checks how /proc/stat text and processor topology are parsed, and what the monitor makes of the
 * result. Fixture trees stand in for several kinds of machine, and short literal texts cover old,
 * cut and malformed input. Two samples are needed before usage appears, so the monitor tests feed
 * a base text first and then compare. The last test reads the running machine and therefore checks
 * only bounds and matching counts.
 */
#include "Monitors/System/CPUMonitor.h"
#include "Platform/CpuMemory/CpuLayout.h"
#include "Platform/CpuMemory/CpuLoadSource.h"

#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/FakeClock.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::fixtureBytes;
using TestSupport::fixtureRoot;

namespace {

// A monitor fed with parsed /proc/stat texts.
struct StatFeed
{
    StatFeed()
    {
        auto owned = std::make_unique<FakeCpuLoadSource>();
        source = owned.get();
        monitor = std::make_unique<CPUMonitor>(std::move(owned), clock);
    }
    // A failed ASSERT in here returns only from feed(), so the calling test carries on after it.
    void feed(const QByteArray &text)
    {
        source->next = parseProcStat(text);
        ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    }

    FakeClock clock;
    FakeCpuLoadSource *source = nullptr;
    std::unique_ptr<CPUMonitor> monitor;
};

} // namespace

TEST(ProcStat, ReadsMachineAndEveryProcessorOfRealShapes)
{
    const CpuLoad laptop = ProcStatCpuLoadSource(fixtureRoot(QStringLiteral("cpumem-laptop-psi"))).read();
    ASSERT_TRUE(laptop.machine);
    EXPECT_EQ(laptop.machine->columns[CpuTicks::user], 1843100u);
    EXPECT_EQ(laptop.machine->columns[CpuTicks::softirq], 8211u);
    ASSERT_TRUE(laptop.cores);
    EXPECT_EQ(laptop.cores->size(), 8);

    const CpuLoad many = ProcStatCpuLoadSource(fixtureRoot(QStringLiteral("cpumem-hybrid-many"))).read();
    ASSERT_TRUE(many.cores);
    ASSERT_EQ(many.cores->size(), 32);
    EXPECT_EQ(many.cores->last().cpu, 31);

    const CpuLoad missing = ProcStatCpuLoadSource(fixtureRoot(QStringLiteral("cpumem-arm-biglittle"))).read();
    EXPECT_FALSE(missing.machine);
    EXPECT_FALSE(missing.cores);
}

TEST(ProcStat, AcceptsOldKernelsAndRejectsWhatIsCutOrMalformed)
{
    struct Case
    {
        const char *text;
        bool machine;
        int cores; // -1: none
    };
    // The two results are independent: a good machine line survives damage further down, but one
    // bad processor line discards the whole list. A list that ends the text is refused even after
    // a newline, since more processors may have been cut off; some other line has to follow it.
    const Case cases[] = {
        {"cpu  1 2 3 4\ncpu0 1 2 3 4\nintr 0\n", true, 1},            // 2.4-era four columns
        {"cpu  1 2 3 4 5 6 7 8 9 10 11\ncpu0 1 2 3 4\nctxt 1\n", true, 1}, // columns yet to come
        {"cpu  1 2 3 4\ncpu0 1 2 3 4\ncpu1 1 2 3 4\n", true, -1},      // cut at a line end
        {"cpu  1 2 3 4\ncpu0 1 2 3 4\ncpu1 1 2", true, -1},            // cut inside a line
        {"cpu  1 2 3 4\ncpu0 1 2 3 4\ncpu1 1 2 x 4\nintr 0\n", true, -1},
        {"cpu  1 2 3 4\ncpu0 1 2\nintr 0\n", true, -1},
        {"cpu  1 2 3", false, -1},
        {"cpu  1 2 3\n", false, -1},
        {"cpu  1 -2 3 4\n", false, -1},
        {"cpu  99999999999999999999999 2 3 4\n", false, -1},
        {"", false, -1},
        {"\n\n\n", false, -1},
        {"intr 1 2 3\n", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const CpuLoad load = parseProcStat(QByteArrayView(c.text));
        EXPECT_EQ(load.machine.has_value(), c.machine);
        EXPECT_EQ(load.cores ? int(load.cores->size()) : -1, c.cores);
    }
}

TEST(ProcStat, FoldsLinuxColumnsIntoFourStatesColumnByColumn)
{
    CpuTicks before;
    CpuTicks after;
    // user nice system idle iowait irq softirq steal
    before.columns = {100, 30, 40, 700, 50, 5, 5, 10};
    after.columns = {110, 40, 44, 715, 48, 8, 8, 20};
    // Nice stays apart, irq and softirq join system, and iowait and steal join idle. Differences
    // are taken before adding up: folding first would let the iowait drop from 50 to 48 turn the
    // idle sum of 25 into 23.
    const CpuStateDeltas d = cpuStatesBetween(after, before);
    EXPECT_EQ(d.user, 10);
    EXPECT_EQ(d.nice, 10);
    EXPECT_EQ(d.system, 4 + 3 + 3);
    // iowait went backwards: it adds nothing and takes nothing from idle.
    EXPECT_EQ(d.idle, 15 + 0 + 10);

    // The later value comes first. A smaller one gives 0, not the 11 ticks of a 32-bit wrap.
    EXPECT_EQ(tickDelta(5, (1ull << 32) - 6), 0u);
    EXPECT_EQ(tickDelta(UINT64_MAX, 0), UINT64_MAX);
}

TEST(ProcStat, MonitorReproducesTheLoadFromTwoFixtureSamples)
{
    StatFeed feed;
    feed.feed(fixtureBytes(QStringLiteral("cpumem-laptop-psi/proc/stat")));
    feed.feed(fixtureBytes(QStringLiteral("cpumem-laptop-psi/next/proc/stat")));
    EXPECT_NEAR(feed.monitor->userUsage(), 0.4, 1e-12);
    EXPECT_NEAR(feed.monitor->systemUsage(), 0.2, 1e-12);
    EXPECT_NEAR(feed.monitor->totalUsage(), 0.6, 1e-12);
    const QList<double> perCore = feed.monitor->reading().perCore;
    ASSERT_EQ(perCore.size(), 8);
    EXPECT_NEAR(perCore[0], 0.6, 1e-12);
    EXPECT_EQ(perCore[1], 0.0);
    for (int i = 2; i < 8; ++i)
        EXPECT_NEAR(perCore[i], 0.5, 1e-12);
}

TEST(ProcStat, RandomCutsNeverCrashAndNeverInventProcessors)
{
    const QByteArray first = fixtureBytes(QStringLiteral("cpumem-hybrid-many/proc/stat"));
    ASSERT_FALSE(first.isEmpty());
    // The fixed seed repeats the same cuts on every run with the same standard library.
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        StatFeed feed;
        feed.feed(first);
        // The repeat has no elapsed ticks but still gives perCore its 32 entries, since a core
        // without ticks is published as 0. Any later change then comes from the damaged text.
        feed.feed(first);
        const double user = feed.monitor->userUsage();
        const QList<double> perCore = feed.monitor->reading().perCore;
        ASSERT_EQ(perCore.size(), 32);

        // The same counters again, cut short somewhere (or with a byte spoiled).
        QByteArray cut = first.left(std::uniform_int_distribution<qsizetype>(0, first.size() - 1)(random));
        // Every third round also overwrites one byte with an x, a minus or a NUL. The emptiness
        // check keeps the upper bound size() - 1 from becoming -1.
        if (round % 3 == 0 && !cut.isEmpty())
            cut[std::uniform_int_distribution<qsizetype>(0, cut.size() - 1)(random)] = "x-\0"[random() % 3];
        SCOPED_TRACE(cut.toStdString());
        feed.feed(cut);
        EXPECT_EQ(feed.monitor->userUsage(), user);
        EXPECT_EQ(feed.monitor->reading().perCore.size(), 32);
        for (double usage : feed.monitor->reading().perCore)
            EXPECT_TRUE(usage >= 0 && usage <= 1);
    }
}

TEST(CpuLayout, CountsCoresAndTheirKindsOnRealShapes)
{
    struct Case
    {
        const char *fixture;
        CpuLayout layout;
    };
    // The values are logical processors, physical cores and then the count of each core kind, left
    // empty when there is no split. In the hybrid case 8 two-thread and 16 single-thread cores
    // give 8 * 2 + 16 = 32 processors on 24 cores.
    const Case cases[] = {
        // Two threads per core, one capacity for all: one kind.
        {"cpumem-laptop-psi", {8, 4, std::nullopt, std::nullopt}},
        // Kernel 4.19: no core_cpus_list yet, only thread_siblings_list.
        {"cpumem-nopsi", {2, 2, std::nullopt, std::nullopt}},
        // Intel hybrid: P-cores with two threads, E-cores with one.
        {"cpumem-hybrid-many", {32, 24, 8, 16}},
        // big.LITTLE told apart by cpu_capacity.
        {"cpumem-arm-biglittle", {6, 6, 2, 4}},
        {"cpumem-absent", {0, 0, std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(readCpuLayout(fixtureRoot(QLatin1String(c.fixture))), c.layout);
    }
}

TEST(CpuLayout, ParsesKernelCpuLists)
{
    EXPECT_EQ(parseCpuList("0-3,8,10-11"), (QList<int>{0, 1, 2, 3, 8, 10, 11}));
    EXPECT_EQ(parseCpuList("5"), (QList<int>{5}));
    // One bad part refuses the whole list: 0,,1 does not give 0 and 1. The last entry is well
    // formed, but its range is too large to expand.
    for (const char *bad : {"", "3-1", "0-", "a", "0,,1", "0-99999999"})
        EXPECT_TRUE(parseCpuList(bad).isEmpty()) << bad;
}

TEST(CpuSmoke, ReadsThisMachine)
{
    // The counts below agree only if no processor goes online or offline while the test runs.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    const CpuLoad load = ProcStatCpuLoadSource().read();
    ASSERT_TRUE(load.machine);
    ASSERT_TRUE(load.cores);
    EXPECT_EQ(load.cores->size(), online);

    const CpuLayout layout = readCpuLayout(SysRoot::system());
    EXPECT_EQ(layout.logicalProcessors, online);
    EXPECT_GE(layout.physicalCores, 1);
    EXPECT_LE(layout.physicalCores, layout.logicalProcessors);

    CPUMonitor monitor;
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    // The second reading once the kernel's counters have moved on from the first.
    const auto counters = [] {
        QFile stat(QStringLiteral("/proc/stat"));
        return stat.open(QIODevice::ReadOnly) ? stat.readLine() : QByteArray();
    };
    // Read after the monitor's own sample, so a change from this line means the counters have also
    // moved since that sample. Without the wait the second sample could see no elapsed ticks and
    // leave the machine usage unpublished.
    const QByteArray first = counters();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return counters() != first; }));
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_GE(monitor.totalUsage(), 0.0);
    EXPECT_LE(monitor.totalUsage(), 1.0);
    EXPECT_EQ(monitor.reading().perCore.size(), online);
}
