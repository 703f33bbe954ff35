/*
 * Feeds the CPU monitor scripted counters and checks the usage shares, per-core values and
 * histories it publishes. Each tick puts a CpuLoad into the fake source and triggers one sample,
 * and the order of ticks matters because usage is the growth since the last good counters. The
 * machine-wide and per-core halves may fail separately, and a failed half keeps its earlier
 * values. The last tests run the real timer.
 */
#include "Monitors/System/CPUMonitor.h"

#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/FakeClock.h"
#include "support/SystemSampling.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Machine-wide counters in the four states the monitor works with.
CpuTicks ticks(std::uint64_t user, std::uint64_t system, std::uint64_t idle, std::uint64_t nice)
{
    // The arguments run user, system, idle, nice, whereas a /proc/stat row has nice second, so
    // numbers copied from a real row must be reordered.
    CpuTicks t;
    t.columns[CpuTicks::user] = user;
    t.columns[CpuTicks::system] = system;
    t.columns[CpuTicks::idle] = idle;
    t.columns[CpuTicks::nice] = nice;
    return t;
}

QList<CoreTicks> cores(int count, const CpuTicks &each, int firstId = 0)
{
    QList<CoreTicks> list;
    for (int i = 0; i < count; ++i)
        list.append(CoreTicks{firstId + i, each});
    return list;
}

struct CpuMonitorTest : ::testing::Test
{
    CpuMonitorTest()
    {
        // The raw pointer is taken before the move; afterwards the monitor owns the source, so the
        // pointer is valid only while the monitor lives.
        auto owned = std::make_unique<FakeCpuLoadSource>();
        source = owned.get();
        monitor = std::make_unique<CPUMonitor>(std::move(owned), clock);
    }

    // Leaving out perCore passes an empty optional, which stands for a failed per-core read, not
    // for a machine with zero cores.
    void tick(const std::optional<CpuTicks> &machine, const std::optional<QList<CoreTicks>> &perCore = {})
    {
        source->next = CpuLoad{machine, perCore};
        EXPECT_TRUE(TestSupport::sampleOnce(*monitor));
    }

    // Declared before the monitor and so destroyed after it. The monitor reads this very object: a
    // later advance() shows in the sample dates.
    FakeClock clock;
    FakeCpuLoadSource *source = nullptr;
    std::unique_ptr<CPUMonitor> monitor;
};

} // namespace

TEST_F(CpuMonitorTest, FirstTickOnlyRecordsTheSecondPublishes)
{
    tick(ticks(100, 40, 780, 30));
    EXPECT_FALSE(monitor->reading().hasReading);
    EXPECT_EQ(monitor->totalUsage(), 0.0);
    EXPECT_TRUE(monitor->userHistory().isEmpty());

    clock.advance(1);
    tick(ticks(110, 50, 800, 40));
    // The counters grew by 10 user, 10 system, 20 idle and 10 nice, 50 in all. Nice counts towards
    // user, so user is 20/50 and system 10/50.
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.4);
    EXPECT_DOUBLE_EQ(monitor->systemUsage(), 0.2);
    EXPECT_DOUBLE_EQ(monitor->totalUsage(), monitor->userUsage() + monitor->systemUsage());
    EXPECT_NEAR(monitor->totalUsage(), 0.6, 1e-12);
    ASSERT_EQ(monitor->userHistory().samples().size(), 1);
    ASSERT_EQ(monitor->systemHistory().samples().size(), 1);
    EXPECT_EQ(monitor->userHistory().samples()[0].date, clock.now());
    EXPECT_EQ(monitor->systemHistory().samples()[0].date, clock.now());
    EXPECT_DOUBLE_EQ(monitor->systemHistory().samples()[0].value, 0.2);
    EXPECT_TRUE(monitor->reading().hasReading);

    // The same load again: the reading stays, the histories take a sample.
    tick(ticks(120, 60, 820, 50));
    EXPECT_NEAR(monitor->reading().totalUsage, 0.6, 1e-12);
    EXPECT_EQ(monitor->userHistory().samples().size(), 2);
    EXPECT_EQ(monitor->systemHistory().samples().size(), 2);
}

TEST_F(CpuMonitorTest, CounterGoingBackwardsCountsAsNoTicks)
{
    // A user counter just below the 32-bit wrap point followed by a small one
    // is a restarted 64-bit counter on Linux, not a wrap: it adds nothing.
    tick(ticks((1ull << 32) - 6, 40, 780, 30));
    tick(ticks(5, 50, 820, 30));
    // Only system (+10) and idle (+40) count, which gives 10/50. Taking the drop for a wrap would
    // add 11 user ticks.
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.0);
    EXPECT_DOUBLE_EQ(monitor->systemUsage(), 0.2);
    EXPECT_DOUBLE_EQ(monitor->totalUsage(), 0.2);
}

TEST_F(CpuMonitorTest, NoElapsedTicksChangesOnlyTheStoredCounters)
{
    tick(ticks(100, 40, 780, 30));
    tick(ticks(110, 50, 800, 40));
    // With zero elapsed ticks there is no share to compute, so the old reading stays and no
    // history sample is added.
    tick(ticks(110, 50, 800, 40));
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.4);
    EXPECT_DOUBLE_EQ(monitor->systemUsage(), 0.2);
    EXPECT_EQ(monitor->userHistory().samples().size(), 1);
}

TEST_F(CpuMonitorTest, FailedReadsKeepValuesAndCompareWithTheLastGoodOne)
{
    tick(ticks(100, 40, 780, 30), cores(2, ticks(10, 10, 10, 10)));
    tick(ticks(110, 50, 800, 40), cores(2, ticks(20, 10, 20, 10)));
    ASSERT_EQ(monitor->reading().perCore, (QList<double>{0.5, 0.5}));

    tick(std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.4);
    EXPECT_EQ(monitor->reading().perCore, (QList<double>{0.5, 0.5}));
    EXPECT_EQ(monitor->userHistory().samples().size(), 1);

    // Compared with (110, 50, 800, 40) and the cores' (20, 10, 20, 10).
    tick(ticks(140, 50, 830, 40), cores(2, ticks(20, 30, 20, 10)));
    // 30 user and 30 idle ticks give 0.5. The cores gained 20 system ticks and no idle ones, hence
    // 1.0.
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.5);
    EXPECT_DOUBLE_EQ(monitor->systemUsage(), 0.0);
    EXPECT_EQ(monitor->reading().perCore, (QList<double>{1.0, 1.0}));
}

TEST_F(CpuMonitorTest, PerCoreUsageCountsNiceAsBusyAndIdleCoresAsZero)
{
    QList<CoreTicks> before{{0, ticks(100, 40, 780, 30)}, {1, ticks(5, 5, 5, 5)}};
    QList<CoreTicks> after{{0, ticks(110, 50, 800, 40)}, {1, ticks(5, 5, 5, 5)}};
    tick(ticks(0, 0, 0, 0), before);
    EXPECT_TRUE(monitor->reading().perCore.isEmpty());
    // The machine counters stand still, yet per-core usage is published. Core 0 was busy for 30 of
    // 50 ticks; core 1 has no elapsed ticks and reports 0 instead of dividing by zero.
    tick(ticks(0, 0, 0, 0), after);
    ASSERT_EQ(monitor->reading().perCore.size(), 2);
    EXPECT_DOUBLE_EQ(monitor->reading().perCore[0], 0.6);
    EXPECT_DOUBLE_EQ(monitor->reading().perCore[1], 0.0);
}

TEST_F(CpuMonitorTest, ChangedProcessorSetSkipsOneUpdateAndRebases)
{
    const auto busy = [](std::uint64_t n) { return ticks(n, 0, n, 0); };
    tick(ticks(1, 1, 1, 1), cores(8, busy(0)));
    tick(ticks(2, 2, 2, 2), cores(8, busy(10)));
    ASSERT_EQ(monitor->reading().perCore.size(), 8);

    const QList<double> eight = monitor->reading().perCore;
    // Ten processors cannot be paired with the eight stored ones, so the old list stays, but the
    // new counters become the base for the next tick.
    tick(ticks(3, 3, 3, 3), cores(10, busy(20)));
    EXPECT_EQ(monitor->reading().perCore, eight);
    tick(ticks(4, 4, 4, 4), cores(10, busy(40)));
    EXPECT_EQ(monitor->reading().perCore, QList<double>(10, 0.5));

    // Same count, but processor 0 went offline and processor 10 came online:
    // pairing them would compare two different processors.
    QList<CoreTicks> swapped = cores(10, busy(40), 1);
    // The counters equal the stored ones, so pairing by position would publish 0.0 for every core;
    // an unchanged 0.5 shows the update was skipped.
    tick(ticks(5, 5, 5, 5), swapped);
    EXPECT_EQ(monitor->reading().perCore, QList<double>(10, 0.5));
    for (CoreTicks &core : swapped)
        core.ticks.columns[CpuTicks::user] += 10;
    tick(ticks(6, 6, 6, 6), swapped);
    EXPECT_EQ(monitor->reading().perCore, QList<double>(10, 1.0));
}

TEST_F(CpuMonitorTest, StartSamplesAtOnceWithOneCoarseTimerAndStopKeepsValues)
{
    source->next = CpuLoad{ticks(100, 40, 780, 30), cores(1, ticks(1, 1, 1, 1))};
    monitor->start(2);
    ASSERT_TRUE(TestSupport::sampled(*monitor));
    EXPECT_EQ(source->reads.load(), 1);
    const auto timers = monitor->findChildren<QTimer *>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 2000);
    EXPECT_EQ(timers[0]->timerType(), Qt::VeryCoarseTimer);
    EXPECT_TRUE(timers[0]->isActive());

    // Starting again replaces the timer instead of leaving one behind.
    monitor->start(1);
    EXPECT_EQ(monitor->findChildren<QTimer *>().size(), 1);
    ASSERT_TRUE(TestSupport::sampled(*monitor));
    EXPECT_EQ(source->reads.load(), 2);

    source->next = CpuLoad{ticks(110, 50, 800, 40), cores(1, ticks(2, 1, 1, 1))};
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    EXPECT_TRUE(monitor->findChildren<QTimer *>().isEmpty());
    EXPECT_NEAR(monitor->totalUsage(), 0.6, 1e-12);

    // A restart continues against the counters taken before the stop.
    source->next = CpuLoad{ticks(210, 50, 900, 40), cores(1, ticks(3, 1, 1, 1))};
    monitor->start(1);
    ASSERT_TRUE(TestSupport::sampled(*monitor));
    // 100 user and 100 idle ticks since the stop give 0.5. Had the old counters been dropped, this
    // would be a first reading, leaving usage at 0.4 and one history sample.
    EXPECT_DOUBLE_EQ(monitor->userUsage(), 0.5);
    EXPECT_EQ(monitor->userHistory().samples().size(), 2);
}

TEST_F(CpuMonitorTest, TimerKeepsSampling)
{
    monitor->start(0.01);
    QElapsedTimer waited;
    waited.start();
    // Timer events need a running event loop, so the test runs it here; the ten-second limit turns
    // a stalled timer into a failed check.
    while (source->reads < 4 && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(source->reads.load(), 4);
    monitor->stop();
    EXPECT_TRUE(TestSupport::sampled(*monitor));
}
