#pragma once

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

// Closes a connection; statements still open keep it alive until they finish.
struct SqliteClose
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
// Finalizes a prepared statement.
struct SqliteFinalize
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// An owned SQLite connection.
using SqliteConnection = std::unique_ptr<sqlite3, SqliteClose>;
// An owned prepared statement.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// Small helpers over the C API: every value is bound, never written into SQL.
namespace Sqlite {

// The page of a new file: a key's newest rows and the pages balanced around
// them are rewritten at each write, so smaller pages mean fewer bytes.
// Files made with larger pages keep them (WAL mode cannot change it).
constexpr const char *pageSizePragma = "PRAGMA page_size = 1024;\n";

// A prepared statement, or null when preparing failed.
SqliteStatement prepare(sqlite3 *db, const char *sql);
// Makes a new connection distrust its file: a trigger or view someone planted
// there does not run, schema functions and virtual tables are refused, and the
// schema cannot be written around SQLite (defensive mode). Call right after
// the open, before the first statement.
void distrustSchema(sqlite3 *db);
// Runs a script of statements without values; whether every one succeeded.
bool exec(sqlite3 *db, const char *sql);
QString errorMessage(sqlite3 *db);
// Runs `writes` in one transaction: all of it is committed, or on any failure
// (of `writes` or of the commit) nothing is, and the error text is answered.
std::optional<QString> writeBatch(sqlite3 *db, const std::function<bool()> &writes);
// The first column of the first row as an integer; none when the statement
// fails, answers no row or answers NULL.
std::optional<qint64> singleInteger(sqlite3 *db, const char *sql);

// Text is bound as a copy that SQLite owns.
void bindText(sqlite3_stmt *statement, int index, const QString &text);
void bindOptionalText(sqlite3_stmt *statement, int index, const std::optional<QString> &text);
QString columnText(sqlite3_stmt *statement, int column);
std::optional<QString> columnOptionalText(sqlite3_stmt *statement, int column);

// Stored times are whole seconds since 1970, truncated toward zero.
qint64 seconds(const QDateTime &date);
QDateTime date(qint64 seconds);

} // namespace Sqlite
} // namespace Orlicat
