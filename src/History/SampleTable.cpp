/*
 * Creates, fills and converts the metric sample tables over one SQLite connection. A conversion
 * keeps no progress mark of its own: the missing `seq` column says that it is due, the smallest
 * name left in `samples` is the next step, and an emptied `samples` leads to the final swap.
 * migrateBatch and finishMigration each begin their own transaction and so fail inside an open
 * one, while Writer begins none. The schema script has to run first, because the steps store names
 * in `metrics`, and the conversion has to be finished before Writer inserts, because its
 * statements use the new columns.
 */
#include "History/SampleTable.h"

#include <functional>
#include <string>

namespace Orlicat::SampleTable {
namespace {

// The sample table's columns and key.
constexpr const char *layout = "(metric INTEGER NOT NULL, ts INTEGER NOT NULL, seq INTEGER NOT NULL, "
                               "value REAL NOT NULL, PRIMARY KEY (metric, ts, seq)) WITHOUT ROWID";

// The newest layout has the counter column; earlier ones named the metric in each row.
constexpr const char *layoutCheck = "SELECT COUNT(*) FROM pragma_table_info('samples') WHERE name = 'seq'";

} // namespace

const char *schema()
{
    // Keyed as every read asks: one metric over a time window. `seq` numbers
    // the rows of one metric within one second (0 almost always).
    static const std::string script =
        std::string("CREATE TABLE IF NOT EXISTS metrics (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);\n"
                    "CREATE TABLE IF NOT EXISTS samples ")
        + layout + ";\n";
    // The string is static, so the pointer stays valid for every caller after the return.
    return script.c_str();
}

// Compares the count of `seq` columns with 0. A layout that cannot be read counts as 1, so an
// unreadable database is not rewritten. A missing `samples` table has no columns and also counts
// 0, so the table must exist before this is asked.
bool needsMigration(sqlite3 *db)
{
    return Sqlite::singleInteger(db, layoutCheck).value_or(1) == 0;
}

namespace {

bool hasCompactTable(sqlite3 *db)
{
    return Sqlite::singleInteger(db,
                                 "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'samples_compact'")
               .value_or(0)
        > 0;
}

// Runs `body` in one immediate transaction: committed when it answers no error, else rolled back.
std::optional<QString> inTransaction(sqlite3 *db, const std::function<std::optional<QString>()> &body)
{
    // IMMEDIATE takes the write lock before the body reads, so no other connection can write
    // between its checks and its changes. When the lock is refused nothing has begun, and there is
    // nothing to roll back.
    if (!Sqlite::exec(db, "BEGIN IMMEDIATE"))
        return Sqlite::errorMessage(db);
    std::optional<QString> error = body();
    if (!error && !Sqlite::exec(db, "COMMIT"))
        error = Sqlite::errorMessage(db);
    // Also reached when COMMIT fails, which can leave the transaction open. The message was taken
    // earlier, since a ROLLBACK that succeeds would replace the connection's last error.
    if (error)
        Sqlite::exec(db, "ROLLBACK");
    return error;
}

} // namespace

std::optional<Batch> nextBatch(sqlite3 *db)
{
    // The index on (metric, ts) finds the smallest name and counts its rows without a scan of the table.
    auto statement = Sqlite::prepare(db, "SELECT metric, COUNT(*) FROM samples\n"
                                         "WHERE metric = (SELECT MIN(metric) FROM samples) GROUP BY metric");
    // A failed query looks the same as an empty table here. That does no harm, because
    // finishMigration counts the rows itself before it drops anything.
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return Batch{Sqlite::columnText(statement.get(), 0), sqlite3_column_int64(statement.get(), 1)};
}

std::optional<std::pair<qint64, qint64>> migrationRows(sqlite3 *db)
{
    const std::optional<qint64> layout = Sqlite::singleInteger(db, layoutCheck);
    const std::optional<qint64> samples = Sqlite::singleInteger(db, "SELECT COUNT(*) FROM samples");
    if (!layout || !samples)
        return std::nullopt;
    // In the new layout `samples` is the compact table itself, so its rows all count as copied:
    // 500 rows give {0, 500}. Midway, 300 earlier and 200 compact rows give {300, 200}.
    if (*layout != 0)
        return std::pair<qint64, qint64>{0, *samples};
    std::optional<qint64> copied = 0;
    if (hasCompactTable(db))
        copied = Sqlite::singleInteger(db, "SELECT COUNT(*) FROM samples_compact");
    if (!copied)
        return std::nullopt;
    return std::pair<qint64, qint64>{*samples, *copied};
}

// Adds the name to `metrics`, copies the metric's rows under its id, then deletes them from
// `samples`. A failure at any point returns a message, which makes inTransaction undo all three.
std::optional<QString> migrateBatch(sqlite3 *db, const Batch &batch)
{
    return inTransaction(db, [db, &batch]() -> std::optional<QString> {
        const auto failed = [db] { return std::optional(Sqlite::errorMessage(db)); };
        const std::string create = std::string("CREATE TABLE IF NOT EXISTS samples_compact ") + layout + ";";
        if (!Sqlite::exec(db, create.c_str()))
            return failed();
        // Ids in name order, as the steps go, so that each copy appends in key order and fills its pages.
        auto name = Sqlite::prepare(db, "INSERT OR IGNORE INTO metrics(name) VALUES (?)");
        if (!name)
            return failed();
        Sqlite::bindText(name.get(), 1, batch.metric);
        if (sqlite3_step(name.get()) != SQLITE_DONE)
            return failed();
        // The earlier layout may hold several rows of one metric in a second, which the new key
        // must tell apart: three rows at ts 100 get seq 0, 1 and 2. This is a plain INSERT, so a
        // key already present in the compact table fails the step instead of dropping a row.
        auto copy = Sqlite::prepare(db, "INSERT INTO samples_compact(metric, ts, seq, value)\n"
                                        "SELECT (SELECT id FROM metrics WHERE name = ?1), ts,\n"
                                        "       ROW_NUMBER() OVER (PARTITION BY ts) - 1, value\n"
                                        "FROM samples WHERE metric = ?1 ORDER BY ts");
        if (!copy)
            return failed();
        Sqlite::bindText(copy.get(), 1, batch.metric);
        if (sqlite3_step(copy.get()) != SQLITE_DONE)
            return failed();
        // Read before the DELETE runs, because that statement replaces the connection's change
        // count.
        const qint64 copied = sqlite3_changes64(db);
        auto remove = Sqlite::prepare(db, "DELETE FROM samples WHERE metric = ?");
        if (!remove)
            return failed();
        Sqlite::bindText(remove.get(), 1, batch.metric);
        if (sqlite3_step(remove.get()) != SQLITE_DONE)
            return failed();
        // Every row or none: a row copied but not removed (or the reverse) would be kept twice or lost.
        if (copied != sqlite3_changes64(db))
            return QStringLiteral("%1 of %2 samples of %3 could be copied")
                .arg(copied)
                .arg(sqlite3_changes64(db))
                .arg(batch.metric);
        return std::nullopt;
    });
}

std::optional<QString> finishMigration(sqlite3 *db)
{
    return inTransaction(db, [db]() -> std::optional<QString> {
        // Checked again inside the transaction: another connection may have done it.
        if (!needsMigration(db))
            return std::nullopt;
        // A count that fails becomes -1 and is refused like a table with rows, so the DROP below
        // runs only after a count of exactly 0.
        if (Sqlite::singleInteger(db, "SELECT COUNT(*) FROM samples").value_or(-1) != 0)
            return QStringLiteral("the earlier sample table is not empty");
        // When the earlier table was empty from the start, no step has created the compact one,
        // and the rename needs it.
        const std::string create = std::string("CREATE TABLE IF NOT EXISTS samples_compact ") + layout + ";";
        if (!Sqlite::exec(db, create.c_str())
            || !Sqlite::exec(db, "DROP TABLE samples;\n"
                                 "ALTER TABLE samples_compact RENAME TO samples;"))
            return Sqlite::errorMessage(db);
        return std::nullopt;
    });
}

std::optional<QString> migrate(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("no database");
    // Each successful step removes one name from `samples`, so the loop comes to an empty table
    // and leaves through finishMigration. It ends at once when the layout is already the new one.
    while (needsMigration(db)) {
        const std::optional<Batch> batch = nextBatch(db);
        if (!batch)
            return finishMigration(db);
        if (std::optional<QString> error = migrateBatch(db, *batch))
            return error;
    }
    return std::nullopt;
}

std::optional<qint64> newestInEarlierLayout(sqlite3 *db)
{
    std::optional<qint64> newest = Sqlite::singleInteger(db, "SELECT MAX(ts) FROM samples");
    // Metrics move over whole, so midway the newest row may be in either table: 100 in `samples`
    // and 250 in the compact one give 250. With a time from only one of them, that one is the
    // answer.
    if (hasCompactTable(db)) {
        if (const std::optional<qint64> stamp = Sqlite::singleInteger(db, "SELECT MAX(ts) FROM samples_compact"))
            newest = std::max(newest.value_or(*stamp), *stamp);
    }
    return newest;
}

// Keeps the connection and a reference to the caller's id map, so both must outlive the writer. If
// the insert cannot be prepared, the statement stays null and insert() answers false.
Writer::Writer(sqlite3 *db, QHash<QString, qint64> &ids)
    : m_db(db)
    , m_ids(ids)
    , m_insert(Sqlite::prepare(db, "INSERT OR IGNORE INTO samples(metric, ts, seq, value) VALUES (?, ?, 0, ?)"))
{
}

// Answers from the map when it can; otherwise adds the name and reads its id back. The SELECT is
// needed because an ignored INSERT, for a name already stored, reports no id.
std::optional<qint64> Writer::id(const QString &metric)
{
    if (const auto known = m_ids.constFind(metric); known != m_ids.cend())
        return *known;
    if (!m_addMetric)
        m_addMetric = Sqlite::prepare(m_db, "INSERT OR IGNORE INTO metrics(name) VALUES (?)");
    if (!m_findMetric)
        m_findMetric = Sqlite::prepare(m_db, "SELECT id FROM metrics WHERE name = ?");
    if (!m_addMetric || !m_findMetric)
        return std::nullopt;
    // A statement that has been stepped must be reset before SQLite accepts new bindings.
    sqlite3_reset(m_addMetric.get());
    Sqlite::bindText(m_addMetric.get(), 1, metric);
    if (sqlite3_step(m_addMetric.get()) != SQLITE_DONE)
        return std::nullopt;
    sqlite3_reset(m_findMetric.get());
    Sqlite::bindText(m_findMetric.get(), 1, metric);
    if (sqlite3_step(m_findMetric.get()) != SQLITE_ROW)
        return std::nullopt;
    const qint64 id = sqlite3_column_int64(m_findMetric.get(), 0);
    // A SELECT left standing on its row stays active and would keep its read open past the
    // caller's commit.
    sqlite3_reset(m_findMetric.get());
    m_ids.insert(metric, id);
    return id;
}

// Tries the row with seq 0 first, which nearly always fits, and looks for a free counter only when
// that key is taken.
bool Writer::insert(const QString &metric, qint64 ts, double value)
{
    const std::optional<qint64> metricId = id(metric);
    if (!metricId || !m_insert)
        return false;
    sqlite3_stmt *s = m_insert.get();
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, *metricId);
    sqlite3_bind_int64(s, 2, ts);
    sqlite3_bind_double(s, 3, value);
    if (sqlite3_step(s) != SQLITE_DONE)
        return false;
    // OR IGNORE reports success even when it skips the row, so only the change count tells whether
    // it was stored. With seq 0 and 1 already there for this second, the statement below stores 2.
    if (sqlite3_changes(m_db) > 0)
        return true;
    // A second row of the metric in the same second (two flushes within it):
    // kept as the next of that second.
    if (!m_insertAgain)
        m_insertAgain = Sqlite::prepare(m_db, "INSERT INTO samples(metric, ts, seq, value)\n"
                                              "SELECT ?1, ?2, MAX(seq) + 1, ?3 FROM samples WHERE metric = ?1 AND ts = ?2");
    if (!m_insertAgain)
        return false;
    s = m_insertAgain.get();
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, *metricId);
    sqlite3_bind_int64(s, 2, ts);
    sqlite3_bind_double(s, 3, value);
    return sqlite3_step(s) == SQLITE_DONE;
}

} // namespace Orlicat::SampleTable
