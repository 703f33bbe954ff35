#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "History/SampleTable.h"
#include "HistoryTestSupport.h"
#include "Settings/UserDefaults.h"
#include "fakes/FakeClock.h"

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

// Every stored row by name, in one order, whichever layout the file has.
QList<Row> storedRows(const QString &path)
{
    auto db = HistoryTest::openForReading(path);
    const bool current = !SampleTable::needsMigration(db.get());
    auto s = Sqlite::prepare(db.get(), current ? "SELECT name, ts, value FROM samples JOIN metrics ON id = metric"
                                               : "SELECT metric, ts, value FROM samples");
    QList<Row> rows;
    while (s && sqlite3_step(s.get()) == SQLITE_ROW)
        rows.append({Sqlite::columnText(s.get(), 0), sqlite3_column_int64(s.get(), 1), sqlite3_column_double(s.get(), 2)});
    std::sort(rows.begin(), rows.end());
    return rows;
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
        return std::make_unique<HistoryStore>(path, dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                              std::nullopt, defaults, clock);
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
    store->queue().waitUntilIdle(); // the rewrite runs on the store's queue
    EXPECT_FALSE(store->lastError());
    EXPECT_EQ(storedRows(path), rows);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM pragma_table_info('samples') WHERE name = 'seq'"), 1);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'samples' "
                             "AND name NOT LIKE 'sqlite_autoindex%'"),
              0);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_compact'"), 0);
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM metrics"), 4);
    // The store reads and writes the rewritten rows: both rows of the busy second count.
    EXPECT_DOUBLE_EQ(store->readTotal(HistoryMetric::cpu, now, now.addSecs(1)), (99.5 + 99.5 + 0) * 10);
    EXPECT_EQ(store->readMedian(QStringLiteral("latencyTCP:ñandú.example:443"), now.addSecs(-60), now), 12.25);
    store->record(QStringLiteral("cpu"), 4);
    clock.advance(10);
    store->flushNow();
    rows.append({QStringLiteral("cpu"), now.toSecsSinceEpoch() + 10, 4.0});
    std::sort(rows.begin(), rows.end());
    store.reset();

    const QString schema = schemaText(path);
    const auto version = queryInt(path, "PRAGMA schema_version");
    store = open(path);
    store->queue().waitUntilIdle();
    EXPECT_FALSE(store->lastError());
    store.reset();
    EXPECT_EQ(schemaText(path), schema);
    EXPECT_EQ(queryInt(path, "PRAGMA schema_version"), version);
    EXPECT_EQ(storedRows(path), rows);
}

INSTANTIATE_TEST_SUITE_P(EarlierLayouts, SampleMigration, ::testing::ValuesIn(earlierLayouts));

// A rewrite that fails halfway (here the disk fills up) leaves the earlier
// table as it was; the next open rewrites it.
TEST(SampleMigrationFailure, LeavesTheEarlierTableWhole)
{
    QTemporaryDir dir;
    QList<Row> rows;
    for (int i = 0; i < 20000; ++i)
        rows.append({QStringLiteral("metric%1").arg(i % 30), 1'700'000'000 + i, i * 0.5});
    const QString path = earlierDatabase(dir, earlierLayouts[1], rows);
    std::sort(rows.begin(), rows.end());
    const QString schema = schemaText(path);
    {
        auto opened = HistoryStore::openDatabase(path, HistoryStore::schema());
        ASSERT_TRUE(opened.db);
        sqlite3 *db = opened.db.get();
        const auto pages = queryInt(db, "PRAGMA page_count");
        ASSERT_TRUE(pages);
        // Room for the metric names but not for the copied rows.
        const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(*pages + 8);
        ASSERT_TRUE(Sqlite::exec(db, limit.constData()));
        const std::optional<QString> error = SampleTable::migrate(db);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(QLatin1String("full"))) << qPrintable(*error);
        EXPECT_TRUE(SampleTable::needsMigration(db));
    }
    EXPECT_EQ(storedRows(path), rows);
    // The schema script adds the empty name table; nothing else changed.
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'samples_compact'"), 0);
    EXPECT_TRUE(schemaText(path).contains(QLatin1String("samples_metric_ts_value")));
    EXPECT_EQ(queryInt(path, "SELECT COUNT(*) FROM metrics"), 0);

    auto opened = HistoryStore::openHistory(path);
    ASSERT_TRUE(opened.db) << qPrintable(opened.error);
    opened.db.reset();
    EXPECT_EQ(storedRows(path), rows);
    EXPECT_FALSE(schemaText(path).contains(QLatin1String("samples_metric_ts_value")));
}
