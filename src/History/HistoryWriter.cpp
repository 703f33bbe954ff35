/*
 * Averaged samples gather in memory as rows and go to the SQLite file in one batch once enough
 * flushes have passed. A closed period adds its rows, a write puts them in one transaction, and
 * they leave memory after it succeeds or when the cap pushes the oldest out. A pending rewrite
 * holds writes back: the rows then wait in memory, and at quit go into a side table that a later
 * open merges into the samples. The cache of metric ids belongs to one file's contents, so it is
 * emptied wherever the file, or the names in it, may have changed. Results the main thread needs
 * are posted to it.
 */
#include "History/HistoryWriter.h"

#include "Core/SerialQueue.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStatus.h"
#include "History/RewriteSchedule.h"
#include "History/SampleRecorder.h"
#include "History/SampleTable.h"

#include <QFile>
#include <QLoggingCategory>

#include <cmath>
#include <string>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

// Samples a run gathered while history was paused and kept at its quit.
constexpr const char *waitingTable =
    "CREATE TABLE IF NOT EXISTS samples_waiting (metric TEXT NOT NULL, ts INTEGER NOT NULL, value REAL NOT NULL)";

// The newest stored time: one look at the end of each metric's rows.
constexpr const char *newestSample =
    "SELECT MAX((SELECT MAX(ts) FROM samples WHERE metric = m.id)) FROM metrics m";

} // namespace

int HistoryWriter::flushesPerWriteFor(const QByteArray &writeSeconds)
{
    // Empty or non-numeric text leaves `ok` false, so an unset variable falls back to the default
    // like zero or a negative number does.
    bool ok = false;
    const int seconds = writeSeconds.toInt(&ok);
    if (!ok || seconds <= 0)
        return flushesPerWrite;
    // Rounds up, so that a positive setting gives at least one flush. With flushes of 10 seconds,
    // 25 gives (25 + 9) / 10 = 3 and 1 gives 1.
    return (seconds + SampleRecorder::flushSeconds - 1) / SampleRecorder::flushSeconds;
}

const char *HistoryWriter::schema()
{
    // Built once and kept for the whole run, so the pointer returned stays valid. The page size
    // comes first because SQLite cannot change it once the database is in WAL mode. With
    // synchronous NORMAL, WAL is synced at checkpoints rather than at each commit.
    static const std::string script = std::string(Sqlite::pageSizePragma)
        + "PRAGMA journal_mode = WAL;\n"
          "PRAGMA synchronous = NORMAL;\n"
        + SampleTable::schema()
        + "CREATE TABLE IF NOT EXISTS battery_health_daily (\n"
          "    day TEXT PRIMARY KEY, health_percent REAL NOT NULL, cycle_count INTEGER NOT NULL, design_capacity "
          "REAL);\n"
        + StoreCheck::schema;
    return script.c_str();
}

HistoryWriter::HistoryWriter(const QString &url, HistoryStatus &status, RewriteSchedule &rewrite)
    : m_url(url)
    , m_status(&status)
    , m_rewrite(&rewrite)
    , m_file(url, schema(), {}, [this](sqlite3 *db) { return prepareReopened(db); })
{
    // The posted call takes its own copy of the guarded pointer instead of `this`: the status may
    // be gone by the time the main thread runs it, and the copy then reads as null.
    m_file.setOnSetAside([this](const QString &aside) {
        SerialQueue::postToMainThread([status = m_status, aside] {
            if (status)
                status->addSetAside(aside);
        });
    });
    m_file.setOnReopened([this] { reopened(); });
}

HistoryWriter::Opened HistoryWriter::open()
{
    Opened found;
    const StoreFile::Opened opened = m_file.open();
    found.setAside = opened.setAside;
    if (!m_file.isOpen()) {
        found.error = opened.error;
        qCWarning(lcHistory) << "history is off:" << opened.error.value_or(QString());
        return found;
    }
    sqlite3 *db = m_file.connection();
    // A file in the earlier layout is only measured here. The writer then lets go of it, and the
    // pending flag keeps later writes from opening it again.
    found.earlierLayout = SampleTable::needsMigration(db);
    if (found.earlierLayout) {
        found.newest = SampleTable::newestInEarlierLayout(db);
        if (const auto rows = SampleTable::migrationRows(db))
            found.rewriteRows = std::pair{rows->second, rows->first};
        // Rewritten apart from this queue: its writes and reads never wait for it.
        m_file.close();
        m_rewritePending = true;
        return found;
    }
    // Adopted before the newest time is read, so that the rows of a paused run count towards it.
    adoptWaitingRows();
    found.newest = m_file.readInteger(newestSample).value;
    return found;
}

void HistoryWriter::reopenAfterRewrite()
{
    // Cleared before anything is written: while it is set, a write does not try to reopen the
    // file.
    m_rewritePending = false;
    const StoreFile::Opened opened = m_file.open();
    m_metricIds.clear();
    if (opened.setAside) {
        SerialQueue::postToMainThread([status = m_status, aside = *opened.setAside] {
            if (status)
                status->addSetAside(aside);
        });
    }
    if (m_file.isOpen())
        adoptWaitingRows();
    // The write posts its own result, so the open's error is posted only when there is nothing to
    // write or no open file. An open without error posts an empty one in place of the last.
    if (m_file.isOpen() && !m_unwritten.isEmpty()) {
        writeUnwritten();
        return;
    }
    SerialQueue::postToMainThread([status = m_status, error = opened.error] {
        if (status)
            status->setLastError(error);
    });
}

void HistoryWriter::addPeriod(const QHash<QString, Pending> &taken, qint64 timestamp)
{
    // Each entry needs a count of at least 1, as the average divides by it. A sum of 30 over 4
    // values is stored as 7.5.
    for (auto it = taken.cbegin(); it != taken.cend(); ++it)
        m_unwritten.append(Row{it.key(), timestamp, it->sum / double(it->count)});
    // Periods without any metric count as well. Any write resets the counter, one made for a read
    // included, so the interval runs from the last write.
    if (++m_flushesSinceWrite >= m_flushesPerWrite)
        writeUnwritten();
}

void HistoryWriter::close()
{
    // A file waiting for its rewrite has no connection here, so an ordinary write would leave the
    // rows in memory and lose them with the process.
    if (m_rewritePending)
        keepWaitingRows();
    else
        writeUnwritten();
    m_file.close();
}

std::optional<QString> HistoryWriter::prepareReopened(sqlite3 *db)
{
    // No value accepts the connection; a text refuses it and stands as the reason.
    if (!SampleTable::needsMigration(db))
        return std::nullopt;
    // Opened apart from this queue once it is rewritten.
    m_rewritePending = true;
    SerialQueue::postToMainThread([rewrite = m_rewrite] {
        if (rewrite)
            rewrite->start();
    });
    return QStringLiteral("the samples wait for their rewrite");
}

void HistoryWriter::reopened()
{
    // The ids came from the file used before, and the new one numbers its metrics itself.
    m_metricIds.clear();
    adoptWaitingRows();
}

void HistoryWriter::writeUnwritten()
{
    // Reset whatever the outcome, so a failed write is tried again after a full interval and not
    // at the very next flush.
    m_flushesSinceWrite = 0;
    // A file that was locked or on a full disk at launch is tried again at each write.
    if (!m_file.isOpen() && !m_rewritePending && !m_unwritten.isEmpty() && m_file.reopen(true))
        qCInfo(lcHistory) << "history is on again";
    if (!m_file.isOpen() || m_unwritten.isEmpty()) {
        // Kept for the next attempt, as after a failed write.
        capUnwritten();
        return;
    }

    // One transaction for the whole batch: either every row is written or,
    // on failure, none is and all are kept for the next attempt.
    int failure = SQLITE_OK;
    // The failure code decides whether the file is mended. The second attempt, into a new file,
    // passes none: one write mends at most once.
    std::optional<QString> error = writeRows(&failure);
    if (error) {
        // Ids of metrics added in the rolled-back transaction are gone with it.
        m_metricIds.clear();
        // Damage SQLite found only now: the file goes aside as at the open, and the rows go into a new one.
        if (const std::optional<QString> reopenError = mendDamage(failure))
            error = reopenError->isEmpty() ? writeRows() : reopenError;
    }
    if (!error) {
        m_unwritten.clear();
    } else {
        capUnwritten();
        qCWarning(lcHistory) << "samples kept for the next write:" << *error;
    }
    noteSyncFailure();
    // Posted after success too, with no error, so that an earlier failure does not stay on show.
    SerialQueue::postToMainThread([status = m_status, error] {
        if (status)
            status->setLastError(error);
    });
}

std::optional<QString> HistoryWriter::mendDamage(int failure)
{
    if (!m_file.mendDamage(failure))
        return std::nullopt;
    m_metricIds.clear();
    return m_file.isOpen() ? QString() : m_file.openError().value_or(QString());
}

void HistoryWriter::mendAfterRead(SqliteStatement &statement, int step)
{
    if (m_file.mendAfterRead(statement, step))
        m_metricIds.clear();
}

void HistoryWriter::checkIfDue(qint64 now)
{
    if (!m_rewritePending)
        m_file.checkIfDue(now);
}

std::optional<QString> HistoryWriter::writeRows(int *failure)
{
    sqlite3 *db = m_file.connection();
    // The batch leaves the unwritten rows as they are, which lets the caller run it again on a new
    // file. Returning false from the body gives up the whole transaction.
    return Sqlite::writeBatch(
        db,
        [&] {
            SampleTable::Writer insert(db, m_metricIds);
            for (const Row &row : std::as_const(m_unwritten)) {
                if (!insert.insert(row.key, row.timestamp, row.value))
                    return false;
            }
            return true;
        },
        failure);
}

void HistoryWriter::capUnwritten()
{
    // With 200050 rows waiting, the 50 oldest go and `over` is 50.
    const qsizetype over = StoreFile::capUnwritten(m_unwritten, unwrittenCap);
    if (over == 0)
        return;
    qCWarning(lcHistory) << over << "of the oldest samples waiting were dropped: no more than" << unwrittenCap
                         << "are kept in memory";
    SerialQueue::postToMainThread([status = m_status, over] {
        if (status)
            status->addDroppedSamples(over);
    });
}

void HistoryWriter::keepWaitingRows()
{
    if (m_unwritten.isEmpty())
        return;
    // The rewrite never touches this table; the next run that has the file in
    // the compact layout moves its rows among the samples. The file was
    // opened and checked at the launch and may be in the rewrite's hands
    // now: opened plainly, without the open's checks.
    sqlite3 *raw = nullptr;
    // Opened without the create flag: if the file is missing this fails instead of making an empty
    // database.
    const int result = sqlite3_open_v2(QFile::encodeName(m_url).constData(), &raw, SQLITE_OPEN_READWRITE, Sqlite::fileLayer);
    // SQLite usually hands out a handle even when the open fails. It is owned from here on, so it
    // gets closed and can still supply the error message.
    SqliteConnection connection(raw);
    Sqlite::distrustSchema(raw);
    sqlite3_busy_timeout(raw, DatabaseFiles::busyTimeoutMs);
    const DatabaseFiles::Opened opened{{}, result == SQLITE_OK ? QString() : Sqlite::errorMessage(raw), {}};
    sqlite3 *db = result == SQLITE_OK ? raw : nullptr;
    const std::optional<QString> error = db ? Sqlite::writeBatch(db, [&] {
        if (!Sqlite::exec(db, waitingTable))
            return false;
        auto insert = Sqlite::prepare(db, "INSERT INTO samples_waiting(metric, ts, value) VALUES (?, ?, ?)");
        if (!insert)
            return false;
        // Rows are kept under the metric's name, not its id, so they do not depend on the ids the
        // file has after its rewrite.
        for (const Row &row : std::as_const(m_unwritten)) {
            sqlite3_reset(insert.get());
            Sqlite::bindText(insert.get(), 1, row.key);
            sqlite3_bind_int64(insert.get(), 2, row.timestamp);
            sqlite3_bind_double(insert.get(), 3, row.value);
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                return false;
        }
        return true;
    }) : std::optional(opened.error);
    if (error)
        qCWarning(lcHistory) << m_unwritten.size() << "samples gathered while history was paused are lost:" << *error;
    else
        qCInfo(lcHistory) << m_unwritten.size() << "samples gathered while history was paused are kept for the next run";
    // Emptied on failure as well: this runs at quit, and there is no later attempt.
    m_unwritten.clear();
}

void HistoryWriter::adoptWaitingRows()
{
    sqlite3 *db = m_file.connection();
    if (Sqlite::singleInteger(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'samples_waiting'")
            .value_or(0)
        == 0)
        return;
    // All of them or none, and the table goes with the last: never copied twice.
    const std::optional<QString> error = Sqlite::writeBatch(db, [db] {
        // The new `seq` continues after the rows already stored for the same metric and second. If
        // 0 and 1 are taken, MAX + 1 is 2 and two waiting rows get 2 + 1 - 1 = 2 and 2 + 2 - 1 =
        // 3; with none stored they get 0 and 1. On failure the side table stays for the next open.
        return Sqlite::exec(db, "INSERT OR IGNORE INTO metrics(name) SELECT DISTINCT metric FROM samples_waiting;\n"
                                "INSERT INTO samples(metric, ts, seq, value)\n"
                                "SELECT m.id, w.ts,\n"
                                "       COALESCE((SELECT MAX(s.seq) + 1 FROM samples s WHERE s.metric = m.id AND s.ts = w.ts), 0)\n"
                                "           + ROW_NUMBER() OVER (PARTITION BY m.id, w.ts ORDER BY w.rowid) - 1,\n"
                                "       w.value\n"
                                "FROM samples_waiting w JOIN metrics m ON m.name = w.metric;\n"
                                "DROP TABLE samples_waiting;");
    });
    m_metricIds.clear();
    if (error)
        qCWarning(lcHistory) << "the samples an earlier run kept while history was paused wait still:" << *error;
    else
        qCInfo(lcHistory) << "the samples an earlier run kept while history was paused are stored";
}

void HistoryWriter::noteSyncFailure()
{
    if (!m_file.isOpen() || !Sqlite::takeCheckpointFailure(m_file.connection()))
        return;
    SerialQueue::postToMainThread([status = m_status] {
        if (status)
            status->noteSyncFailed();
    });
}

sqlite3 *HistoryWriter::readConnection()
{
    // Written before the connection is fetched, because a write that finds damage can replace the
    // file and its connection. Rows that could not be written stay in memory, where `unwrittenSum`
    // still finds them.
    if (!m_unwritten.isEmpty())
        writeUnwritten();
    return m_file.connection();
}

double HistoryWriter::unwrittenSum(const QString &metric, qint64 from, qint64 to) const
{
    double sum = 0;
    for (const Row &row : m_unwritten) {
        // The end is left out so that adjoining spans do not count a row twice: for 100 to 200, a
        // row at 100 counts and one at 200 does not.
        if (row.key == metric && row.timestamp >= from && row.timestamp < to)
            sum += row.value;
    }
    return sum;
}

void HistoryWriter::writeBatteryHealth(const QString &day, double healthPercent, qint64 cycleCount,
                                       std::optional<double> designCapacity)
{
    auto insert = Sqlite::prepare(m_file.connection(), "INSERT OR REPLACE INTO battery_health_daily(day, health_percent, "
                                              "cycle_count, design_capacity) VALUES (?, ?, ?, ?)");
    if (!insert)
        return;
    sqlite3_stmt *s = insert.get();
    Sqlite::bindText(s, 1, day);
    sqlite3_bind_double(s, 2, healthPercent);
    sqlite3_bind_int64(s, 3, cycleCount);
    // An absent, infinite or NaN capacity is stored as NULL, which this column alone allows among
    // the measured values.
    if (designCapacity && std::isfinite(*designCapacity))
        sqlite3_bind_double(s, 4, *designCapacity);
    else
        sqlite3_bind_null(s, 4);
    sqlite3_step(s);
}

void HistoryWriter::dropAfter(qint64 limit)
{
    // Naming the metrics lets SQLite seek by key instead of scanning the table. A row stamped
    // exactly `limit` stays, and rows still in memory are not touched.
    if (auto statement = Sqlite::prepare(m_file.connection(), "DELETE FROM samples\n"
                                                     "WHERE metric IN (SELECT id FROM metrics) AND ts > ?")) {
        sqlite3_bind_int64(statement.get(), 1, limit);
        sqlite3_step(statement.get());
    }
}

// The limit is the earlier of the cutoff and the newest sample less the retention, so a clock
// running ahead cannot empty the store. With a cutoff of 5000, a newest sample at 950 and a
// retention of 100, only rows before 850 go. In an empty store the newest time is NULL, the
// comparison matches nothing and no row is deleted.
bool HistoryWriter::pruneStep(qint64 cutoff, qint64 retentionSeconds)
{
    if (!m_file.isOpen())
        return false;
    // Found through the key (metric, then time): each metric's oldest rows first.
    const std::string sql = std::string("DELETE FROM samples WHERE (metric, ts, seq) IN (\n"
                                        "    SELECT metric, ts, seq FROM samples\n"
                                        "    WHERE metric IN (SELECT id FROM metrics) AND ts < MIN(?1, (")
        + newestSample + ") - ?2)\n"
                         "    LIMIT ?3)";
    if (auto statement = Sqlite::prepare(m_file.connection(), sql.c_str())) {
        sqlite3_bind_int64(statement.get(), 1, cutoff);
        sqlite3_bind_int64(statement.get(), 2, retentionSeconds);
        sqlite3_bind_int(statement.get(), 3, pruneBatch);
        if (sqlite3_step(statement.get()) != SQLITE_DONE) {
            // The code is read before the statement is finalized, which could change it, and the
            // statement is finalized before mending, which may have to close the connection.
            const int failure = sqlite3_extended_errcode(m_file.connection());
            statement.reset();
            if (mendDamage(failure))
                return false; // a new file: nothing to prune
        } else if (sqlite3_changes(m_file.connection()) >= pruneBatch) {
            // A full batch means more may be left, so the caller should step again; 9999 deleted
            // rows would end the prune.
            return true;
        }
    }
    // Names with no samples left go too (old ping targets' host names).
    Sqlite::exec(m_file.connection(), "DELETE FROM metrics WHERE NOT EXISTS (SELECT 1 FROM samples WHERE metric = metrics.id)");
    // Names were just deleted, and a cached id of one of them would attach new samples to a metric
    // that no longer exists.
    m_metricIds.clear();
    // The hourly prune also keeps the write-ahead log from growing without bound.
    Sqlite::checkpoint(m_file.connection());
    noteSyncFailure();
    return false;
}

void HistoryWriter::compact()
{
    // Deleted rows leave free pages inside the file, and VACUUM rebuilds it without them. In WAL
    // mode the result passes through the log, so the file itself shrinks at the checkpoint that
    // follows.
    Sqlite::exec(m_file.connection(), "VACUUM");
    Sqlite::checkpoint(m_file.connection());
    noteSyncFailure();
}

void HistoryWriter::deleteAll()
{
    // Waiting rows go too, or the next write would bring back part of the deleted history.
    m_unwritten.clear();
    m_metricIds.clear();
    // The side table is dropped so that a later open does not adopt its samples. VACUUM comes
    // last, as it cannot run inside a transaction and has to see the rows already gone.
    Sqlite::exec(m_file.connection(), "DELETE FROM samples; DELETE FROM metrics; DELETE FROM battery_health_daily; "
                             "DROP TABLE IF EXISTS samples_waiting; VACUUM");
}

} // namespace Orlicat
