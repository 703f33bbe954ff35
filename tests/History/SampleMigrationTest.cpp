#include "History/DatabaseFiles.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "History/HistoryWriter.h"
#include "History/RewriteSchedule.h"
#include "History/SampleRewrite.h"
#include "History/SampleTable.h"
#include "HistoryTestSupport.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace Orlicat;
using HistoryTest::queryInt;

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

using Row = std::tuple<QString, qint64, double>;

// The sample tables of earlier versions: named metrics in every row, indexed
// by name and time, and later by name, time and value.
const char *const earlierLayouts[] = {
    "CREATE TABLE samples (metric TEXT NOT NULL, ts INTEGER NOT NULL, value REAL NOT NULL);\n"
    "CREATE INDEX samples_metric_ts ON samples(metric, ts);",
    "CREATE TABLE samples (metric TEXT NOT NULL, ts INTEGER NOT NULL, value REAL NOT NULL);\n"
    "CREATE INDEX samples_metric_ts_value ON samples(metric, ts, value);",
};

// What an earlier run could leave: several keys (a per-target one among them),
// two flushes within one second, the same row twice, whole and negative
// values, and a metric with a single row.
QList<Row> earlierRows()
{
    const qint64 t = now.toSecsSinceEpoch();
    QList<Row> rows;
    for (int i = 0; i < 500; ++i) {
        rows.append({QStringLiteral("cpu"), t - 10 * i, 0.1 * i});
        rows.append({QStringLiteral("memoryUsed"), t - 10 * i, 8e9 + i});
    }
    rows.append({QStringLiteral("cpu"), t, 99.5}); // a second row in the same second
    rows.append({QStringLiteral("cpu"), t, 99.5}); // and the same one again
    rows.append({QStringLiteral("latencyTCP:ñandú.example:443"), t - 5, 12.25});
    rows.append({QStringLiteral("batteryWatts"), t - 20, -7.5});
    return rows;
}

QString earlierDatabase(const QTemporaryDir &dir, const char *layout, const QList<Row> &rows)
{
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    sqlite3 *raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    SqliteConnection connection(raw);
    EXPECT_TRUE(Sqlite::exec(raw, layout));
    EXPECT_TRUE(Sqlite::exec(raw, "PRAGMA journal_mode = WAL; BEGIN"));
    auto insert = Sqlite::prepare(raw, "INSERT INTO samples(metric, ts, value) VALUES (?, ?, ?)");
    for (const auto &[metric, ts, value] : rows) {
        Sqlite::bindText(insert.get(), 1, metric);
        sqlite3_bind_int64(insert.get(), 2, ts);
        sqlite3_bind_double(insert.get(), 3, value);
        EXPECT_EQ(sqlite3_step(insert.get()), SQLITE_DONE);
        sqlite3_reset(insert.get());
    }
    insert.reset();
    EXPECT_TRUE(Sqlite::exec(raw, "COMMIT"));
    return path;
}

// Every stored row by name, in one order, whichever layout the file has,
// in both tables while a rewrite is under way.
QList<Row> storedRows(const QString &path)
{
    auto db = HistoryTest::openForReading(path);
    const bool current = !SampleTable::needsMigration(db.get());
    const bool partial = queryInt(db.get(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_compact'") == 1;
    QList<Row> rows;
    const auto read = [&](const char *sql) {
        auto s = Sqlite::prepare(db.get(), sql);
        EXPECT_TRUE(s) << sql;
        while (s && sqlite3_step(s.get()) == SQLITE_ROW)
            rows.append(
                {Sqlite::columnText(s.get(), 0), sqlite3_column_int64(s.get(), 1), sqlite3_column_double(s.get(), 2)});
    };
    read(current ? "SELECT name, ts, value FROM samples JOIN metrics ON id = metric"
                 : "SELECT metric, ts, value FROM samples");
    if (partial)
        read("SELECT name, ts, value FROM samples_compact JOIN metrics ON id = metric");
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The metric names still in the earlier table.
QStringList earlierNames(const QString &path)
{
    auto db = HistoryTest::openForReading(path);
    auto s = Sqlite::prepare(db.get(), "SELECT DISTINCT metric FROM samples ORDER BY metric");
    QStringList names;
    while (s && sqlite3_step(s.get()) == SQLITE_ROW)
        names.append(Sqlite::columnText(s.get(), 0));
    return names;
}

QString schemaText(const QString &path)
{
    auto db = HistoryTest::openForReading(path);
    auto s = Sqlite::prepare(db.get(), "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)");
    return s && sqlite3_step(s.get()) == SQLITE_ROW ? Sqlite::columnText(s.get(), 0) : QString();
}

class SampleMigration : public ::testing::TestWithParam<const char *>
{
protected:
    QTemporaryDir dir;
    FakeClock clock{now};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};

    std::unique_ptr<HistoryStore> open(const QString &path)
    {
        return HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt, defaults, clock));
    }
};

} // namespace

// Opening an earlier database rewrites it in the compact layout with every
// row, reads and writes then work on it, and a second open changes nothing.
TEST_P(SampleMigration, AnEarlierDatabaseIsRewrittenWithEveryRow)
{
    QList<Row> rows = earlierRows();
    const QString path = earlierDatabase(dir, GetParam(), rows);
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(storedRows(path), rows);

    auto store = open(path);
    // The rewrite runs on a thread of its own; the store opens the file again after it.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().pause(); }));
    HistoryStoreQueue::of(*store).waitUntilIdle();
    EXPECT_FALSE(store->status().lastError());
    EXPECT_EQ(storedRows(path), rows);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM pragma_table_info('samples') WHERE name = 'seq'"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'samples' "
                             "AND name NOT LIKE 'sqlite_autoindex%'"),
              0);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_compact'"), 0);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM metrics"), 4);
    // The store reads and writes the rewritten rows, as a chart reads them:
    // both rows of the busy second count, and the per-target key is found.
    const QList<Sample> cpu = HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneMinute, 6);
    ASSERT_FALSE(cpu.isEmpty());
    EXPECT_EQ(cpu.constLast().date, now);
    EXPECT_DOUBLE_EQ(cpu.constLast().value, (99.5 + 99.5 + 0) / 3);
    const QList<Sample> latency = HistoryTest::storedSamples(
        store->reads(), QStringLiteral("latencyTCP:ñandú.example:443"), TimeRange::oneMinute, 6);
    ASSERT_EQ(latency.size(), 1);
    EXPECT_EQ(latency.constFirst().value, 12.25);
    store->recorder().record(QStringLiteral("cpu"), 4);
    clock.advance(10);
    store->flushNow();
    rows.append({QStringLiteral("cpu"), now.toSecsSinceEpoch() + 10, 4.0});
    std::sort(rows.begin(), rows.end());
    store.reset();

    const QString schema = schemaText(path);
    const auto version = queryInt(path, "PRAGMA schema_version");
    store = open(path);
    HistoryStoreQueue::of(*store).waitUntilIdle();
    EXPECT_FALSE(store->status().lastError());
    store.reset();
    EXPECT_EQ(schemaText(path), schema);
    EXPECT_EQ(queryInt(path, "PRAGMA schema_version"), version);
    EXPECT_EQ(storedRows(path), rows);
}

INSTANTIATE_TEST_SUITE_P(EarlierLayouts, SampleMigration, ::testing::ValuesIn(earlierLayouts));

// A rewrite that fails halfway (here the file may not grow further) keeps
// the metrics it copied, each whole and in one table only, and the next run
// takes it up where it stopped.
TEST(SampleMigrationFailure, KeepsWhatItCopiedAndIsTakenUpAgain)
{
    QTemporaryDir dir;
    QList<Row> rows;
    for (const char *small : {"a", "b", "c"}) {
        for (int i = 0; i < 200; ++i)
            rows.append({QLatin1String(small), 1'700'000'000 + 10 * i, i * 0.5});
    }
    for (int i = 0; i < 20000; ++i)
        rows.append({QStringLiteral("z"), 1'700'000'000 + 10 * i, i * 0.25});
    const QString path = earlierDatabase(dir, earlierLayouts[1], rows);
    std::sort(rows.begin(), rows.end());
    {
        auto opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
        ASSERT_TRUE(opened.db);
        sqlite3 *db = opened.db.get();
        const auto pages = queryInt(db, "PRAGMA page_count");
        ASSERT_TRUE(pages);
        // Room for the small metrics' copies, not for the large one's.
        const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(*pages + 8);
        ASSERT_TRUE(Sqlite::exec(db, limit.constData()));
        const std::optional<QString> error = SampleTable::migrate(db);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(QLatin1String("full"))) << qPrintable(*error);
        EXPECT_TRUE(SampleTable::needsMigration(db));
        EXPECT_EQ(SampleTable::migrationRows(db), std::pair(qint64(20000), qint64(600)));
    }
    EXPECT_EQ(storedRows(path), rows) << "every row in exactly one of the two tables";
    EXPECT_EQ(earlierNames(path), QStringList{QStringLiteral("z")});

    auto opened = RewriteSchedule::openHistory(path);
    ASSERT_TRUE(opened.db) << qPrintable(opened.error);
    opened.db.reset();
    EXPECT_EQ(storedRows(path), rows);
    EXPECT_FALSE(schemaText(path).contains(QLatin1String("samples_metric_ts_value")));
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_compact'"), 0);
}

namespace {

// 25 days of an earlier run: `metrics` keys, one row every `step` seconds.
QList<Row> earlierDays(int metrics, qint64 step)
{
    QList<Row> rows;
    const qint64 end = now.toSecsSinceEpoch();
    for (int m = 0; m < metrics; ++m) {
        for (qint64 ts = end - 25 * 86400 + step; ts <= end; ts += step)
            rows.append({QStringLiteral("metric%1").arg(m, 2, 10, QLatin1Char('0')), ts, double(ts % 1000) / 10});
    }
    return rows;
}

// Leaves about `bytes` free on the disk.
void leaveFree(const TestSupport::SmallDisk &disk, qint64 bytes)
{
    const std::optional<qint64> free = SampleRewrite::freeBytes(disk.filePath(QStringLiteral("x")));
    ASSERT_TRUE(free);
    QFile filler(disk.filePath(QStringLiteral(".filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // tmpfs counts only the pages written.
    const QByteArray block(1 << 16, 'f');
    for (qint64 left = *free - bytes; left > 0; left -= block.size())
        ASSERT_GT(filler.write(block.constData(), std::min<qint64>(block.size(), left)), 0);
}

} // namespace

// On a disk short of space the rewrite does not start: nothing is written,
// history says why it is paused, the tries back off (doubling up to the cap)
// and samples gathered meanwhile wait in memory; once there is room, the
// rewrite finishes and they are written.
TEST(SampleMigrationSpace, ADiskShortOfSpacePausesHistoryAndBacksOff)
{
    TestSupport::SmallDisk disk(16 * 1024);
    if (!disk.isReady())
        GTEST_SKIP() << disk.skipReason().toStdString();
    QTemporaryDir dir;
    QList<Row> rows = earlierDays(4, 600);
    QTemporaryDir staging;
    const QString staged = earlierDatabase(staging, earlierLayouts[0], rows);
    const QString path = disk.filePath(QStringLiteral("history.sqlite"));
    ASSERT_TRUE(QFile::copy(staged, path));
    ASSERT_TRUE(DatabaseFiles::openDatabase(path, HistoryWriter::schema()).db); // adds the name table, as a first open does
    std::sort(rows.begin(), rows.end());
    const qint64 sizeBefore = QFileInfo(path).size();
    // Room for SQLite's shared memory and a small write, not for a step of the rewrite.
    leaveFree(disk, 128 * 1024);

    FakeClock clock{now};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    auto store = std::make_unique<HistoryStore>(path, dir.filePath(QStringLiteral("processes.sqlite")),
                                                dir.filePath(QStringLiteral("events.sqlite")),
                                                dir.filePath(QStringLiteral("speedtests.json")), defaults, clock);
    store->rewrite().setBackoff(std::chrono::milliseconds(50), std::chrono::milliseconds(200));
    QList<qint64> waits;
    QObject::connect(&store->status(), &HistoryStatus::pauseChanged, [&] {
        const std::optional<HistoryPause> &pause = store->status().pause();
        if (pause && pause->reason == HistoryPause::Reason::shortOfSpace) {
            EXPECT_GT(pause->neededBytes, pause->freeBytes);
            waits.append(clock.now().msecsTo(pause->retryAt));
        }
    });
    ASSERT_TRUE(TestSupport::spinUntil([&] { return waits.size() >= 4; })) << waits.size();
    EXPECT_EQ(waits.mid(0, 4), (QList<qint64>{50, 100, 200, 200}));
    EXPECT_EQ(QFileInfo(path).size(), sizeBefore) << "nothing written while short of space";
    EXPECT_EQ(storedRows(path), rows);

    store->recorder().record(QStringLiteral("metric00"), 42);
    clock.advance(10);
    store->flushNow(); // kept in memory meanwhile

    disk.free();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().pause(); }));
    HistoryStoreQueue::of(*store).waitUntilIdle();
    store->flushNow();
    EXPECT_FALSE(store->status().lastError());
    rows.append({QStringLiteral("metric00"), now.toSecsSinceEpoch() + 10, 42.0});
    std::sort(rows.begin(), rows.end());
    store.reset();
    EXPECT_EQ(storedRows(path), rows);
    auto db = HistoryTest::openForReading(path);
    EXPECT_FALSE(SampleTable::needsMigration(db.get()));
}

// The rewrite vacuums the file only when the disk has room for it; short of
// that it finishes all the same and leaves the freed pages in the file.
TEST(SampleMigrationSpace, VacuumIsSkippedWhenTheDiskIsShort)
{
    struct Case
    {
        bool roomy;
        bool vacuumed;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.roomy ? "roomy" : "short");
        TestSupport::SmallDisk disk(32 * 1024);
        if (!disk.isReady())
            GTEST_SKIP() << disk.skipReason().toStdString();
        QTemporaryDir staging;
        QList<Row> rows = earlierDays(6, 120);
        const QString staged = earlierDatabase(staging, earlierLayouts[0], rows);
        const QString path = disk.filePath(QStringLiteral("history.sqlite"));
        ASSERT_TRUE(QFile::copy(staged, path));
        std::sort(rows.begin(), rows.end());
        auto opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
        ASSERT_TRUE(opened.db);
        sqlite3 *db = opened.db.get();
        const auto batch = SampleTable::nextBatch(db);
        ASSERT_TRUE(batch);
        const qint64 step = SampleRewrite::bytesNeeded(db, batch->rows);
        const qint64 fileBytes = QFileInfo(path).size();
        // Short: room for the steps and for VACUUM's log of the rewritten
        // rows, not for that and a copy of them as well (VACUUM would take
        // the disk to its last bytes). What the rewritten rows take, from a
        // rewrite of a copy elsewhere:
        const qint64 rewritten = [&] {
            const QString copy = staging.filePath(QStringLiteral("copy.sqlite"));
            QFile::copy(staged, copy);
            auto scratch = DatabaseFiles::openDatabase(copy, HistoryWriter::schema());
            EXPECT_FALSE(SampleTable::migrate(scratch.db.get()));
            return (queryInt(scratch.db.get(), "PRAGMA page_count").value_or(0)
                    - queryInt(scratch.db.get(), "PRAGMA freelist_count").value_or(0))
                * queryInt(scratch.db.get(), "PRAGMA page_size").value_or(0);
        }();
        const qint64 leave = rewritten * 3 / 2 + 256 * 1024;
        ASSERT_GT(leave, step + 256 * 1024) << "the fixture is too small to tell the cases apart";
        if (!c.roomy)
            leaveFree(disk, leave);
        const std::atomic_bool never{false};
        const SampleRewrite::Outcome outcome = SampleRewrite::run(db, path, never);
        EXPECT_EQ(outcome.result, SampleRewrite::Outcome::Result::finished) << qPrintable(outcome.error);
        EXPECT_EQ(outcome.vacuumed, c.vacuumed);
        EXPECT_EQ(outcome.rowsCopied, rows.size()) << outcome.rowsLeft;
        opened.db.reset();
        EXPECT_EQ(storedRows(path), rows);
        if (c.vacuumed) {
            EXPECT_LT(QFileInfo(path).size(), fileBytes / 2);
        }
    }
}

// While the rewrite waits (here for another process's lock), writing before
// quit or sleep and reading for an export answer at once: neither waits for
// the rewrite. Once the lock is gone the rewrite is tried again and the
// samples gathered meanwhile are written.
TEST(SampleMigrationThreads, WritesAndReadsDoNotWaitForTheRewrite)
{
    QTemporaryDir dir;
    QList<Row> rows = earlierRows();
    const QString path = earlierDatabase(dir, earlierLayouts[0], rows);
    ASSERT_TRUE(DatabaseFiles::openDatabase(path, HistoryWriter::schema()).db); // adds the name table, as a first open does
    auto holder = HistoryTest::openForReading(path);
    ASSERT_TRUE(Sqlite::exec(holder.get(), "BEGIN IMMEDIATE"));

    FakeClock clock{now};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    auto store = std::make_unique<HistoryStore>(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                std::nullopt, defaults, clock);
    store->rewrite().setBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    ASSERT_TRUE(HistoryTest::opened(*store));
    ASSERT_TRUE(store->status().pause());
    store->recorder().record(QStringLiteral("cpu"), 5);
    clock.advance(10);
    QElapsedTimer elapsed;
    elapsed.start();
    store->flushNow();
    HistoryTest::storedSamples(store->reads(), QStringLiteral("cpu"), TimeRange::oneHour, 60);
    // The rewrite cannot end before the lock's wait has run out.
    EXPECT_LT(elapsed.elapsed(), DatabaseFiles::busyTimeoutMs);

    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return store->status().pause() && store->status().pause()->reason == HistoryPause::Reason::failed; }));
    EXPECT_TRUE(store->status().pause()->error.contains(QLatin1String("locked"))) << qPrintable(store->status().pause()->error);
    ASSERT_TRUE(Sqlite::exec(holder.get(), "ROLLBACK"));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().pause(); }));
    HistoryStoreQueue::of(*store).waitUntilIdle();
    store->flushNow();
    store.reset();
    rows.append({QStringLiteral("cpu"), now.toSecsSinceEpoch() + 10, 5.0});
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(storedRows(path), rows);
}

// Quitting while history waits for the rewrite (here: it failed and waits to
// be tried again) keeps the samples gathered meanwhile in the file, in a
// table of their own; the run that finds the file rewritten stores them.
TEST(SampleMigrationQuit, SamplesGatheredDuringAPauseOutliveTheQuit)
{
    QTemporaryDir dir;
    QList<Row> rows = earlierRows();
    const QString path = earlierDatabase(dir, earlierLayouts[0], rows);
    {
        // A half-made table of another version in the rewrite's way: every step fails.
        auto db = HistoryTest::openForReading(path);
        ASSERT_TRUE(Sqlite::exec(db.get(), "CREATE TABLE samples_compact (x)"));
    }
    FakeClock clock{now};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    const auto launch = [&] {
        return HistoryTest::whenOpened(std::make_unique<HistoryStore>(
            path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt, std::nullopt, defaults, clock));
    };
    auto store = launch();
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return store->status().pause() && store->status().pause()->reason == HistoryPause::Reason::failed; }));
    // 40 periods of 12 metrics: 480 rows gathered while paused.
    for (int period = 0; period < 40; ++period) {
        for (int metric = 0; metric < 12; ++metric)
            store->recorder().record(QStringLiteral("gathered%1").arg(metric), period);
        clock.advance(10);
        store->recorder().flush();
    }
    store->flushNow();
    store.reset();
    for (int period = 0; period < 40; ++period) {
        for (int metric = 0; metric < 12; ++metric)
            rows.append({QStringLiteral("gathered%1").arg(metric), now.toSecsSinceEpoch() + 10 * (period + 1), period});
    }
    std::sort(rows.begin(), rows.end());

    {
        auto db = HistoryTest::openForReading(path);
        ASSERT_TRUE(Sqlite::exec(db.get(), "DROP TABLE samples_compact"));
    }
    store = launch();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !store->status().pause(); }));
    HistoryStoreQueue::of(*store).waitUntilIdle();
    store->flushNow();
    store.reset();
    EXPECT_EQ(storedRows(path), rows);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_waiting'"), 0);
}

// A rewrite that cannot open the file counts nothing, and says so, rather
// than report "0 rows rewritten, 0 left" for a file it never read.
TEST(SampleMigrationFailure, AFileThatCannotBeOpenedIsNotCountedAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    ASSERT_TRUE(QDir().mkdir(path));
    const std::atomic_bool never{false};
    const SampleRewrite::Outcome outcome = SampleRewrite::run(path, never);
    EXPECT_EQ(outcome.result, SampleRewrite::Outcome::Result::failed);
    EXPECT_FALSE(outcome.counted);

    QTemporaryDir earlier;
    const QString readable = earlierDatabase(earlier, earlierLayouts[0], earlierRows());
    auto opened = DatabaseFiles::openDatabase(readable, HistoryWriter::schema());
    ASSERT_TRUE(opened.db);
    ASSERT_TRUE(Sqlite::exec(opened.db.get(), "CREATE TABLE samples_compact (x)")); // every step fails
    const SampleRewrite::Outcome failed = SampleRewrite::run(opened.db.get(), readable, never);
    EXPECT_EQ(failed.result, SampleRewrite::Outcome::Result::failed);
    EXPECT_TRUE(failed.counted);
    EXPECT_EQ(failed.rowsLeft, earlierRows().size());
}

// More samples waiting than are kept in memory: the oldest are dropped, and
// the store says how many, for the Settings row.
TEST(SampleMigrationQuit, SamplesDroppedBeyondTheCapAreCounted)
{
    QTemporaryDir dir;
    const QString path = earlierDatabase(dir, earlierLayouts[0], earlierRows());
    {
        auto db = HistoryTest::openForReading(path);
        ASSERT_TRUE(Sqlite::exec(db.get(), "CREATE TABLE samples_compact (x)")); // every step fails
    }
    FakeClock clock{now};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    auto store = std::make_unique<HistoryStore>(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                std::nullopt, defaults, clock);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return store->status().pause().has_value(); }));
    const qsizetype periods = HistoryWriter::unwrittenCap / 20 + 125; // 20 metrics: 2 500 rows over the cap
    for (qsizetype period = 0; period < periods; ++period) {
        for (int metric = 0; metric < 20; ++metric)
            store->recorder().record(QStringLiteral("m%1").arg(metric), 1);
        clock.advance(10);
        store->recorder().flush();
    }
    store->flushNow();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return store->status().notes().droppedSamples > 0; }));
    EXPECT_EQ(store->status().notes().droppedSamples, periods * 20 - HistoryWriter::unwrittenCap);
}
