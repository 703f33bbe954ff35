#include "History/CSVExporter.h"
#include "History/ChartLoads.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "History/ProcessHistoryFile.h"
#include "HistoryTestSupport.h"
#include "Readings/ProcessRecords.h"
#include "fakes/FakeClock.h"
#include "History/SpeedTestStore.h"
#include "support/HistoryStoreQueue.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace Orlicat {
// Readable failures: an application's bytes.
[[maybe_unused]] static void PrintTo(const AppNetworkTotals::Usage &usage, std::ostream *os)
{
    *os << usage.key.toStdString() << " (" << usage.name.toStdString() << ") in " << usage.bytesIn << " out "
        << usage.bytesOut;
}
} // namespace Orlicat

using namespace Orlicat;
using HistoryTest::NoQueueWaits;
using HistoryTest::queryInt;
using HistoryTest::ScopedTimeZone;
using Usage = AppNetworkTotals::Usage;
using TestSupport::QueueGate;
using TestSupport::spinUntil;

namespace {

const QDateTime processStart = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

ProcessUsage process(const QString &key, const QString &name, double cpu, quint64 memory = 0)
{
    ProcessUsage usage;
    usage.historyKey = key;
    usage.name = name;
    usage.cpuPercent = cpu;
    usage.memoryBytes = memory;
    usage.networkIn = cpu * 10;
    usage.diskRead = cpu * 100;
    return usage;
}

// A day's per-application bytes as the file holds them, through a connection of the test's own.
QHash<QString, Usage> storedTotals(const QString &path, const QString &day)
{
    QHash<QString, Usage> byKey;
    auto db = HistoryTest::openForReading(path);
    auto statement =
        Sqlite::prepare(db.get(), "SELECT app_key, app_name, bytes_in, bytes_out FROM app_network_daily WHERE day = ?");
    if (!statement)
        return byKey;
    Sqlite::bindText(statement.get(), 1, day);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const Usage usage{Sqlite::columnText(statement.get(), 0), Sqlite::columnText(statement.get(), 1),
                          std::uint64_t(sqlite3_column_int64(statement.get(), 2)),
                          std::uint64_t(sqlite3_column_int64(statement.get(), 3))};
        byKey.insert(usage.key, usage);
    }
    return byKey;
}

struct StoredRow
{
    QString key;
    QString name;
    QDateTime date;
    ProcessHistory::Values values;
};

class ProcessHistoryTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeClock clock{processStart};
    ChartLoads loads{clock};
    std::unique_ptr<ProcessHistory> store = make();

    QString path() const { return dir.filePath(QStringLiteral("processes.sqlite")); }
    std::unique_ptr<ProcessHistory> make() { return ProcessHistory::create(path(), loads, clock); }
    std::optional<qint64> count(const char *sql)
    {
        EXPECT_TRUE(processHistorySettled(*store));
        return queryInt(path(), sql);
    }
    QList<StoredRow> rows()
    {
        EXPECT_TRUE(processHistorySettled(*store));
        QList<StoredRow> result;
        const auto error = ProcessHistory::forEachRow(store->url(), processStart.addYears(-1), processStart.addYears(1),
                                             [&](const QString &key, const QString &name, const QDateTime &date,
                                                 const ProcessHistory::Values &values) {
                                                 result.append({key, name, date, values});
                                             });
        EXPECT_FALSE(error.has_value());
        return result;
    }
    // One minute of ticks; `each(i)` gives the processes of tick i.
    template <typename Each>
    void minute(Each each, int ticks = 60)
    {
        for (int i = 0; i < ticks; ++i) {
            store->record(each(i));
            clock.advance(1);
        }
        store->flush();
    }
    // A process's last hour in one bucket, as a chart asks for it and gets it once loaded.
    ProcessHistory::Series hourChart(const QString &key)
    {
        std::optional<ProcessHistory::Series> series;
        EXPECT_TRUE(spinUntil([&] { return (series = store->series(key, TimeRange::oneHour, 1)).has_value(); }))
            << "the chart never loaded";
        return series.value_or(ProcessHistory::Series{});
    }
};

} // namespace

TEST_F(ProcessHistoryTest, AMinuteKeepsProcessesSeenInHalfTheTicksAveraged)
{
    minute([](int i) {
        QList<ProcessUsage> tick{process(QStringLiteral("org.app.busy"), QStringLiteral("Busy"), i % 2 ? 30 : 10)};
        if (i < 30)
            tick.append(process(QStringLiteral("half"), QStringLiteral("Half"), 4));
        if (i < 29)
            tick.append(process(QStringLiteral("less"), QStringLiteral("Less"), 4));
        // Two processes under one key count as one tick with their sum.
        tick.append(process(QStringLiteral("pair"), QStringLiteral("Pair A"), 1, 100));
        tick.append(process(QStringLiteral("pair"), QStringLiteral("Pair B"), 2, 200));
        // Ignored: no key, or a processor value that is not a number.
        tick.append(process(QString(), QStringLiteral("Nameless"), 50));
        tick.append(process(QStringLiteral("nan"), QStringLiteral("NaN"), std::numeric_limits<double>::quiet_NaN()));
        return tick;
    });
    store->flushNow();

    QHash<QString, StoredRow> byKey;
    for (const StoredRow &row : rows())
        byKey.insert(row.key, row);
    EXPECT_EQ(byKey.keys().size(), 3);
    ASSERT_TRUE(byKey.contains(QStringLiteral("org.app.busy")));
    EXPECT_DOUBLE_EQ(byKey[QStringLiteral("org.app.busy")].values.cpu, 20);
    EXPECT_DOUBLE_EQ(byKey[QStringLiteral("org.app.busy")].values.networkIn, 200);
    EXPECT_EQ(byKey[QStringLiteral("org.app.busy")].values.diskRead, 2000.0);
    EXPECT_EQ(byKey[QStringLiteral("org.app.busy")].date, clock.now());
    ASSERT_TRUE(byKey.contains(QStringLiteral("half")));
    EXPECT_FALSE(byKey.contains(QStringLiteral("less")));
    ASSERT_TRUE(byKey.contains(QStringLiteral("pair")));
    EXPECT_DOUBLE_EQ(byKey[QStringLiteral("pair")].values.cpu, 3);
    EXPECT_DOUBLE_EQ(byKey[QStringLiteral("pair")].values.memory, 300);
    EXPECT_EQ(byKey[QStringLiteral("pair")].name, QLatin1String("Pair B"));

    // When the busiest was seen once, everything seen once is stored unchanged.
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("once"), QStringLiteral("Once"), 7)}; }, 1);
    store->flushNow();
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples WHERE cpu = 7"), 1);
}

TEST_F(ProcessHistoryTest, ABatchOfMinutesWritesInOneGoAndChartsSeeItBefore)
{
    const auto tick = [](int) { return QList<ProcessUsage>{process(QStringLiteral("app"), QStringLiteral("App"), 5)}; };
    constexpr int batch = ProcessHistoryFile::flushesPerWrite;
    for (int m = 0; m < batch - 1; ++m)
        minute(tick);
    store->flush(); // nothing recorded: does not count toward the last
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 0);

    // Uncommitted minutes show in the chart, plus the live point of the minute in progress.
    store->record(tick(0));
    const auto series = [&] { return store->series(QStringLiteral("app"), TimeRange::oneHour, 180); };
    EXPECT_FALSE(series().has_value()); // before the first load
    ASSERT_TRUE(TestSupport::spinUntil([&] { return series().has_value(); }));
    const ProcessHistory::Series loaded = *series();
    ASSERT_EQ(loaded.cpu.size(), batch);
    EXPECT_EQ(loaded.memory.size(), batch);
    EXPECT_EQ(loaded.cpu.last().date, clock.now());
    EXPECT_EQ(loaded.cpu.last().id, int(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(loaded.diskRead.first().id, loaded.cpu.first().id);

    clock.advance(59);
    store->flush(); // the last non-empty one of the batch
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), batch);
    EXPECT_EQ(count("SELECT COUNT(*) FROM processes"), 1);

    // A key with nothing stored answers seven empty arrays.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return store->series(QStringLiteral("nobody"), TimeRange::day, 180).has_value();
    }));
    EXPECT_EQ(*store->series(QStringLiteral("nobody"), TimeRange::day, 180), ProcessHistory::Series{});
}

// A write costs a few pages of the log's index however few rows it adds:
// ten minutes go in one.
TEST_F(ProcessHistoryTest, TheMinutesOfTenGoInOneWrite)
{
    const auto tick = [](int) { return QList<ProcessUsage>{process(QStringLiteral("app"), QStringLiteral("App"), 5)}; };
    for (int m = 0; m < 9; ++m)
        minute(tick);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 0) << "written before ten minutes";
    minute(tick);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 10);
}

TEST(ProcessHistoryBuckets, AtLeastAMinuteAndZeroPointsAsOne)
{
    EXPECT_EQ(ProcessHistory::bucketSeconds(TimeRange::oneHour, 180), 60);
    EXPECT_EQ(ProcessHistory::bucketSeconds(TimeRange::day, 180), 480);
    EXPECT_EQ(ProcessHistory::bucketSeconds(TimeRange::week, 180), 3360);
    EXPECT_EQ(ProcessHistory::bucketSeconds(TimeRange::oneMinute, 0), 60);
    EXPECT_EQ(ProcessHistory::bucketSeconds(TimeRange::day, -5), 86400);
}

TEST_F(ProcessHistoryTest, AnOlderDatabaseGainsTheNewerMeasures)
{
    store.reset();
    QFile::remove(path());
    {
        auto db = DatabaseFiles::openDatabase(
            path(), "CREATE TABLE processes (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL);"
                    "CREATE TABLE samples (process INTEGER NOT NULL, ts INTEGER NOT NULL, cpu REAL NOT NULL,"
                    " memory REAL NOT NULL, PRIMARY KEY (process, ts)) WITHOUT ROWID;"
                    "INSERT INTO processes VALUES (1, 'old', 'Old');"
                    "INSERT INTO samples VALUES (1, 1800000000, 12, 34);");
        ASSERT_TRUE(db.db);
    }
    store.reset(); // one store on a file at a time, as in a restart
    store = make();
    const QList<StoredRow> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    // Disk and energy figures were not measured then: absent, not 0.
    EXPECT_EQ(stored.first().values, (ProcessHistory::Values{12, 34, 0, 0, std::nullopt, std::nullopt, std::nullopt}));
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("old"), QStringLiteral("Renamed"), 1)}; });
    store->flushNow();
    EXPECT_EQ(count("SELECT COUNT(*) FROM processes"), 1);
    EXPECT_EQ(rows().last().name, QLatin1String("Renamed"));
}

TEST_F(ProcessHistoryTest, AFileThatStoredAbsentFiguresAsZeroKeepsEveryRowAndStoresThemAbsentFromNowOn)
{
    store.reset();
    QFile::remove(path());
    {
        // The layout whose figures refused NULL.
        auto db = DatabaseFiles::openDatabase(
            path(), "CREATE TABLE processes (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL);"
                    "CREATE TABLE samples (\n"
                    "    process INTEGER NOT NULL, ts INTEGER NOT NULL,\n"
                    "    cpu REAL NOT NULL, memory REAL NOT NULL,\n"
                    "    net_in REAL NOT NULL DEFAULT 0, net_out REAL NOT NULL DEFAULT 0,\n"
                    "    disk_read REAL NOT NULL DEFAULT 0, disk_write REAL NOT NULL DEFAULT 0,\n"
                    "    energy REAL NOT NULL DEFAULT 0,\n"
                    "    PRIMARY KEY (process, ts)\n"
                    ") WITHOUT ROWID;"
                    "INSERT INTO processes VALUES (1, 'a', 'A'), (2, 'b', 'B');"
                    "INSERT INTO samples VALUES (1, 1799999880, 1, 10, 2, 3, 4, 5, 6),"
                    " (1, 1799999940, 7, 70, 0, 0, 0, 0, 0), (2, 1799999940, 0.5, 5, 0, 0, 0, 0, 0);");
        ASSERT_TRUE(db.db);
    }
    store.reset();
    store = make();
    ASSERT_TRUE(processHistoryIsOpen(*store));
    using V = ProcessHistory::Values;
    const auto stored = [&] {
        QList<std::pair<QString, V>> result;
        for (const StoredRow &row : rows())
            result.append({row.key, row.values});
        return result;
    };
    // Zeros stored before stay zeros: nothing tells which were absent.
    const QList<std::pair<QString, V>> before{{QStringLiteral("a"), V{1, 10, 2, 3, 4.0, 5.0, 6.0}},
                                              {QStringLiteral("a"), V{7, 70, 0, 0, 0.0, 0.0, 0.0}},
                                              {QStringLiteral("b"), V{0.5, 5, 0, 0, 0.0, 0.0, 0.0}}};
    EXPECT_EQ(stored(), before);

    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("a"), QStringLiteral("A"), 3)}; });
    store->flushNow();
    QList<std::pair<QString, V>> after = before;
    after.insert(2, {QStringLiteral("a"), V{3, 0, 30, 0, 300.0, std::nullopt, std::nullopt}});
    EXPECT_EQ(stored(), after);

    // Opened again, the file is left as it is.
    store.reset();
    store = make();
    EXPECT_EQ(stored(), after);
}

// An absent figure stays absent through the minute's average, the stored
// row, a chart bucket (before and after the write) and the export: averages
// leave it out, and one of nothing but absent figures is absent.
TEST_F(ProcessHistoryTest, AbsentFiguresStayAbsentFromRecordToExport)
{
    const auto tick = [](bool writes) {
        return [writes](int i) {
            ProcessUsage mine = process(QStringLiteral("mine"), QStringLiteral("mine"), 1); // disk read 100
            if (writes && i < 30)
                mine.diskWrite = 8;
            ProcessUsage theirs = process(QStringLiteral("theirs"), QStringLiteral("theirs"), 2);
            theirs.diskRead.reset(); // another user's: Linux does not say
            return QList<ProcessUsage>{mine, theirs};
        };
    };
    minute(tick(false));
    minute(tick(true));

    // Both minutes fall in the chart's one bucket.
    const auto values = [](const QList<Sample> &samples) {
        QList<double> result;
        for (const Sample &sample : samples)
            result.append(sample.value);
        return result;
    };
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written, read by the store opened again" : "not written yet");
        if (written) {
            ASSERT_TRUE(store->flushNow());
            store.reset();
            store = make();
        }
        const ProcessHistory::Series mine = hourChart(QStringLiteral("mine"));
        EXPECT_EQ(values(mine.cpu), QList<double>{1});
        EXPECT_EQ(values(mine.diskRead), QList<double>{100});
        EXPECT_EQ(values(mine.diskWrite), QList<double>{8}) << "the average of the minutes that had it";
        EXPECT_TRUE(mine.energy.isEmpty());
        const ProcessHistory::Series theirs = hourChart(QStringLiteral("theirs"));
        EXPECT_EQ(values(theirs.cpu), QList<double>{2});
        EXPECT_TRUE(theirs.diskRead.isEmpty());
        EXPECT_TRUE(theirs.diskWrite.isEmpty());
        EXPECT_TRUE(theirs.energy.isEmpty());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples WHERE energy IS NULL"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples WHERE disk_write IS NULL"), 3);

    const QString history = dir.filePath(QStringLiteral("history.sqlite"));
    ASSERT_TRUE(DatabaseFiles::openDatabase(history, HistoryWriter::schema()).db);
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_EQ(CSVExporter::exportMeasurements({history, path(), dir.filePath(QStringLiteral("events.sqlite"))},
                                              std::nullopt, out, clock.now()),
              std::nullopt);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QString first = processStart.addSecs(60).toString(Qt::ISODate) + u',';
    const QString second = processStart.addSecs(120).toString(Qt::ISODate) + u',';
    for (const QString &line : {first + QStringLiteral("processDiskRead,100.0,mine"),
                                first + QStringLiteral("processDiskWrite,,mine"),
                                second + QStringLiteral("processDiskWrite,8.0,mine"),
                                second + QStringLiteral("processEnergy,,mine"),
                                second + QStringLiteral("processDiskRead,,theirs"),
                                second + QStringLiteral("processCPU,2.0,theirs")})
        EXPECT_TRUE(text.contains(line + u'\n')) << line.toStdString() << "\n" << text.toStdString();
}

TEST_F(ProcessHistoryTest, ALockedDatabaseLosesNothing)
{
    EXPECT_TRUE(processHistorySettled(*store)); // opened
    auto other = HistoryTest::openForReading(path());
    ASSERT_TRUE(Sqlite::exec(other.get(), "BEGIN IMMEDIATE"));
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("app"), QStringLiteral("App"), 1)}; });
    store->network().record({{QStringLiteral("app"), QStringLiteral("App"), 100, 10}}, std::nullopt, clock.now());
    store->flushNow();
    store->network().record({{QStringLiteral("app"), QStringLiteral("App"), 1, 1}}, std::nullopt, clock.now());
    store->flushNow();
    Sqlite::exec(other.get(), "ROLLBACK");
    other.reset();
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 0);

    store->flushNow();
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 1);
    EXPECT_EQ(count("SELECT bytes_in FROM app_network_daily"), 101);
    EXPECT_EQ(count("SELECT bytes_out FROM app_network_daily"), 11);
}

TEST_F(ProcessHistoryTest, TodaysTotalsSurviveARestartAndMidnightSplitsTheDays)
{
    ScopedTimeZone zone("Europe/Lisbon");
    // 23:59:30 local time (UTC+1 in summer).
    clock.set(QDateTime(QDate(2026, 7, 1), QTime(22, 59, 30), Qt::UTC));
    store.reset();
    store = make();
    store->network().record({{QStringLiteral("firefox"), QStringLiteral("Firefox"), 1000, 100}}, std::nullopt,
                              clock.now());
    clock.advance(40); // past midnight, before the next flush
    store->network().record({{QStringLiteral("firefox"), QStringLiteral("Firefox"), 5, 5},
                               {QStringLiteral("curl"), QStringLiteral("curl"), 0, 0}},
                              std::nullopt, clock.now());
    EXPECT_EQ(store->network().totals().topToday(), (QList<Usage>{{QStringLiteral("firefox"), QStringLiteral("Firefox"), 5, 5}}));
    ASSERT_TRUE(store->flushNow());
    EXPECT_EQ(storedTotals(path(), QStringLiteral("2026-07-01")),
              (QHash<QString, Usage>{{QStringLiteral("firefox"), {QStringLiteral("firefox"), QStringLiteral("Firefox"), 1000, 100}}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_network_daily"), 2); // no row for the zero-byte usage

    store.reset();
    store = make();
    ASSERT_TRUE(spinUntil([&] { return !store->network().totals().topToday().isEmpty(); }));
    EXPECT_EQ(store->network().totals().day(), QLatin1String("2026-07-02"));
    EXPECT_EQ(store->network().totals().topToday(), (QList<Usage>{{QStringLiteral("firefox"), QStringLiteral("Firefox"), 5, 5}}));
    EXPECT_TRUE(store->network().totals().topSession().isEmpty());
}

// The store opens on its queue: the bytes of this run count from the first
// second, and today's stored totals, read later, are added to them once.
TEST_F(ProcessHistoryTest, TodaysStoredTotalsReadLateAddToWhatWasCountedSince)
{
    ScopedTimeZone zone("UTC");
    const QString firefox = QStringLiteral("firefox");
    const QString curl = QStringLiteral("curl");
    const QString today = AppNetworkTotals::dayKey(clock.now());
    struct Case
    {
        const char *name;
        qint64 secondsBeforeCounting; // a day ends before the stored totals arrive
        bool deleteBeforeTheyArrive;
        QHash<QString, Usage> shown;  // today's totals once they arrived
        QHash<QString, Usage> stored; // today's row in the file afterwards
    };
    const QList<Case> cases{
        {"counted before and after", 0, false,
         {{firefox, {firefox, QStringLiteral("Firefox"), 1010, 101}}, {curl, {curl, QStringLiteral("curl"), 5, 5}}},
         {{firefox, {firefox, QStringLiteral("Firefox"), 1010, 101}}, {curl, {curl, QStringLiteral("curl"), 5, 5}}}},
        {"history deleted meanwhile", 0, true, {}, {}},
        {"a new day meanwhile", 86400, false,
         {{firefox, {firefox, QStringLiteral("Firefox"), 10, 1}}, {curl, {curl, QStringLiteral("curl"), 5, 5}}},
         {{firefox, {firefox, QStringLiteral("Firefox"), 1000, 100}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(processStart);
        store.reset();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path() + suffix);
        store.reset();
        store = make();
        store->network().record({{firefox, QStringLiteral("Firefox"), 1000, 100}}, std::nullopt, clock.now());
        ASSERT_TRUE(store->flushNow());
        store.reset();

        // Nothing between the launch and the heartbeats below waits for the file.
        std::optional<ProcessHistory::Opened> opened;
        {
            const NoQueueWaits here;
            store.reset();
            store = make();
            clock.advance(c.secondsBeforeCounting);
            store->network().record({{firefox, QStringLiteral("Firefox"), 10, 1}, {curl, QStringLiteral("curl"), 5, 5}},
                                      std::nullopt, clock.now());
            // Already on their way to the file before the stored totals are read.
            store->flush();
            if (c.deleteBeforeTheyArrive)
                store->deleteAll();
            store->whenOpen(&store->network().totals(), [&](const ProcessHistory::Opened &o) { opened = o; });
        }
        // The stored totals reach the main thread before what the open found.
        ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
        EXPECT_TRUE(opened->open);
        EXPECT_EQ(store->network().totals().today(), c.shown);
        ASSERT_TRUE(store->flushNow());
        EXPECT_EQ(storedTotals(path(), today), c.stored);
    }
}

// A quit gives the stores' last writes a deadline: a folder that stopped
// answering holds neither the quit's write nor the stores' destructors.
TEST_F(ProcessHistoryTest, AStoreThatStopsAnsweringDoesNotHoldTheQuit)
{
    // A store whose queue the gate holds, with a write pending, and its quit step.
    struct Stalled
    {
        std::shared_ptr<void> store;
        std::function<bool()> lastWrite;
    };
    struct Case
    {
        const char *name;
        std::function<Stalled(const QueueGate &)> stall;
    };
    const QList<Case> cases{
        {"process history",
         [&](const QueueGate &gate) {
             std::shared_ptr<ProcessHistory> processes = make();
             gate.holdOn(ProcessHistoryQueue::of(*processes));
             processes->record({process(QStringLiteral("app"), QStringLiteral("App"), 1)});
             return Stalled{processes, [p = processes.get()] { return p->flushNow(std::chrono::milliseconds(50)); }};
         }},
        {"speed tests",
         [&](const QueueGate &gate) {
             auto speedTests = std::make_shared<SpeedTestStore>(dir.filePath(QStringLiteral("speedtests.json")), clock);
             gate.holdOn(SpeedTestStoreQueue::of(*speedTests));
             SpeedTestResult result;
             result.date = clock.now();
             result.server = QStringLiteral("server");
             speedTests->add(result);
             return Stalled{speedTests,
                            [s = speedTests.get()] { return s->waitForWrites(std::chrono::milliseconds(50)); }};
         }},
    };
    store.reset();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QueueGate gate;
        Stalled stalled = c.stall(gate);
        EXPECT_FALSE(stalled.lastWrite());
        stalled.store.reset();
        EXPECT_FALSE(gate.heldToTheLimit()) << "the quit waited for the stalled folder";
        gate.release();
    }
}

TEST_F(ProcessHistoryTest, PruneKeepsTheCutoffDayAndDropsOrphans)
{
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("gone"), QStringLiteral("Gone"), 1)}; });
    store->network().record({{QStringLiteral("a"), QStringLiteral("A"), 1, 1}}, std::nullopt, clock.now());
    store->flushNow();
    clock.advance(2 * 86400);
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("stays"), QStringLiteral("Stays"), 1)}; });
    store->network().record({{QStringLiteral("a"), QStringLiteral("A"), 1, 1}}, std::nullopt, clock.now());
    store->flushNow();

    // Mid-way through the later day: its rows stay, the earlier day's go.
    store->prune(clock.now(), 600);
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM processes WHERE key = 'gone'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_network_daily"), 1);

    store->deleteAll();
    EXPECT_EQ(count("SELECT COUNT(*) FROM samples"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM processes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_network_daily"), 0);
    EXPECT_TRUE(store->network().totals().topToday().isEmpty());
    EXPECT_GT(store->fileSizeBytes(), 0u);
}

TEST_F(ProcessHistoryTest, ExportOfAMissingFileIsEmpty)
{
    ChartLoads otherLoads{clock};
    QTemporaryDir empty;
    const QString missing = empty.filePath(QStringLiteral("nothing/processes.sqlite"));
    // A store that cannot open keeps running; its export file is absent.
    QFile blocker(empty.filePath(QStringLiteral("nothing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProcessHistory closed(missing, otherLoads, clock);
    EXPECT_FALSE(processHistoryIsOpen(closed));
    closed.record({process(QStringLiteral("app"), QStringLiteral("App"), 1)});
    closed.flushNow();
    bool called = false;
    EXPECT_FALSE(ProcessHistory::forEachRow(closed.url(), processStart, processStart.addDays(1), [&](auto &&...) { called = true; }).has_value());
    EXPECT_FALSE(called);
}

// A wall clock set back stamps the minutes again that were stored before the
// step (the flush timer keeps its phase): both rows of a repeated minute are
// kept, whether the first was written before the step or waits in the same
// write.
TEST_F(ProcessHistoryTest, AClockSetBackKeepsEveryMinute)
{
    struct Case
    {
        const char *name;
        qint64 stepBack;
        bool writtenBeforeTheStep;
    };
    const QList<Case> cases{
        {"five minutes, in one write", 5 * 60, false},
        {"five minutes, after a write", 5 * 60, true},
        {"an hour", 3600, true},
        {"a real-time clock kept in local time (three hours east)", 3 * 3600, false},
    };
    const QStringList keys{QStringLiteral("a"), QStringLiteral("b")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path() + suffix);
        clock.set(processStart);
        store = make();
        // Minute m's figures are m, so that each stored row tells which minute it was.
        int taken = 0;
        const auto tick = [&](int) {
            QList<ProcessUsage> tick;
            for (const QString &key : keys)
                tick.append(process(key, key.toUpper(), taken));
            return tick;
        };
        // As many minutes and a half as the clock goes back, then the step, and as many again
        // and a minute before the quit: each minute before the step is stamped again.
        const int before = int(c.stepBack / 60);
        const int total = 2 * before + 2;
        for (; taken < before; ++taken)
            minute(tick);
        if (c.writtenBeforeTheStep)
            store->flushNow();
        for (int i = 0; i < 30; ++i) {
            store->record(tick(i));
            clock.advance(1);
        }
        clock.jump(-double(c.stepBack));
        minute(tick, 30);
        for (++taken; taken < total; ++taken)
            minute(tick);
        store.reset();
        store = make();

        QHash<QString, QList<double>> minutes;
        for (const StoredRow &row : rows())
            minutes[row.key].append(row.values.cpu);
        QList<double> every;
        for (int m = 0; m < total; ++m)
            every.append(m);
        for (const QString &key : keys) {
            QList<double> stored = minutes.value(key);
            EXPECT_EQ(stored.size(), total) << key.toStdString();
            std::sort(stored.begin(), stored.end());
            EXPECT_EQ(stored, every) << key.toStdString();
        }
    }
}

// A file of the layout before repeated seconds were kept keeps every row and
// keeps a repeated second from then on; opened again, it is left as it is.
TEST_F(ProcessHistoryTest, AFileKeyedByTheSecondAloneKeepsItsRowsAndRepeatedSecondsFromNowOn)
{
    store.reset();
    QFile::remove(path());
    {
        auto db = DatabaseFiles::openDatabase(
            path(), "CREATE TABLE processes (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL);"
                    "CREATE TABLE samples (\n"
                    "    process INTEGER NOT NULL, ts INTEGER NOT NULL,\n"
                    "    cpu REAL NOT NULL, memory REAL NOT NULL,\n"
                    "    net_in REAL NOT NULL DEFAULT 0, net_out REAL NOT NULL DEFAULT 0,\n"
                    "    disk_read REAL, disk_write REAL, energy REAL,\n"
                    "    PRIMARY KEY (process, ts)\n"
                    ") WITHOUT ROWID;"
                    "PRAGMA user_version = 1;"
                    "INSERT INTO processes VALUES (1, 'a', 'A');"
                    "INSERT INTO samples VALUES (1, 1800000060, 1, 10, 2, 3, 4, NULL, 6),"
                    " (1, 1800000120, 7, 70, 0, 0, NULL, NULL, NULL);");
        ASSERT_TRUE(db.db);
    }
    store = make();
    ASSERT_TRUE(processHistoryIsOpen(*store));
    // The second minute again, as after a clock set back.
    minute([](int) { return QList<ProcessUsage>{process(QStringLiteral("a"), QStringLiteral("A"), 3)}; }, 120);
    store->flushNow();
    using V = ProcessHistory::Values;
    const auto stored = [&] {
        QList<std::pair<qint64, V>> result;
        for (const StoredRow &row : rows())
            result.append({Sqlite::seconds(row.date), row.values});
        return result;
    };
    const QList<std::pair<qint64, V>> expected{{1800000060, V{1, 10, 2, 3, 4.0, std::nullopt, 6.0}},
                                               {1800000120, V{7, 70, 0, 0, std::nullopt, std::nullopt, std::nullopt}},
                                               {1800000120, V{3, 0, 30, 0, 300.0, std::nullopt, std::nullopt}}};
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(count("PRAGMA user_version"), 2);

    store.reset();
    store = make();
    EXPECT_EQ(stored(), expected);
}
