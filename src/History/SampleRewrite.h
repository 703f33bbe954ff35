#pragma once

#include "History/Sqlite.h"

#include <QString>

#include <atomic>
#include <optional>

namespace Orlicat {

// The rewrite of history.sqlite from the earlier layout into the compact one,
// in bounded steps (SampleTable: one metric per transaction) with a look at
// the disk before each: a step starts only with room for its copy and its
// write-ahead log, and the file is vacuumed at the end only when there is
// room for that too. What a run copied stays copied.
namespace SampleRewrite {

// How a run ended.
struct Outcome
{
    enum class Result { finished, shortOfSpace, failed, stopped };
    Result result = Result::finished;
    // SQLite's message when it failed.
    QString error;
    // The free space the step that did not start needed, and what there was.
    qint64 neededBytes = 0;
    qint64 freeBytes = 0;
    // Rows still in the earlier table and rows in the compact one, at the
    // end; when `counted` is false the file could not be read to count them.
    qint64 rowsLeft = 0;
    qint64 rowsCopied = 0;
    bool counted = false;
    bool vacuumed = false;
};

// Rewrites the database of `db` (whose file is `path`) until it is done, the
// disk is short, a step fails, or `stop` is set (checked between steps).
Outcome run(sqlite3 *db, const QString &path, const std::atomic_bool &stop);
// Opens `path` on the caller's thread and runs as above.
Outcome run(const QString &path, const std::atomic_bool &stop);
// The bytes an unprivileged writer may still put on the file system of `path`.
std::optional<qint64> freeBytes(const QString &path);
// What a step of `rows` rows needs free on a disk holding the database as it is now.
qint64 bytesNeeded(sqlite3 *db, qint64 rows);

} // namespace SampleRewrite
} // namespace Orlicat
