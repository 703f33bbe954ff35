#pragma once

#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

namespace Sqlite {
// Forgets what was noted about a connection that closes.
void forget(sqlite3 *db);
} // namespace Sqlite

// Closes a connection; statements still open keep it alive until they finish.
struct SqliteClose
{
    void operator()(sqlite3 *db) const
    {
        Sqlite::forget(db);
        sqlite3_close_v2(db);
    }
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

// The SQLite file layer every connection of ours opens its file with: the
// process holds the file alone while one is open (one Orlicat per user;
// other processes' opens answer "locked"), and the write-ahead log's index
// lives in the process's memory, shared by its connections, instead of a
// -shm file mapped from the user's folder. A folder whose server stops
// answering can then not hold the process at its end, as the kernel's write
// back of such a mapping would.
extern const char *const fileLayer;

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
// Replaces SQLite's automatic checkpoint (at the same size of log) with one
// whose failures are noted: a checkpoint that could not sync the file to the
// disk otherwise goes unnoticed, as the commit before it succeeded.
void noteCheckpointFailures(sqlite3 *db);
// Checkpoints the log and empties it, noting a failure as above; whether it succeeded.
bool checkpoint(sqlite3 *db);
// Whether a checkpoint of `db` failed since the last call.
bool takeCheckpointFailure(sqlite3 *db);
// A connection opened read only, or the reason it did not open.
struct ReadOnlyOpen
{
    SqliteConnection db; // null when the open failed
    QString error;
};
// Opens the file at `path` read only beside the store that keeps writing it:
// the connection distrusts its file and waits up to five seconds for the
// writer's locks.
ReadOnlyOpen openReadOnly(const QString &path);
// Opens a `file:` URI read only (its query may ask for more, such as
// immutable=1); the connection distrusts its file and does not wait for locks.
SqliteConnection openReadOnlyUri(const QByteArray &uri);
// Runs a script of statements without values; whether every one succeeded.
bool exec(sqlite3 *db, const char *sql);
QString errorMessage(sqlite3 *db);
// Runs `writes` in one transaction: all of it is committed, or on any failure
// (of `writes` or of the commit) nothing is, and the error text is answered;
// `failure`, when given, gets the failed step's extended result code.
std::optional<QString> writeBatch(sqlite3 *db, const std::function<bool()> &writes, int *failure = nullptr);
// Whether a result code says the file itself is damaged or no database.
bool isDamage(int code);
// What SQLite's quick check says of a file. A check that could not run (an
// I/O error, a full disk, a lock held) finds nothing: the file may well be
// sound once the disk answers; damage is what the check found, or SQLite
// said while running it.
enum class Check { sound, damaged, notRun };
Check quickCheck(sqlite3 *db);
// Whether the quick check ran and found the file sound.
bool passesQuickCheck(sqlite3 *db);
// Whether the quick check ran and found the file damaged.
bool foundDamaged(sqlite3 *db);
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
