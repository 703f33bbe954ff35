#include "History/Sqlite.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace Orlicat::Sqlite {

const char *const fileLayer = "unix-excl";

namespace {

// Connections whose checkpoint failed, until asked.
QMutex failedLock;
QSet<sqlite3 *> failedCheckpoints;

void noteCheckpoint(sqlite3 *db, int result)
{
    // Busy only means a reader held the log's end: it is checkpointed later.
    if (result == SQLITE_OK || result == SQLITE_BUSY)
        return;
    const QMutexLocker lock(&failedLock);
    failedCheckpoints.insert(db);
}

// SQLite's own automatic checkpoint is at this many pages of log.
constexpr int autoCheckpointPages = 1000;

int checkpointAfterCommit(void *, sqlite3 *db, const char *name, int pages)
{
    if (pages >= autoCheckpointPages)
        noteCheckpoint(db, sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
    return SQLITE_OK; // the commit itself succeeded
}

// The open both read-only opens share; distrusts the file before any statement.
ReadOnlyOpen readOnly(const QByteArray &name, int flags)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(name.constData(), &raw, flags, fileLayer);
    ReadOnlyOpen result{SqliteConnection(raw), QString()};
    if (opened != SQLITE_OK) {
        result.error = raw ? errorMessage(raw) : QStringLiteral("out of memory");
        result.db.reset();
        return result;
    }
    distrustSchema(raw);
    return result;
}

// Whether every byte of `file` reads, through SQLite's own handle (a file
// of ours opened and closed beside it would drop the process's locks).
bool readsWhole(sqlite3_file *file)
{
    if (!file || !file->pMethods)
        return true;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    std::vector<char> buffer(64 * 1024);
    for (sqlite3_int64 at = 0; at < size; at += sqlite3_int64(buffer.size())) {
        const int amount = int(std::min(sqlite3_int64(buffer.size()), size - at));
        if (file->pMethods->xRead(file, buffer.data(), amount, at) != SQLITE_OK)
            return false;
    }
    return true;
}

// Whether the database's file and its write-ahead log read whole.
bool readsWhole(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    sqlite3_file *journal = nullptr;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal);
    return readsWhole(file) && readsWhole(journal);
}

} // namespace

void forget(sqlite3 *db)
{
    const QMutexLocker lock(&failedLock);
    failedCheckpoints.remove(db);
}

void noteCheckpointFailures(sqlite3 *db)
{
    if (db)
        sqlite3_wal_hook(db, checkpointAfterCommit, nullptr);
}

bool checkpoint(sqlite3 *db)
{
    if (!db)
        return false;
    const int result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    noteCheckpoint(db, result);
    return result == SQLITE_OK;
}

bool takeCheckpointFailure(sqlite3 *db)
{
    const QMutexLocker lock(&failedLock);
    return failedCheckpoints.remove(db);
}

SqliteStatement prepare(sqlite3 *db, const char *sql)
{
    if (!db)
        return {};
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(statement);
}

void distrustSchema(sqlite3 *db)
{
    if (!db)
        return;
    // Our own files have no triggers or views: anything of the kind came from elsewhere.
    for (const auto &[option, on] : {std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0}, std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                     std::pair{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                                     std::pair{SQLITE_DBCONFIG_ENABLE_VIEW, 0}})
        sqlite3_db_config(db, option, on, nullptr);
}

ReadOnlyOpen openReadOnly(const QString &path)
{
    ReadOnlyOpen opened = readOnly(QFile::encodeName(path), SQLITE_OPEN_READONLY);
    if (opened.db)
        sqlite3_busy_timeout(opened.db.get(), 5000);
    return opened;
}

SqliteConnection openReadOnlyUri(const QByteArray &uri)
{
    return readOnly(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI).db;
}

bool exec(sqlite3 *db, const char *sql)
{
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString errorMessage(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

std::optional<QString> writeBatch(sqlite3 *db, const std::function<bool()> &writes, int *failure)
{
    if (!db)
        return QStringLiteral("no database");
    if (exec(db, "BEGIN") && writes() && exec(db, "COMMIT"))
        return std::nullopt;
    // The message belongs to the failed step: taken before the rollback.
    const QString error = errorMessage(db);
    if (failure)
        *failure = sqlite3_extended_errcode(db);
    exec(db, "ROLLBACK");
    return error;
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Check quickCheck(sqlite3 *db)
{
    // A disk that fails reads makes SQLite say "malformed" of a sound file,
    // and the check too: damage is only what a check finds in files that read.
    if (!db || !readsWhole(db))
        return Check::notRun;
    // Pages a failed read may have left in the connection's cache are read from the disk again.
    sqlite3_db_release_memory(db);
    sqlite3_stmt *raw = nullptr;
    int result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    const SqliteStatement statement(raw);
    if (result == SQLITE_OK)
        result = sqlite3_step(raw);
    Check found = Check::notRun;
    if (result == SQLITE_ROW)
        found = columnText(raw, 0) == QLatin1String("ok") ? Check::sound : Check::damaged;
    else if (isDamage(result))
        found = Check::damaged;
    // The disk may have failed while the check ran.
    return found == Check::damaged && !readsWhole(db) ? Check::notRun : found;
}

bool passesQuickCheck(sqlite3 *db)
{
    return quickCheck(db) == Check::sound;
}

bool foundDamaged(sqlite3 *db)
{
    return quickCheck(db) == Check::damaged;
}

std::optional<qint64> singleInteger(sqlite3 *db, const char *sql)
{
    auto statement = prepare(db, sql);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW
        || sqlite3_column_type(statement.get(), 0) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(statement.get(), 0);
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void bindOptionalText(sqlite3_stmt *statement, int index, const std::optional<QString> &text)
{
    if (text)
        bindText(statement, index, *text);
    else
        sqlite3_bind_null(statement, index);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

std::optional<QString> columnOptionalText(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return columnText(statement, column);
}

qint64 seconds(const QDateTime &date)
{
    return date.toMSecsSinceEpoch() / 1000; // integer division truncates toward zero
}

QDateTime date(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

} // namespace Orlicat::Sqlite
