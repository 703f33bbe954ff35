#include "History/SampleRewrite.h"

#include "History/DatabaseFiles.h"
#include "History/HistoryWriter.h"
#include "History/SampleTable.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sys/statvfs.h>

#include <algorithm>
#include <tuple>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat::SampleRewrite {
namespace {

// Room kept free beyond every estimate: SQLite's own pages, the -shm file, other writers.
constexpr qint64 slackBytes = 256 << 10;

qint64 pragma(sqlite3 *db, const char *sql)
{
    auto statement = Sqlite::prepare(db, sql);
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_int64(statement.get(), 0) : 0;
}

// Bytes of the file's pages in use (the free list's pages are taken before the file grows).
std::pair<qint64, qint64> usedAndFreePages(sqlite3 *db)
{
    const qint64 pageSize = pragma(db, "PRAGMA page_size");
    const qint64 pages = pragma(db, "PRAGMA page_count");
    const qint64 freePages = pragma(db, "PRAGMA freelist_count");
    return {(pages - freePages) * pageSize, freePages * pageSize};
}

} // namespace

std::optional<qint64> freeBytes(const QString &path)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

qint64 bytesNeeded(sqlite3 *db, qint64 rows)
{
    const auto [used, reusable] = usedAndFreePages(db);
    const auto [left, copied] = SampleTable::migrationRows(db).value_or(std::pair<qint64, qint64>{0, 0});
    // An earlier row with its index entry takes about three times a compact
    // one: the file's bytes per row, counted over the rows not yet copied,
    // overstate a step's share, as an estimate of what it may need should.
    const qint64 perRow = std::max<qint64>(used / std::max<qint64>(left + copied / 3, 1), 64);
    // The copy, and the write-ahead log holding it and the pages the removal touches.
    return std::max<qint64>(2 * rows * perRow - reusable, 0) + slackBytes;
}

Outcome run(sqlite3 *db, const QString &path, const std::atomic_bool &stop)
{
    Outcome outcome;
    const auto ended = [&](Outcome::Result result) {
        outcome.result = result;
        if (const auto rows = SampleTable::migrationRows(db)) {
            std::tie(outcome.rowsLeft, outcome.rowsCopied) = *rows;
            outcome.counted = true;
        }
        return outcome;
    };
    while (SampleTable::needsMigration(db)) {
        if (stop)
            return ended(Outcome::Result::stopped);
        const std::optional<SampleTable::Batch> batch = SampleTable::nextBatch(db);
        if (!batch) {
            if (std::optional<QString> error = SampleTable::finishMigration(db)) {
                outcome.error = *error;
                return ended(Outcome::Result::failed);
            }
            break;
        }
        const qint64 needed = bytesNeeded(db, batch->rows);
        const std::optional<qint64> free = freeBytes(path);
        if (free && *free < needed) {
            outcome.neededBytes = needed;
            outcome.freeBytes = *free;
            return ended(Outcome::Result::shortOfSpace);
        }
        if (std::optional<QString> error = SampleTable::migrateBatch(db, *batch)) {
            outcome.error = *error;
            return ended(Outcome::Result::failed);
        }
        // Each step's log goes back into the file before the next, so the log never holds more than one step.
        Sqlite::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    }

    // The earlier table's pages go back to the disk, when the disk has room
    // for the copy VACUUM makes and its log; else they stay for reuse.
    const qint64 used = usedAndFreePages(db).first;
    const std::optional<qint64> free = freeBytes(path);
    if (free && *free >= 2 * used + slackBytes) {
        outcome.vacuumed = Sqlite::exec(db, "VACUUM");
        Sqlite::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    } else {
        qCInfo(lcHistory) << "the rewritten history is not vacuumed: the disk is short of space";
    }
    return ended(Outcome::Result::finished);
}

Outcome run(const QString &path, const std::atomic_bool &stop)
{
    DatabaseFiles::Opened opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
    if (!opened.db) {
        Outcome outcome;
        outcome.result = Outcome::Result::failed;
        outcome.error = opened.error;
        return outcome;
    }
    return run(opened.db.get(), path, stop);
}

} // namespace Orlicat::SampleRewrite
