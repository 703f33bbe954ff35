#include "History/ProcessHistorySql.h"

#include "History/StoreCheck.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <utility>

namespace Orlicat {
namespace {

constexpr const char *networkTableSQL = "CREATE TABLE IF NOT EXISTS app_network_daily (\n"
                                        "    day TEXT NOT NULL, app_key TEXT NOT NULL, app_name TEXT NOT NULL,\n"
                                        "    bytes_in INTEGER NOT NULL, bytes_out INTEGER NOT NULL,\n"
                                        "    PRIMARY KEY (day, app_key)\n"
                                        ") WITHOUT ROWID;";

// The columns of the samples table; the figures Linux cannot always tell may
// be NULL. `seq` numbers the rows of one process within one second: a clock
// set back stamps minutes again that are stored already, and both are kept.
// Its default lets a build that knows no `seq` still write the file.
constexpr const char *samplesColumnsSQL = " (\n"
                                          "    process INTEGER NOT NULL, ts INTEGER NOT NULL,\n"
                                          "    seq INTEGER NOT NULL DEFAULT 0,\n"
                                          "    cpu REAL NOT NULL, memory REAL NOT NULL,\n"
                                          "    net_in REAL NOT NULL DEFAULT 0, net_out REAL NOT NULL DEFAULT 0,\n"
                                          "    disk_read REAL, disk_write REAL, energy REAL,\n"
                                          "    PRIMARY KEY (process, ts, seq)\n"
                                          ") WITHOUT ROWID;";
// The columns every layout since the first has, once the measures are added.
constexpr const char *sampleColumnNames = "process, ts, cpu, memory, net_in, net_out, disk_read, disk_write, energy";
// PRAGMA user_version of a file whose absent figures are NULL (1) and that
// keeps the rows of a repeated second (2).
constexpr int repeatedSecondsVersion = 2;

std::optional<double> columnOptionalDouble(sqlite3_stmt *s, int column)
{
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

std::optional<int> userVersion(sqlite3 *db)
{
    auto statement = Sqlite::prepare(db, "PRAGMA user_version");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int(statement.get(), 0);
}

// Whether the samples table is keyed by process and second alone, or a
// column refuses NULL, as the files written before do: then it is rebuilt.
bool needsRebuild(sqlite3 *db)
{
    return Sqlite::singleInteger(db, "SELECT (SELECT COUNT(*) FROM pragma_table_info('samples')\n"
                                     "        WHERE name IN ('disk_read', 'disk_write', 'energy') AND \"notnull\") > 0\n"
                                     "    OR (SELECT COUNT(*) FROM pragma_table_info('samples') WHERE name = 'seq' AND pk > 0) = 0")
               .value_or(0)
        != 0;
}

} // namespace

namespace ProcessHistorySql {

qint64 clampedBytes(std::uint64_t bytes)
{
    constexpr auto largest = std::uint64_t(std::numeric_limits<qint64>::max());
    return qint64(std::min(bytes, largest));
}

ProcessHistory::Values columnValues(sqlite3_stmt *s, int first)
{
    return {sqlite3_column_double(s, first),         sqlite3_column_double(s, first + 1),
            sqlite3_column_double(s, first + 2),     sqlite3_column_double(s, first + 3),
            columnOptionalDouble(s, first + 4),      columnOptionalDouble(s, first + 5),
            columnOptionalDouble(s, first + 6)};
}

std::optional<QString> migrate(sqlite3 *db)
{
    const std::optional<int> version = userVersion(db);
    if (version && *version >= repeatedSecondsVersion)
        return std::nullopt;
    if (!version || !Sqlite::exec(db, "BEGIN IMMEDIATE"))
        return Sqlite::errorMessage(db);
    const auto migrated = [db] {
        // The five measures added after the first layout; on a table that has
        // them each addition fails, as expected. Rows from before the disk and
        // energy figures were measured have none.
        for (const char *column : {"net_in REAL NOT NULL DEFAULT 0", "net_out REAL NOT NULL DEFAULT 0",
                                   "disk_read REAL", "disk_write REAL", "energy REAL"}) {
            const QByteArray sql = QByteArrayLiteral("ALTER TABLE samples ADD COLUMN ") + column;
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
        if (needsRebuild(db)) {
            const QByteArray columns(sampleColumnNames);
            const QByteArray sql = QByteArrayLiteral("CREATE TABLE samples_new")
                + samplesColumnsSQL + QByteArrayLiteral("\nINSERT INTO samples_new(") + columns
                + QByteArrayLiteral(") SELECT ") + columns
                + QByteArrayLiteral(" FROM samples;\n"
                                    "DROP TABLE samples;\n"
                                    "ALTER TABLE samples_new RENAME TO samples;");
            if (!Sqlite::exec(db, sql.constData()))
                return false;
        }
        const QByteArray version = "PRAGMA user_version = " + QByteArray::number(repeatedSecondsVersion);
        return Sqlite::exec(db, version.constData()) && Sqlite::exec(db, "COMMIT");
    };
    if (migrated())
        return std::nullopt;
    const QString error = Sqlite::errorMessage(db);
    Sqlite::exec(db, "ROLLBACK");
    return error;
}

} // namespace ProcessHistorySql

const char *ProcessHistory::schema()
{
    static const QByteArray sql =
        QByteArray(Sqlite::pageSizePragma)
        + QByteArrayLiteral("PRAGMA journal_mode = WAL;\n"
                          "PRAGMA synchronous = NORMAL;\n"
                          "CREATE TABLE IF NOT EXISTS processes (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, "
                          "name TEXT NOT NULL);\n"
                          "CREATE TABLE IF NOT EXISTS samples")
        + samplesColumnsSQL + QByteArrayLiteral("\n") + networkTableSQL + QByteArrayLiteral("\n") + StoreCheck::schema;
    return sql.constData();
}

std::optional<QString> ProcessHistory::forEachRow(const QString &url, const QDateTime &from, const QDateTime &to,
                                                  const RowBody &body)
{
    if (!QFileInfo::exists(url))
        return std::nullopt;
    Sqlite::ReadOnlyOpen opened = Sqlite::openReadOnly(url);
    if (!opened.db)
        return opened.error;
    const SqliteConnection db = std::move(opened.db);
    auto statement = Sqlite::prepare(
        db.get(), "SELECT processes.key, processes.name, samples.ts, samples.cpu, samples.memory, samples.net_in, "
                  "samples.net_out,\n"
                  "       samples.disk_read, samples.disk_write, samples.energy\n"
                  "FROM samples JOIN processes ON processes.id = samples.process\n"
                  "WHERE samples.ts >= ? AND samples.ts <= ?\n"
                  "ORDER BY samples.process, samples.ts, samples.seq");
    if (!statement)
        return Sqlite::errorMessage(db.get());
    sqlite3_stmt *s = statement.get();
    sqlite3_bind_int64(s, 1, Sqlite::seconds(from));
    sqlite3_bind_int64(s, 2, Sqlite::seconds(to));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto key = Sqlite::columnOptionalText(s, 0);
        const auto name = Sqlite::columnOptionalText(s, 1);
        if (key && name)
            body(*key, *name, Sqlite::date(sqlite3_column_int64(s, 2)), ProcessHistorySql::columnValues(s, 3));
    }
    if (step != SQLITE_DONE)
        return Sqlite::errorMessage(db.get());
    return std::nullopt;
}

} // namespace Orlicat
