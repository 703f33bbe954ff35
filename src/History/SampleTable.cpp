#include "History/SampleTable.h"

#include <string>

namespace Orlicat::SampleTable {
namespace {

// The sample table's columns and key.
constexpr const char *layout = "(metric INTEGER NOT NULL, ts INTEGER NOT NULL, seq INTEGER NOT NULL, "
                               "value REAL NOT NULL, PRIMARY KEY (metric, ts, seq)) WITHOUT ROWID";

// The newest layout has the counter column; earlier ones named the metric in each row.
constexpr const char *layoutCheck = "SELECT COUNT(*) FROM pragma_table_info('samples') WHERE name = 'seq'";

std::optional<qint64> single(sqlite3 *db, const char *sql)
{
    auto statement = Sqlite::prepare(db, sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

} // namespace

const char *schema()
{
    // Keyed as every read asks: one metric over a time window. `seq` numbers
    // the rows of one metric within one second (0 almost always).
    static const std::string script =
        std::string("CREATE TABLE IF NOT EXISTS metrics (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);\n"
                    "CREATE TABLE IF NOT EXISTS samples ")
        + layout + ";\n";
    return script.c_str();
}

bool needsMigration(sqlite3 *db)
{
    return single(db, layoutCheck).value_or(1) == 0;
}

std::optional<QString> migrate(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("no database");
    if (!Sqlite::exec(db, "BEGIN IMMEDIATE"))
        return Sqlite::errorMessage(db);
    // The error text, or none once the copy stands in for the old table.
    const auto copy = [db]() -> std::optional<QString> {
        const auto failed = [db] { return std::optional(Sqlite::errorMessage(db)); };
        // Checked again inside the transaction: another connection may have done it.
        if (!needsMigration(db))
            return std::nullopt;
        const std::optional<qint64> rows = single(db, "SELECT COUNT(*) FROM samples");
        if (!rows)
            return failed();
        // Ids in name order, so that the copy below appends in key order and fills its pages.
        const std::string create = std::string("CREATE TABLE samples_compact ") + layout + ";\n"
            + "INSERT OR IGNORE INTO metrics(name) SELECT DISTINCT metric FROM samples ORDER BY metric;";
        if (!Sqlite::exec(db, create.c_str()))
            return failed();
        auto insert = Sqlite::prepare(db, "INSERT INTO samples_compact(metric, ts, seq, value)\n"
                                          "SELECT m.id, s.ts, ROW_NUMBER() OVER (PARTITION BY s.metric, s.ts) - 1, s.value\n"
                                          "FROM samples s JOIN metrics m ON m.name = s.metric ORDER BY s.metric, s.ts");
        if (!insert || sqlite3_step(insert.get()) != SQLITE_DONE)
            return failed();
        insert.reset();
        // Every row or none: a name that matched no metric would be lost.
        if (sqlite3_changes64(db) != *rows)
            return QStringLiteral("%1 of %2 samples could be copied").arg(sqlite3_changes64(db)).arg(*rows);
        if (!Sqlite::exec(db, "DROP TABLE samples;\n"
                              "ALTER TABLE samples_compact RENAME TO samples;"))
            return failed();
        return std::nullopt;
    };
    std::optional<QString> error = copy();
    if (!error && !Sqlite::exec(db, "COMMIT"))
        error = Sqlite::errorMessage(db);
    if (error)
        Sqlite::exec(db, "ROLLBACK");
    return error;
}

Writer::Writer(sqlite3 *db, QHash<QString, qint64> &ids)
    : m_db(db)
    , m_ids(ids)
    , m_insert(Sqlite::prepare(db, "INSERT OR IGNORE INTO samples(metric, ts, seq, value) VALUES (?, ?, 0, ?)"))
{
}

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
    sqlite3_reset(m_addMetric.get());
    Sqlite::bindText(m_addMetric.get(), 1, metric);
    if (sqlite3_step(m_addMetric.get()) != SQLITE_DONE)
        return std::nullopt;
    sqlite3_reset(m_findMetric.get());
    Sqlite::bindText(m_findMetric.get(), 1, metric);
    if (sqlite3_step(m_findMetric.get()) != SQLITE_ROW)
        return std::nullopt;
    const qint64 id = sqlite3_column_int64(m_findMetric.get(), 0);
    sqlite3_reset(m_findMetric.get());
    m_ids.insert(metric, id);
    return id;
}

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
