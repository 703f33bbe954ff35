#include "Monitors/System/MemoryMonitor.h"
#include "Readings/MemoryReading.h"

#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/CpuMemory/SignalCounter.h"
#include "fakes/FakeClock.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

constexpr std::uint64_t GiB = 1ull << 30;

MemorySnapshot memorySnapshot(std::uint64_t app, std::uint64_t wired, std::uint64_t compressed)
{
    MemorySnapshot s;
    s.composition = MemoryComposition{app, wired, compressed, 0};
    s.swap = SwapUsage{2 * GiB, GiB / 2};
    s.availablePercent = 40;
    s.pressure = MemoryPressure::normal;
    return s;
}

struct MemoryMonitorTest : ::testing::Test
{
    void create(std::uint64_t physical = 16 * GiB, std::optional<MemoryPressure> initial = MemoryPressure::normal)
    {
        auto ownedSource = std::make_unique<FakeMemorySource>();
        source = ownedSource.get();
        source->physical = physical;
        source->next.pressure = initial;
        auto ownedEvents = std::make_unique<FakeMemoryPressureEventSource>();
        events = ownedEvents.get();
        monitor = std::make_unique<MemoryMonitor>(std::move(ownedSource), std::move(ownedEvents), clock);
        EXPECT_TRUE(TestSupport::sampled(*monitor));
    }

    FakeClock clock;
    FakeMemorySource *source = nullptr;
    FakeMemoryPressureEventSource *events = nullptr;
    std::unique_ptr<MemoryMonitor> monitor;
};

} // namespace

TEST_F(MemoryMonitorTest, FirstSampleFillsEveryValueAndOneSampleOfEachHistory)
{
    create(17'179'869'184, MemoryPressure::warning);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::warning); // taken at creation
    EXPECT_EQ(monitor->usedBytes(), 0u);

    source->next = memorySnapshot(1'310'720'000, 491'520'000, 163'840'000);
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->reading().appBytes, 1'310'720'000u);
    EXPECT_EQ(monitor->reading().wiredBytes, 491'520'000u);
    EXPECT_EQ(monitor->reading().compressedBytes, 163'840'000u);
    EXPECT_EQ(monitor->usedBytes(), 1'966'080'000u);
    EXPECT_EQ(monitor->reading().freeBytes, 15'213'789'184u);
    EXPECT_EQ(monitor->swapUsedBytes(), GiB / 2);
    EXPECT_EQ(monitor->reading().swapTotalBytes, 2 * GiB);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::normal);
    for (const TimeSeries *history : {&monitor->histories().usedHistory(), &monitor->histories().swapHistory(), &monitor->histories().pressureHistory()}) {
        ASSERT_EQ(history->samples().size(), 1);
        EXPECT_EQ(history->samples()[0].date, clock.now());
    }
    EXPECT_EQ(monitor->histories().usedHistory().samples()[0].value, 1'966'080'000.0);
    EXPECT_EQ(monitor->histories().pressureHistory().samples()[0].value, 60.0);

    // Equal values: the reading stays, the histories still grow.
    const MemoryReading first = monitor->reading();
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->reading().usedBytes, first.usedBytes);
    EXPECT_EQ(monitor->reading().freeBytes, first.freeBytes);
    EXPECT_EQ(monitor->histories().usedHistory().samples().size(), 2);
}

TEST_F(MemoryMonitorTest, UsedAtOrAboveTotalLeavesNothingFree)
{
    create(4 * GiB);
    for (std::uint64_t app : {3 * GiB, 4 * GiB}) {
        source->next = memorySnapshot(app, GiB, 0);
        ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
        EXPECT_EQ(monitor->reading().freeBytes, 0u);
        EXPECT_EQ(monitor->usedBytes(), app + GiB);
    }
}

TEST_F(MemoryMonitorTest, PressurePercentageFromAvailableMemoryOrUsedShare)
{
    struct Case
    {
        std::optional<int> available;
        std::uint64_t total;
        std::optional<double> percentage;
    };
    const Case cases[] = {
        {37, 16 * GiB, 63},
        {0, 16 * GiB, 100},
        {150, 16 * GiB, 0},
        {-5, 16 * GiB, 100},
        {std::nullopt, 16 * GiB, 50},  // used 8 GiB of 16
        {std::nullopt, 4 * GiB, 100},  // used above the total: capped
        {std::nullopt, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        create(c.total);
        source->next = memorySnapshot(6 * GiB, 2 * GiB, 0);
        source->next.availablePercent = c.available;
        ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
        const auto &samples = monitor->histories().pressureHistory().samples();
        if (c.percentage) {
            ASSERT_EQ(samples.size(), 1);
            EXPECT_EQ(samples[0].value, *c.percentage);
        } else {
            EXPECT_TRUE(samples.isEmpty());
        }
    }
}

TEST_F(MemoryMonitorTest, FailedReadsSkipTheSampleOrOnlyTheSwap)
{
    create();
    source->next = memorySnapshot(GiB, GiB, 0);
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));

    MemorySnapshot broken = memorySnapshot(3 * GiB, GiB, 0);
    broken.composition.reset();
    broken.pressure = MemoryPressure::critical;
    source->next = broken;
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->usedBytes(), 2 * GiB);
    EXPECT_EQ(monitor->histories().usedHistory().samples().size(), 1);
    EXPECT_EQ(monitor->histories().pressureHistory().samples().size(), 1);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::normal);

    MemorySnapshot noSwap = memorySnapshot(3 * GiB, GiB, 0);
    noSwap.swap.reset();
    source->next = noSwap;
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->usedBytes(), 4 * GiB);
    EXPECT_EQ(monitor->swapUsedBytes(), GiB / 2);
    EXPECT_EQ(monitor->histories().swapHistory().samples().size(), 1);
    EXPECT_EQ(monitor->histories().usedHistory().samples().size(), 2);
}

TEST_F(MemoryMonitorTest, KernelLevelWinsAndAnUnreadableOneKeepsTheEventsLevel)
{
    create(16 * GiB, std::nullopt);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::normal); // nothing read, no event yet

    source->next = memorySnapshot(GiB, GiB, 0);
    source->next.pressure = MemoryPressure::warning;
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::warning);

    events->send(MemoryPressureEvent::critical);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::critical);
    source->next.pressure.reset();
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::critical);

    // The kernel's level replaces the event's whenever it can be read.
    source->next.pressure = MemoryPressure::normal;
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::normal);
}

TEST_F(MemoryMonitorTest, EventsArriveFromCreationWithoutATimer)
{
    create();
    ASSERT_FALSE(monitor->isRunning());
    SignalCounter changed(&monitor->pressure(), &MemoryPressureState::levelChanged);
    struct Case
    {
        MemoryPressureEvents events;
        MemoryPressure level;
    };
    const Case cases[] = {
        {MemoryPressureEvent::warning, MemoryPressure::warning},
        {MemoryPressureEvents(MemoryPressureEvent::warning) | MemoryPressureEvent::critical, MemoryPressure::critical},
        {MemoryPressureEvent::critical, MemoryPressure::critical},
        {MemoryPressureEvent::normal, MemoryPressure::normal},
        {MemoryPressureEvents(), MemoryPressure::normal},
    };
    for (const Case &c : cases) {
        events->send(c.events);
        EXPECT_EQ(monitor->pressure().level(), c.level);
    }
    EXPECT_EQ(changed.count(), 3); // warning, critical, normal
    EXPECT_EQ(source->reads.load(), 0);
}

TEST_F(MemoryMonitorTest, StartSamplesAtOnceAndStopLeavesEventsRunning)
{
    create();
    source->next = memorySnapshot(GiB, GiB, 0);
    monitor->start(2);
    ASSERT_TRUE(TestSupport::sampled(*monitor));
    EXPECT_EQ(source->reads.load(), 1);
    const auto timers = monitor->findChildren<QTimer *>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 2000);
    EXPECT_EQ(timers[0]->timerType(), Qt::VeryCoarseTimer);
    monitor->start(2);
    EXPECT_EQ(monitor->findChildren<QTimer *>().size(), 1);
    ASSERT_TRUE(TestSupport::sampled(*monitor));

    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    EXPECT_EQ(monitor->histories().usedHistory().samples().size(), 2);
    events->send(MemoryPressureEvent::warning);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::warning);
}

TEST_F(MemoryMonitorTest, SwapChangeNeedsNinetyPercentOfTheWindow)
{
    struct Case
    {
        int firstAgo; // seconds; 0: no samples at all
        std::optional<double> change;
    };
    const Case cases[] = {
        {250, std::nullopt},
        {270, 0.5e9},
        {280, 0.5e9},
        {400, std::nullopt}, // the older sample is outside the window, one is left
        {0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstAgo);
        create();
        if (c.firstAgo > 0) {
            source->next = memorySnapshot(GiB, GiB, 0);
            source->next.swap = SwapUsage{4'000'000'000, 1'000'000'000};
            ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
            clock.advance(c.firstAgo);
            source->next.swap = SwapUsage{4'000'000'000, 1'500'000'000};
            ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
        }
        EXPECT_EQ(monitor->histories().swapChange(300), c.change);
    }
}

TEST_F(MemoryMonitorTest, SwapChangeMayBeNegative)
{
    create();
    source->next = memorySnapshot(GiB, GiB, 0);
    for (std::uint64_t used : {3'000'000'000ull, 2'000'000'000ull, 1'000'000'000ull}) {
        source->next.swap = SwapUsage{4'000'000'000, used};
        ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
        clock.advance(1800);
    }
    clock.advance(-1800);
    EXPECT_EQ(monitor->histories().swapChange(3600), -2e9);
}

TEST_F(MemoryMonitorTest, ReadingCopiesTheMonitor)
{
    create(16 * GiB, MemoryPressure::warning);
    const MemoryReading fresh = monitor->reading();
    EXPECT_EQ(fresh.totalBytes, 16 * GiB);
    EXPECT_EQ(fresh.pressure, MemoryPressure::warning);
    EXPECT_TRUE(fresh.usedHistory.isEmpty());
    EXPECT_TRUE(fresh.swapHistory.isEmpty());

    source->next = memorySnapshot(GiB, GiB, GiB);
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    const MemoryReading reading = monitor->reading();
    EXPECT_EQ(reading.usedBytes, 3 * GiB);
    EXPECT_EQ(reading.freeBytes, 13 * GiB);
    EXPECT_EQ(reading.swapUsedBytes, GiB / 2);
    EXPECT_EQ(reading.usedHistory, monitor->histories().usedHistory().samples());
    EXPECT_EQ(reading.swapHistory, monitor->histories().swapHistory().samples());
}

TEST(MemoryPressureLabel, NamesEachLevel)
{
    EXPECT_EQ(label(MemoryPressure::normal), QStringLiteral("normal"));
    EXPECT_EQ(label(MemoryPressure::warning), QStringLiteral("elevated"));
    EXPECT_EQ(label(MemoryPressure::critical), QStringLiteral("critical"));
    {
        const TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
        EXPECT_EQ(label(MemoryPressure::warning), QStringLiteral("elevada"));
    }
    const TestSupport::ScopedLanguage spanish(QLocale(QStringLiteral("es_ES")));
    EXPECT_EQ(label(MemoryPressure::critical), QStringLiteral("crítica"));
}
