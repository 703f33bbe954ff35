#include "History/StoredSeries.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"


#include <gtest/gtest.h>

#include <atomic>

using namespace Orlicat;

namespace {

// Counts the emissions of one signal.
struct SignalCount
{
    int count = 0;
    template <typename Object, typename Signal>
    SignalCount(Object *object, Signal signal)
    {
        QObject::connect(object, signal, [this] { ++count; });
    }
};

class StoredSeriesCacheTest : public ::testing::Test
{
protected:
    FakeClock clock;
    SerialQueue queue{QStringLiteral("me.orlicat.test-cache")};
    ChartLoads loads{clock};
    StoredSeriesCache<int> cache{-1, loads, clock};
    std::atomic<int> reads = 0;
    std::atomic<int> nextValue = 10;

    StoredSeriesCache<int>::Entry ask(const QString &key = QStringLiteral("k"), double lifetime = 60, qint64 stamp = 0)
    {
        return cache.series(key, lifetime, stamp, queue, [this] {
            ++reads;
            return int(nextValue);
        });
    }

    // Lets every queued read finish and its result arrive.
    void settle()
    {
        queue.waitUntilIdle();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(StoredSeriesCacheTest, FirstCallLoadsOnceAndKeepsTheEntry)
{
    auto first = ask();
    auto second = ask();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->value(), -1);
    EXPECT_FALSE(first->isLoaded());
    EXPECT_TRUE(loads.isHolding());

    SignalCount valueSpy(first.get(), &StoredSeriesNotifier::valueChanged);
    SignalCount revisionSpy(&loads, &ChartLoads::revisionChanged);
    settle();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(first->value(), 10);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_EQ(valueSpy.count, 1);
    EXPECT_EQ(revisionSpy.count, 1);
    EXPECT_FALSE(loads.isHolding());

    // Fresh: nothing more is read. An equal reload notifies no one.
    clock.advance(59);
    ask();
    settle();
    EXPECT_EQ(reads, 1);
    clock.advance(1); // an age equal to the lifetime has expired
    ask();
    settle();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(valueSpy.count, 1);
    EXPECT_EQ(revisionSpy.count, 1); // a reload is no first load
}

TEST_F(StoredSeriesCacheTest, ANewStampReloadsButNotWhileAReadRuns)
{
    ask(QStringLiteral("k"), 60, 1);
    settle();
    auto entry = ask(QStringLiteral("k"), 60, 2);
    EXPECT_TRUE(entry->isLoading());
    ask(QStringLiteral("k"), 60, 3); // a read is in flight: nothing new starts
    settle();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(entry->stamp(), 2);
    ask(QStringLiteral("k"), 60, 3);
    settle();
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(entry->stamp(), 3);
}

TEST_F(StoredSeriesCacheTest, InvalidateMarksForReloadAndDropsUnusedEntries)
{
    auto kept = ask(QStringLiteral("kept"));
    auto dropped = ask(QStringLiteral("dropped"));
    settle();
    ASSERT_EQ(reads, 2);

    clock.advance(1);
    clock.advance(599);
    nextValue = 20;
    auto reloading = ask(QStringLiteral("kept"), 3600, 5); // a new stamp starts a reload
    ASSERT_TRUE(reloading->isLoading());
    cache.invalidate(600);
    EXPECT_EQ(cache.count(), 1); // "dropped" was last asked for 600 s ago
    EXPECT_EQ(dropped->value(), 10); // a view holding it still sees its value
    settle();
    EXPECT_EQ(kept->value(), 20); // the result is shown…
    ask(QStringLiteral("kept"), 3600, 5);
    settle();
    EXPECT_EQ(reads, 4); // …and read again at the next call, within the lifetime
}

TEST_F(StoredSeriesCacheTest, RemoveAllShowsEmptyAtOnceAndDropsReadsInFlight)
{
    SignalCount revisionSpy(&loads, &ChartLoads::revisionChanged);
    auto entry = ask();
    cache.removeAll();
    EXPECT_EQ(entry->value(), -1);
    EXPECT_TRUE(entry->isLoaded());
    settle();
    EXPECT_EQ(entry->value(), -1); // the old read's result is dropped
    EXPECT_FALSE(loads.isHolding());
    EXPECT_EQ(revisionSpy.count, 1);
    ask();
    settle();
    EXPECT_EQ(entry->value(), 10);
}

TEST(ChartLoads, HoldsForOneSecondAndLooksAgainWhenTheBurstEnds)
{
    FakeClock clock;
    {
        ChartLoads loads(clock);
        SignalCount spy(&loads, &ChartLoads::revisionChanged);
        loads.begin();
        loads.begin();
        loads.end();
        EXPECT_EQ(spy.count, 0);
        loads.end();
        EXPECT_EQ(loads.revision(), 1);
        loads.end(); // unmatched: stays at 0 pending, still raises
        EXPECT_EQ(loads.revision(), 2);
        EXPECT_FALSE(loads.isHolding());
    }
    {
        ChartLoads loads(clock);
        loads.begin();
        clock.advance(0.999);
        EXPECT_TRUE(loads.isHolding());
        clock.advance(0.001);
        EXPECT_FALSE(loads.isHolding());
        // The delayed look raises the revision once while the load is still pending.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return loads.revision() == 1; }));
    }
}
