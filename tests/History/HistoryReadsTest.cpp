#include "Core/TimeSeries.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace Orlicat;
using HistoryTest::ScopedTimeZone;

namespace {

// The main thread's clock, counting every reading of it from another thread.
class MainThreadClock final : public Clock
{
public:
    QDateTime now() const override
    {
        note();
        return m_clock.now();
    }
    double monotonicSeconds() const override
    {
        note();
        return m_clock.monotonicSeconds();
    }
    int readsOffThread() const { return m_offThread; }

private:
    void note() const
    {
        if (QThread::currentThread() != m_owner)
            ++m_offThread;
    }

    FakeClock m_clock;
    QThread *const m_owner = QThread::currentThread();
    mutable std::atomic<int> m_offThread{0};
};

class HistoryReadsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 10, 26), QTime(12, 0), Qt::UTC)};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<HistoryStore> store = make();

    std::unique_ptr<HistoryStore> make()
    {
        return HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
            std::nullopt, std::nullopt, defaults, clock));
    }
    // Rows written straight into the file, as earlier writes left them.
    void insert(const QString &metric, const QDateTime &at, double value)
    {
        HistoryStoreQueue::of(*store).waitUntilIdle();
        auto db = HistoryTest::openForReading(dir.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(HistoryTest::addSample(db.get(), metric, Sqlite::seconds(at), value));
    }
    void insert(HistoryMetric metric, const QDateTime &at, double value) { insert(rawValue(metric), at, value); }
};

} // namespace

TEST_F(HistoryReadsTest, DailyTotalsFollowLocalDaysOfTheirRealLength)
{
    // Lisbon leaves summer time on 25 October 2026: that day has 25 hours.
    ScopedTimeZone zone("Europe/Lisbon");
    const QDate longDay(2026, 10, 25);
    const QDateTime longStart = longDay.startOfDay();
    insert(HistoryMetric::networkDown, longStart, 1000);
    insert(HistoryMetric::networkDown, longStart.addSecs(24 * 3600 + 1800), 1000); // the 25th hour
    insert(HistoryMetric::networkDown, longStart.addSecs(25 * 3600), 7);           // already the next day
    insert(HistoryMetric::networkUp, longStart, 5);

    const QList<Sample> days = HistoryTest::dailyTotals(store->reads(), HistoryMetric::networkDown, 7);
    ASSERT_EQ(days.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(days[i].id, i + 1);
    EXPECT_EQ(days.last().date, QDate(2026, 10, 26).startOfDay().toUTC());
    EXPECT_DOUBLE_EQ(days[5].value, 20000);
    EXPECT_DOUBLE_EQ(days[6].value, 70);
    EXPECT_DOUBLE_EQ(days[0].value, 0);
    EXPECT_TRUE(HistoryTest::dailyTotals(store->reads(), HistoryMetric::networkDown, 0).isEmpty());

    // Summer time begins on 29 March 2026: a 23-hour day.
    clock.set(QDateTime(QDate(2026, 3, 29), QTime(22, 0), Qt::UTC));
    const QDateTime shortStart = QDate(2026, 3, 29).startOfDay();
    insert(HistoryMetric::networkUp, shortStart.addSecs(22 * 3600 + 1800), 1);
    insert(HistoryMetric::networkUp, shortStart.addSecs(23 * 3600), 100); // the 30th
    EXPECT_DOUBLE_EQ(HistoryTest::dailyTotals(store->reads(), HistoryMetric::networkUp, 1).first().value, 10);
}

TEST_F(HistoryReadsTest, DataTodayComesFromTheStoredRows)
{
    EXPECT_EQ(store->reads().dataToday(), std::make_pair(0.0, 0.0)); // before the load
    // Both first loads must have landed: one landing after the clock moves on would count as fresh.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return store->reads().dailyTotals(HistoryMetric::networkDown, 1)->isLoaded()
            && store->reads().dailyTotals(HistoryMetric::networkUp, 1)->isLoaded();
    }));
    EXPECT_EQ(store->reads().dataToday(), std::make_pair(0.0, 0.0)); // no rows today

    // Rows written by the store itself: ten seconds of 100 B/s down, 10 B/s up.
    for (int i = 0; i < 10; ++i) {
        store->recorder().record(QStringLiteral("networkDown"), 100);
        store->recorder().record(QStringLiteral("networkUp"), 10);
        clock.advance(1);
    }
    store->flushNow();
    clock.advance(61); // the day's totals reload once a minute
    ASSERT_TRUE(TestSupport::spinUntil([&] { return store->reads().dataToday() == std::make_pair(1000.0, 100.0); }));
}

// The weekly summary's figures come from the stored rows of each week: the
// median latency (TCP only where ICMP measured nothing), the data in both
// directions, and the week before only when rows show the history reaches it.
TEST_F(HistoryReadsTest, TheWeeklySummaryTakesMediansTotalsAndPresenceFromTheRows)
{
    defaults.setValue(SettingsKey::historyRetentionDays, 14);
    const QDateTime weekStart = WeeklySummary::weekStart(clock.now());
    const QDateTime end = clock.now().addSecs(1);

    WeeklySummary summary = HistoryTest::weeklySummary(store->reads());
    EXPECT_EQ(summary.current.typicalLatencyMs, std::nullopt);
    EXPECT_EQ(summary.current.dataBytes, 0);
    EXPECT_FALSE(summary.previous);

    int i = 0;
    for (double value : {5, 1, 3, 7})
        insert(HistoryMetric::latency, weekStart.addSecs(++i), value);
    insert(HistoryMetric::latency, end, -1000); // after the summary's end
    insert(HistoryMetric::latencyTCP, weekStart.addSecs(10), 99);
    insert(HistoryMetric::networkDown, weekStart.addSecs(1), 10);
    insert(HistoryMetric::networkUp, weekStart.addSecs(2), 6);
    insert(HistoryMetric::latencyTCP, weekStart.addSecs(-10), 40);
    insert(HistoryMetric::networkDown, weekStart.addSecs(-10), 2);
    insert(HistoryMetric::cpu, weekStart, 3); // this week's: says nothing of the week before
    summary = HistoryTest::weeklySummary(store->reads());
    EXPECT_EQ(summary.current.typicalLatencyMs, 5);
    EXPECT_DOUBLE_EQ(summary.current.dataBytes, (10 + 6) * 10);
    EXPECT_FALSE(summary.previous);

    insert(HistoryMetric::cpu, weekStart.addSecs(-1), 3);
    summary = HistoryTest::weeklySummary(store->reads());
    ASSERT_TRUE(summary.previous);
    EXPECT_EQ(summary.previous->typicalLatencyMs, 40);
    EXPECT_DOUBLE_EQ(summary.previous->dataBytes, 2 * 10);
}

TEST_F(HistoryReadsTest, TypicalDrainIsTheMedianOfDischargeRows)
{
    // A locale with a decimal comma changes nothing: the threshold is bound.
    TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QDateTime now = clock.now();
    int i = 0;
    for (double watts : {-1.0, -2.0, -3.0, -4.0, -0.2, -0.5})
        insert(HistoryMetric::batteryWatts, now.addSecs(-(++i) * 10), watts);
    insert(HistoryMetric::batteryWatts, now.addDays(-8), -100); // older than the window
    EXPECT_EQ(HistoryTest::typicalDrain(store->reads(), 7, now, -0.5, 4), 3);
    EXPECT_EQ(HistoryTest::typicalDrain(store->reads(), 7, now, -0.5, 5), std::nullopt);

    for (int k = 0; k < 175; ++k)
        insert(HistoryMetric::batteryWatts, now.addSecs(-1000 - k), -6);
    EXPECT_EQ(HistoryTest::typicalDrain(store->reads(), 7, now, -0.5, 180), std::nullopt); // 179 rows
    insert(HistoryMetric::batteryWatts, now.addSecs(-5000), -6);
    EXPECT_EQ(HistoryTest::typicalDrain(store->reads(), 7, now, -0.5, 180), 6);
}

TEST_F(HistoryReadsTest, BatteryHealthHistorySkipsDaysThatAreNotDates)
{
    store->recorder().recordBatteryHealth(91.5, 300, 50.0, clock.now());
    HistoryStoreQueue::of(*store).waitUntilIdle();
    {
        auto db = HistoryTest::openForReading(dir.filePath(QStringLiteral("history.sqlite")));
        ASSERT_TRUE(Sqlite::exec(db.get(), "INSERT INTO battery_health_daily VALUES ('2026-02-30', 90, 1, NULL);"
                                           "INSERT INTO battery_health_daily VALUES ('2026-10-01', 95, 2, NULL)"));
    }
    const QString file = dir.filePath(QStringLiteral("history.sqlite"));
    EXPECT_EQ(HistoryTest::queryInt(file, "SELECT COUNT(*) FROM battery_health_daily"), 3);
    EXPECT_EQ(HistoryTest::queryInt(file, "SELECT COUNT(*) FROM battery_health_daily WHERE day = '2026-10-26' AND health_percent = 91.5 "
                             "AND cycle_count = 300 AND design_capacity = 50"),
              1)
        << "the day recorded";

    auto entry = store->reads().batteryHealthHistory();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
    ASSERT_EQ(entry->value().size(), 2);
    EXPECT_EQ(entry->value().first().value, 95);
    EXPECT_EQ(entry->value().first().date, QDateTime(QDate(2026, 10, 1), QTime(0, 0), Qt::UTC));
}

TEST_F(HistoryReadsTest, WindowsAreRecomputedOncePerBucketForFastSeries)
{
    TimeSeries memory;
    for (int i = 0; i < 10; ++i)
        memory.append(i, clock.now().addSecs(-50 + i * 5));
    const QList<Sample> first = store->reads().window(QStringLiteral("cpu"), memory, TimeRange::oneHour, 100, 60);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last().value, 900);

    // A new sample of a 5-second series within one 30-second bucket: still cached.
    memory.append(50, clock.now());
    EXPECT_EQ(store->reads().window(QStringLiteral("cpu"), memory, TimeRange::oneHour, 100, 60), first);
    // The next bucket picks it up.
    clock.set(QDateTime::fromSecsSinceEpoch((clock.now().toSecsSinceEpoch() / 30 + 1) * 30, Qt::UTC));
    EXPECT_NE(store->reads().window(QStringLiteral("cpu"), memory, TimeRange::oneHour, 100, 60), first);

    // A slow series (a minute apart) is recomputed at every new sample.
    TimeSeries slow;
    slow.append(1, clock.now().addSecs(-120));
    slow.append(2, clock.now().addSecs(-60));
    const QList<Sample> before = store->reads().window(QStringLiteral("slow"), slow, TimeRange::oneHour, 1, 60);
    slow.append(3, clock.now());
    EXPECT_NE(store->reads().window(QStringLiteral("slow"), slow, TimeRange::oneHour, 1, 60), before);
}

// The reads run on the store's queue while the main thread owns the clock:
// the time they need is taken when they are asked, never read over there.
TEST(HistoryReadsClock, ReadsTakeTheTimeWhenAsked)
{
    QTemporaryDir dir;
    MainThreadClock clock;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    auto store = HistoryTest::whenOpened(std::make_unique<HistoryStore>(
        dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
        std::nullopt, std::nullopt, defaults, clock));
    HistoryReads &reads = store->reads();
    const std::pair<const char *, std::function<void()>> asks[] = {
        {"cached series",
         [&] {
             auto entry = reads.storedSeries(QStringLiteral("cpu"), TimeRange::oneHour, 60);
             ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
         }},
        {"cached daily totals",
         [&] {
             auto entry = reads.dailyTotals(HistoryMetric::networkUp, 7);
             ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
         }},
        {"weekly summary",
         [&] {
             auto entry = reads.weeklySummary(60);
             ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
         }},
    };
    for (const auto &[name, ask] : asks) {
        const int before = clock.readsOffThread();
        ask();
        EXPECT_EQ(clock.readsOffThread(), before) << name << " read the clock on the queue";
    }
}
