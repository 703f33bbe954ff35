#include "History/HistoryDiskUse.h"
#include "History/RetentionPolicy.h"
#include "History/HistoryWriter.h"
#include "History/SampleRecorder.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/BatteryHealthDay.h"
#include "History/HistoryMetric.h"
#include "Core/LeftWork.h"
#include "History/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "Monitors/Network/TCPProbe.h"
#include "Readings/ProcessRecords.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <future>
#include <memory>

using namespace Orlicat;
using HistoryTest::queryInt;
using HistoryTest::ScopedTimeZone;

namespace {

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

class HistoryStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{start};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    std::unique_ptr<HistoryStore> store = makeStore();

    QString path() const { return dir.filePath(QStringLiteral("history.sqlite")); }
    std::unique_ptr<HistoryStore> makeStore()
    {
        return HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            path(), dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt, defaults, clock));
    }
    std::optional<qint64> count(const char *sql = "SELECT COUNT(*) FROM samples")
    {
        HistoryStoreQueue::of(*store).waitUntilIdle();
        return queryInt(path(), sql);
    }
    // One 10-second period with `value` recorded for `metric` each second.
    void period(const QString &metric, double value)
    {
        for (int i = 0; i < 10; ++i) {
            store->recorder().record(metric, value);
            clock.advance(1);
        }
        store->recorder().flush();
    }
    // Lets the error the queue posts reach the main thread.
    void settle()
    {
        HistoryStoreQueue::of(*store).waitUntilIdle();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(HistoryMetric, RawValuesAndLatencyKeys)
{
    QStringList raw;
    for (HistoryMetric metric : allCases<HistoryMetric>())
        raw.append(rawValue(metric));
    EXPECT_EQ(raw.size(), 27);
    EXPECT_EQ(raw.first(), QLatin1String("cpu"));
    EXPECT_EQ(raw.last(), QLatin1String("systemPower"));
    EXPECT_EQ(raw.removeDuplicates(), 0);
    EXPECT_EQ(HistoryMetrics::latency(QStringLiteral("10.0.0.1"), LatencyMethod::tcp),
              QLatin1String("latencyTCP:10.0.0.1"));
    EXPECT_EQ(HistoryMetrics::latency(QStringLiteral("10.0.0.1"), LatencyMethod::icmp),
              QLatin1String("latency:10.0.0.1"));
    // The first target's plain key is the metric of its method.
    EXPECT_EQ(HistoryMetrics::latency(LatencyMethod::icmp), HistoryMetric::latency);
    EXPECT_EQ(HistoryMetrics::latency(LatencyMethod::tcp), HistoryMetric::latencyTCP);
}

TEST_F(HistoryStoreTest, AveragesEachPeriodAndWritesAtTheLastFlushOfABatch)
{
    store->recorder().record(QStringLiteral("cpu"), 1);
    store->recorder().record(QStringLiteral("cpu"), std::numeric_limits<double>::quiet_NaN());
    store->recorder().record(QStringLiteral("cpu"), std::numeric_limits<double>::infinity());
    store->recorder().record(QStringLiteral("cpu"), 3);
    clock.advance(9.7);
    store->recorder().flush(); // one row, value 2, at the flush time in whole seconds
    store->recorder().flush(); // empty: does not count
    constexpr int batch = HistoryWriter::flushesPerWrite;
    for (int i = 0; i < batch - 2; ++i)
        period(QStringLiteral("memoryUsed"), 100 + i);
    EXPECT_EQ(count(), 0);
    period(QStringLiteral("memoryUsed"), 200); // the last flush of the batch with something in it
    EXPECT_EQ(count(), batch);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples JOIN metrics ON id = metric "
                    "WHERE name = 'cpu' AND value = 2 AND ts = 1800000009"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples JOIN metrics ON id = metric WHERE name = 'cpu'"),
              1); // no zero rows after

    // Flushes short of a batch wait; flushNow writes them all.
    for (int i = 0; i < 5; ++i)
        period(QStringLiteral("cpu"), i);
    EXPECT_EQ(count(), batch);
    store->flushNow();
    EXPECT_EQ(count(), batch + 5);
}

// A write rewrites pages of every metric however few rows it adds, so the rows
// of ten minutes go in one; a test that reads the file while the program runs
// asks for its own pace through the environment.
TEST_F(HistoryStoreTest, WritesTheRowsOfTenMinutesTogetherOrAtTheAskedPace)
{
    for (int second = 10; second < 600; second += 10)
        period(QStringLiteral("cpu"), second);
    EXPECT_EQ(count(), 0) << "written before ten minutes";
    period(QStringLiteral("cpu"), 600);
    EXPECT_EQ(count(), 60);

    store.reset();
    {
        const TestSupport::ScopedEnv pace(HistoryWriter::writeSecondsVariable, "60");
        store = makeStore();
    }
    for (int i = 0; i < 5; ++i)
        period(QStringLiteral("cpu"), i);
    EXPECT_EQ(count(), 60);
    period(QStringLiteral("cpu"), 5);
    EXPECT_EQ(count(), 66);

    const std::pair<QByteArray, int> paces[] = {{"", HistoryWriter::flushesPerWrite},
                                                {"60", 6},
                                                {"15", 2},
                                                {"1", 1},
                                                {"0", HistoryWriter::flushesPerWrite},
                                                {"-60", HistoryWriter::flushesPerWrite},
                                                {"soon", HistoryWriter::flushesPerWrite}};
    for (const auto &[seconds, flushes] : paces)
        EXPECT_EQ(HistoryWriter::flushesPerWriteFor(seconds), flushes) << seconds.constData();
}

// Two flushes within one second (a timer's and an export's) each keep their row.
TEST_F(HistoryStoreTest, TwoFlushesInOneSecondKeepBothRows)
{
    store->recorder().record(QStringLiteral("networkDown"), 100);
    store->recorder().flush();
    store->recorder().record(QStringLiteral("networkDown"), 300);
    store->flushNow();
    EXPECT_EQ(count(), 2);
    EXPECT_DOUBLE_EQ(HistoryTest::dailyTotals(store->reads(), HistoryMetric::networkDown, 1).constLast().value,
                     (100 + 300) * 10);
    const QList<Sample> minute = HistoryTest::storedSamples(store->reads(), QStringLiteral("networkDown"), TimeRange::oneMinute, 60);
    ASSERT_EQ(minute.size(), 1);
    EXPECT_DOUBLE_EQ(minute.first().value, 200);
}

// Rows wait in memory for their batch; what reads them does not wait for it.
TEST_F(HistoryStoreTest, PeriodsWaitingForTheirBatchAreReadAtOnce)
{
    period(QStringLiteral("cpu"), 10);
    period(QStringLiteral("cpu"), 20);
    period(QStringLiteral("networkDown"), 100);
    ASSERT_EQ(count(), 0);

    // Amounts count the waiting rows without writing them (the heartbeat asks every second).
    EXPECT_DOUBLE_EQ(HistoryTest::dailyTotals(store->reads(), HistoryMetric::networkDown, 1).constLast().value, 100 * 10);
    EXPECT_EQ(count(), 0);

    // A chart writes them first and shows every closed period.
    const QList<Sample> minute = HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneMinute, 60);
    ASSERT_EQ(minute.size(), 2);
    EXPECT_DOUBLE_EQ(minute.first().value, 10);
    EXPECT_DOUBLE_EQ(minute.last().value, 20);
    EXPECT_EQ(count(), 3);
}

// A store that goes away in order writes what it gathered, down to the
// period in progress, in every store.
TEST_F(HistoryStoreTest, AnOrderlyQuitLosesNothingGathered)
{
    period(QStringLiteral("cpu"), 5);
    store->recorder().record(QStringLiteral("cpu"), 7);
    ProcessUsage usage;
    usage.name = QStringLiteral("App");
    usage.historyKey = QStringLiteral("app");
    usage.cpuPercent = 3;
    store->processes().record({usage});
    store.reset();
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM samples"), 2);
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("processes.sqlite")), "SELECT COUNT(*) FROM samples"), 1);
}

TEST_F(HistoryStoreTest, SamplesReadBackAsChartSeries)
{
    for (int i = 0; i < 12; ++i)
        period(QStringLiteral("cpu"), i);
    store->flushNow();
    // "1m" at 120 points: 10-second buckets, aligned to multiples of 10 s;
    // the chart's first load holds the charts until it lands.
    auto entry = store->reads().storedSeries(QStringLiteral("cpu"), TimeRange::oneMinute, 120);
    EXPECT_TRUE(store->reads().loads().isHolding());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
    const QList<Sample> minute = entry->value();
    ASSERT_EQ(minute.size(), 7); // both ends of the window are inside
    EXPECT_EQ(minute.last().value, 11);
    EXPECT_EQ(minute.last().date, clock.now());
    // "1h" at 2 points: one bucket of 1800 s holds the mean of all twelve.
    const QList<Sample> hour = HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneHour, 2);
    ASSERT_EQ(hour.size(), 1);
    EXPECT_DOUBLE_EQ(hour.first().value, 5.5);
    EXPECT_EQ(hour.first().id % 1800, 0);
}

// A failed write keeps its rows (to the cap) and records the error; what was
// committed before stays, and the next write succeeds with everything kept.
TEST_F(HistoryStoreTest, FailedWritesAreKeptAndRetried)
{
    period(QStringLiteral("old"), 1);
    store->flushNow();
    ASSERT_EQ(count(), 1);

    auto locker = HistoryTest::openForReading(path());
    ASSERT_TRUE(Sqlite::exec(locker.get(), "BEGIN IMMEDIATE")); // holds the write lock

    period(QStringLiteral("oldest"), 1);
    for (int i = 0; i < HistoryWriter::unwrittenCap; ++i)
        store->recorder().record(QStringLiteral("m") + QString::number(i), i);
    clock.advance(10);
    store->flushNow();
    settle();
    ASSERT_TRUE(store->status().lastError());
    EXPECT_TRUE(store->status().lastError()->contains(QLatin1String("locked"))) << qPrintable(*store->status().lastError());

    ASSERT_TRUE(Sqlite::exec(locker.get(), "ROLLBACK"));
    store->flushNow();
    settle();
    EXPECT_FALSE(store->status().lastError());
    EXPECT_EQ(count(), 1 + HistoryWriter::unwrittenCap); // the oldest kept row went, at the cap
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples JOIN metrics ON id = metric WHERE name = 'old'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples JOIN metrics ON id = metric WHERE name = 'oldest'"), 0);
}

TEST_F(HistoryStoreTest, AFailedWriteAtTheCapDropsNothing)
{
    auto locker = HistoryTest::openForReading(path());
    ASSERT_TRUE(Sqlite::exec(locker.get(), "BEGIN IMMEDIATE"));
    for (int i = 0; i < HistoryWriter::unwrittenCap; ++i)
        store->recorder().record(QStringLiteral("m") + QString::number(i), i);
    store->flushNow();
    ASSERT_TRUE(Sqlite::exec(locker.get(), "ROLLBACK"));
    store->flushNow();
    EXPECT_EQ(count(), HistoryWriter::unwrittenCap);
}

TEST_F(HistoryStoreTest, RetentionKeepsSamplesAndEventsByTheSetting)
{
    struct Case
    {
        QVariant setting;
        int sampleDays;
        int eventDays;
        qint64 kept = 2; // of the three rows in each store
    };
    // A value that is no number of days is unknown: nothing is pruned on it.
    const QList<Case> cases = {{0, 7, 30}, {-5, 7, 30}, {10, 10, 30}, {45, 45, 45}, {QStringLiteral("x"), 7, 30, 3}};
    const auto day = [](int days) { return qint64(days) * RetentionPolicy::daySeconds; };
    const qint64 now = start.toSecsSinceEpoch();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        defaults.setValue(SettingsKey::historyRetentionDays, c.setting);
        auto db = HistoryTest::openForReading(path());
        // The newest rows are from now, as when the program ran until a moment ago.
        for (const qint64 ts : {now - day(c.sampleDays) - 1, now - day(c.sampleDays), now})
            ASSERT_TRUE(HistoryTest::addSample(db.get(), QStringLiteral("cpu"), ts, 1));
        const auto events = dir.filePath(QStringLiteral("events.sqlite"));
        auto eventsDb = HistoryTest::openForReading(events);
        auto event = Sqlite::prepare(eventsDb.get(),
                                     "INSERT INTO events(pillar, level, started, ended, seen) VALUES ('cpu', 1, ?, ?, ?)");
        for (const qint64 ts : {now - day(c.eventDays) - 1, now - day(c.eventDays), now}) {
            for (int i = 1; i <= 3; ++i)
                sqlite3_bind_int64(event.get(), i, ts);
            sqlite3_step(event.get());
            sqlite3_reset(event.get());
        }

        store->pruneToRetention(start);
        EventStoreQueue::of(store->events()).waitUntilIdle();
        EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), c.kept);
        EXPECT_EQ(queryInt(events, "SELECT COUNT(*) FROM events"), c.kept);
        Sqlite::exec(db.get(), "DELETE FROM samples");
        Sqlite::exec(eventsDb.get(), "DELETE FROM events");
    }
}

// Battery health is written once per local day; the day turns at local
// midnight, also across a daylight-saving change.
TEST_F(HistoryStoreTest, BatteryHealthOncePerLocalDayAcrossADaylightSavingChange)
{
    const TestSupport::ScopedTimeZone zone("America/New_York");
    // 2027-03-14: clocks go from 02:00 to 03:00 local (EST to EDT).
    const QDateTime beforeMidnight = QDateTime::fromString(QStringLiteral("2027-03-14T04:59:00Z"), Qt::ISODate);
    EXPECT_EQ(BatteryHealthDay::key(beforeMidnight), QLatin1String("2027-03-13"));
    store->recorder().recordBatteryHealth(std::numeric_limits<double>::quiet_NaN(), 100, std::nullopt, beforeMidnight);
    store->recorder().recordBatteryHealth(95, 100, std::nullopt, beforeMidnight); // the NaN left the day open
    store->recorder().recordBatteryHealth(90, 101, 5000, beforeMidnight.addSecs(30));
    // 23 hours in this day: 00:00 EST to 00:00 EDT.
    const QDateTime dayStart = beforeMidnight.addSecs(60);
    EXPECT_EQ(BatteryHealthDay::key(dayStart), QLatin1String("2027-03-14"));
    for (int hour = 0; hour < 23; ++hour)
        store->recorder().recordBatteryHealth(94 - hour * 0.01, 101, 5000, dayStart.addSecs(hour * 3600));
    const QDateTime nextDay = dayStart.addSecs(23 * 3600);
    EXPECT_EQ(BatteryHealthDay::key(nextDay), QLatin1String("2027-03-15"));
    store->recorder().recordBatteryHealth(93, 102, 5000, nextDay);

    EXPECT_EQ(count("SELECT COUNT(*) FROM battery_health_daily"), 3);
    EXPECT_EQ(count("SELECT health_percent FROM battery_health_daily WHERE day = '2027-03-13'"), 95);
    EXPECT_EQ(count("SELECT design_capacity IS NULL FROM battery_health_daily WHERE day = '2027-03-13'"), 1);
    EXPECT_EQ(count("SELECT health_percent FROM battery_health_daily WHERE day = '2027-03-14'"), 94);

    // Day keys read back to local midnight, also unpadded ones; malformed ones to none.
    const auto dayNamed = [](const char *key) {
        BatteryHealthDay day;
        day.day = QString::fromLatin1(key);
        return day;
    };
    EXPECT_EQ(dayNamed("2027-3-14").date(), dayStart);
    EXPECT_EQ(dayNamed("2027-03-15").date(), nextDay);
    EXPECT_FALSE(dayNamed("2027-03").date());
    EXPECT_FALSE(dayNamed("2027-03-x1").date());
    EXPECT_EQ(BatteryHealthDay::key(nextDay, QTimeZone("Asia/Tokyo")), QLatin1String("2027-03-15"));
}

// Retention counts whole days of seconds from now, whatever the local clock did.
TEST_F(HistoryStoreTest, RetentionAcrossADaylightSavingChangeCountsSeconds)
{
    const TestSupport::ScopedTimeZone zone("Europe/Lisbon");
    // 2027-03-28 01:00 UTC: Lisbon goes from WET to WEST.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2027-03-30T12:00:00Z"), Qt::ISODate);
    defaults.setValue(SettingsKey::historyRetentionDays, 3);
    auto db = HistoryTest::openForReading(path());
    for (const qint64 ago : {3 * 86400 + 1, 3 * 86400, 3 * 86400 - 3600, 0})
        ASSERT_TRUE(HistoryTest::addSample(db.get(), QStringLiteral("cpu"), now.toSecsSinceEpoch() - ago, 1));
    // A ping target measured only before the cut-off: its name goes with its rows.
    ASSERT_TRUE(HistoryTest::addSample(db.get(), QStringLiteral("latency:old.example"), now.toSecsSinceEpoch() - 5 * 86400, 1));
    store->pruneToRetention(now);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM metrics WHERE name = 'latency:old.example'"), 0);
}

TEST_F(HistoryStoreTest, DeleteAllEmptiesEverythingIncludingQueuedRows)
{
    for (int i = 0; i < HistoryWriter::flushesPerWrite; ++i)
        period(QStringLiteral("cpu"), i);
    store->recorder().recordBatteryHealth(90, 1, std::nullopt, clock.now());
    period(QStringLiteral("cpu"), 7); // flushed, not yet written
    QFile speed(dir.filePath(QStringLiteral("speedtests.json")));
    ASSERT_TRUE(speed.open(QIODevice::WriteOnly));
    speed.write("[]");
    speed.close();
    ASSERT_GT(count(), 0);

    store->deleteAll();
    store->flushNow();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM metrics"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM battery_health_daily"), 0);
    EXPECT_FALSE(speed.exists());
    // The day may be recorded again.
    store->recorder().recordBatteryHealth(91, 1, std::nullopt, clock.now());
    EXPECT_EQ(count("SELECT COUNT(*) FROM battery_health_daily"), 1);
}

TEST_F(HistoryStoreTest, FileSizeCountsEveryStoreAndAMissingFileAsZero)
{
    store->flushNow();
    const quint64 all = store->fileSizeBytes();
    const auto size = [&](const char *name) { return QFileInfo(dir.filePath(QLatin1String(name))).size(); };
    EXPECT_EQ(all, quint64(QFileInfo(path()).size() + size("events.sqlite") + size("processes.sqlite")));
    QFile::remove(path());
    EXPECT_EQ(store->fileSizeBytes(), quint64(size("events.sqlite") + size("processes.sqlite")));
}

TEST_F(HistoryStoreTest, ADamagedFileIsReplacedAndTheStoreWorks)
{
    store.reset();
    QFile::remove(path());
    QFile::copy(TestSupport::fixturePath(QStringLiteral("history-corrupt/random-bytes.sqlite")), path());
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    store = makeStore();
    EXPECT_FALSE(store->status().lastError());
    period(QStringLiteral("cpu"), 4);
    store->flushNow();
    EXPECT_EQ(HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneMinute, 6).size(), 1);
}

TEST_F(HistoryStoreTest, WithoutADatabaseRecordingGoesOnAndReadsAreEmpty)
{
    store.reset();
    QFile::remove(path());
    QDir().mkpath(path()); // a folder in the way
    store = makeStore();
    ASSERT_TRUE(store->status().lastError());
    const QString openError = *store->status().lastError();
    period(QStringLiteral("cpu"), 4);
    store->flushNow();
    store->pruneToRetention(clock.now());
    store->compact();
    EXPECT_TRUE(HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneMinute, 6).isEmpty());
    settle();
    EXPECT_EQ(store->status().lastError(), openError); // writes without a connection do not clear it
}

// The settings' "Keep data for" estimate is what a day of history takes:
// every metric each flush and two dozen tracked processes each minute, as
// the stores write them, within 1.5 times.
TEST(HistoryEstimate, ADayTakesWhatTheEstimateSays)
{
    QTemporaryDir dir;
    FakeClock clock(start);
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    auto store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                std::nullopt, defaults, clock);
    QList<ProcessUsage> tracked;
    for (int p = 0; p < 24; ++p) {
        ProcessUsage usage;
        usage.name = QStringLiteral("Process %1").arg(p);
        usage.historyKey = QStringLiteral("app.%1").arg(p);
        tracked.append(usage);
    }
    const int metrics = int(allCases<HistoryMetric>().size());
    ASSERT_EQ(HistoryDiskUse::samplesPerDay, RetentionPolicy::daySeconds / SampleRecorder::flushSeconds * metrics);
    for (qint64 period = 0; period < RetentionPolicy::daySeconds / SampleRecorder::flushSeconds; ++period) {
        for (int m = 0; m < metrics; ++m)
            store->recorder().record(rawValue(allCases<HistoryMetric>()[size_t(m)]), std::fmod(period * 7.31 + m, 100.0));
        for (ProcessUsage &usage : tracked) {
            usage.cpuPercent = std::fmod(period * 0.37 + usage.name.size(), 100.0);
            usage.memoryBytes = quint64(1e8 + period * 4096);
        }
        store->processes().record(tracked);
        clock.advance(SampleRecorder::flushSeconds);
        store->recorder().flush();
        if (period % 6 == 5)
            store->processes().flush();
    }
    store->flushNow();
    store.reset(); // the logs go into the files
    qint64 taken = 0;
    for (const char *name : {"history.sqlite", "processes.sqlite", "events.sqlite"})
        taken += QFileInfo(dir.filePath(QLatin1String(name))).size();
    const double ratio = double(HistoryDiskUse::estimatedBytesPerDay) / double(taken);
    EXPECT_GT(ratio, 1 / 1.5) << taken << " bytes taken";
    EXPECT_LT(ratio, 1.5) << taken << " bytes taken";
}

// New files are made with small pages, so that a batch rewrites fewer bytes;
// a file made with larger ones keeps them and opens as before.
TEST(HistoryFiles, NewFilesTakeSmallPagesAndEarlierOnesKeepTheirs)
{
    QTemporaryDir dir;
    const QString events = dir.filePath(QStringLiteral("events.sqlite"));
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(events.toUtf8().constData(), &raw), SQLITE_OK);
        const SqliteConnection earlier(raw);
        ASSERT_TRUE(Sqlite::exec(earlier.get(), "PRAGMA page_size = 4096; PRAGMA journal_mode = WAL; "
                                                "CREATE TABLE earlier (x INTEGER)"));
    }
    FakeClock clock(start);
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    auto store = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                std::nullopt, defaults, clock);
    ASSERT_TRUE(HistoryTest::opened(*store));
    ASSERT_TRUE(store->events().hasConnection());
    store.reset();
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("history.sqlite")), "PRAGMA page_size"), 1024);
    EXPECT_EQ(queryInt(dir.filePath(QStringLiteral("processes.sqlite")), "PRAGMA page_size"), 1024);
    EXPECT_EQ(queryInt(events, "PRAGMA page_size"), 4096);
    EXPECT_EQ(queryInt(events, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'events'"), 1);
}

// Quitting beside a data folder that does not answer: the last writes wait
// until their deadline and no longer, and closing the stores leaves the
// queues' stuck work behind instead of waiting for it.
TEST_F(HistoryStoreTest, QuittingLeavesWritesTheFolderDoesNotAnswerBehind)
{
    auto store = makeStore();
    store->recorder().record(QStringLiteral("cpu"), 5);
    // As a write stuck in the kernel: each queue holds until the folder answers.
    auto folderAnswers = std::make_shared<std::promise<void>>();
    const std::shared_future<void> answered = folderAnswers->get_future().share();
    for (AbandonableQueue *queue : {&HistoryStoreQueue::of(*store), &EventStoreQueue::of(store->events())})
        queue->async([](const std::shared_future<void> &answered) { answered.wait(); }, answered);

    EXPECT_FALSE(store->flushNow(std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
    store.reset(); // returns although the queues still hold
    folderAnswers->set_value();
    EXPECT_TRUE(LeftWork::waitUntilNone(std::chrono::seconds(10)));
}

// The quit's last writes on a slow disk, each store with its own share: all
// are queued at once, so an event log stuck at its write neither holds the
// samples' write nor the process history's; and a store's close, however
// long its own wait, waits no later than the quit's time for it.
TEST_F(HistoryStoreTest, AtQuitEachStoreHasItsOwnShareOfTheDeadline)
{
    period(QStringLiteral("cpu"), 5);
    auto folderAnswers = std::make_shared<std::promise<void>>();
    const std::shared_future<void> answered = folderAnswers->get_future().share();
    const auto holdUntilAnswered = [&answered](AbandonableQueue &queue) {
        queue.async([](const std::shared_future<void> &answered) { answered.wait(); }, answered);
    };
    holdUntilAnswered(EventStoreQueue::of(store->events()));

    store->queueLastWrites();
    EXPECT_FALSE(store->waitForEvents(std::chrono::milliseconds(20)));
    const auto generous = std::chrono::seconds(60) * TestSupport::slowdown;
    EXPECT_TRUE(store->waitForSamples(generous)) << "the samples waited for the event log";
    EXPECT_TRUE(store->waitForProcesses(generous));
    EXPECT_EQ(queryInt(path(), "SELECT COUNT(*) FROM samples"), 1);

    // Written in time, and then the disk stalls under the closes: each waits
    // until the quit's time (passed already), never its own 5 s.
    holdUntilAnswered(HistoryStoreQueue::of(*store));
    store->closeBy(std::chrono::steady_clock::now());
    QElapsedTimer closing;
    closing.start();
    store.reset();
    EXPECT_LT(closing.elapsed(), EventStore::closeWait.count()) << "a close waited past the quit's deadline";
    folderAnswers->set_value();
    EXPECT_TRUE(LeftWork::waitUntilNone(generous));
}
