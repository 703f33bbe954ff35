#include "History/ProcessHistoryFile.h"

#include "History/ProcessHistorySql.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMap>

#include <algorithm>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcProcessHistory)

namespace Orlicat {

using ProcessHistorySql::migrate;
using ProcessHistorySql::newestSample;

ProcessHistoryFile::ProcessHistoryFile(const QString &url)
    : url(url)
    , store(url, ProcessHistory::schema(), {}, migrate)
{
}

std::optional<QString> ProcessHistoryFile::open()
{
    // A file left in an earlier layout would refuse absent figures: it is tried again at the next write.
    return store.open(migrate).error;
}

void ProcessHistoryFile::writeUnwritten()
{
    flushesSinceWrite = 0;
    // A file that was locked or on a full disk at launch is tried again at each write.
    if (!store.isOpen() && (!unwritten.isEmpty() || !unwrittenNetwork.isEmpty()) && store.reopen(true))
        qCInfo(lcProcessHistory) << "process history is on again";
    sqlite3 *connection = db();
    if (!connection) {
        StoreFile::capUnwritten(unwritten, unwrittenCap);
        return;
    }
    writeNetworkTotals();
    if (unwritten.isEmpty())
        return;

    // One transaction: each row first creates or renames its process, then
    // stores its minute; on any failure nothing is written and all is kept.
    // A name that did not change leaves its page alone.
    int failure = SQLITE_OK;
    const std::optional<QString> error = Sqlite::writeBatch(connection, [&] {
        auto process = Sqlite::prepare(connection, "INSERT INTO processes(key, name) VALUES (?, ?) ON CONFLICT(key) DO "
                                                   "UPDATE SET name = excluded.name WHERE name IS NOT excluded.name");
        // A second stored already (a clock set back) keeps its row: this one is the next of that second.
        auto sample = Sqlite::prepare(connection, "INSERT INTO samples(process, ts, seq, cpu, memory, net_in, "
                                                  "net_out, disk_read, disk_write, energy)\n"
                                                  "SELECT p.id, ?2, COALESCE((SELECT MAX(seq) + 1 FROM samples\n"
                                                  "                           WHERE process = p.id AND ts = ?2), 0),\n"
                                                  "       ?3, ?4, ?5, ?6, ?7, ?8, ?9\n"
                                                  "FROM processes p WHERE p.key = ?1");
        if (!process || !sample)
            return false;
        sqlite3_stmt *p = process.get();
        sqlite3_stmt *s = sample.get();
        for (const Row &row : std::as_const(unwritten)) {
            Sqlite::bindText(p, 1, row.key);
            Sqlite::bindText(p, 2, row.name);
            if (sqlite3_step(p) != SQLITE_DONE)
                return false;
            sqlite3_reset(p);
            Sqlite::bindText(s, 1, row.key);
            sqlite3_bind_int64(s, 2, row.timestamp);
            const ProcessHistory::Values &v = row.values;
            int index = 3;
            for (double value : {v.cpu, v.memory, v.networkIn, v.networkOut})
                sqlite3_bind_double(s, index++, value);
            for (const std::optional<double> &value : {v.diskRead, v.diskWrite, v.energy}) {
                if (value)
                    sqlite3_bind_double(s, index++, *value);
                else
                    sqlite3_bind_null(s, index++);
            }
            if (sqlite3_step(s) != SQLITE_DONE)
                return false;
            sqlite3_reset(s);
        }
        return true;
    }, &failure);
    if (!error) {
        unwritten.clear();
        return;
    }
    // Damage SQLite found only now: the file goes aside as at the open, and the rows go into a new one.
    if (store.mendDamage(failure)) {
        writeUnwritten();
        return;
    }
    qCWarning(lcProcessHistory) << "process samples kept for the next write:" << *error;
    StoreFile::capUnwritten(unwritten, unwrittenCap);
}

void ProcessHistoryFile::writeNetworkTotals()
{
    sqlite3 *connection = db();
    if (!connection || unwrittenNetwork.isEmpty())
        return;

    // The table adds each increment to the day's row, so a rolled-back
    // batch, kept in memory, is added exactly once by the next write.
    const std::optional<QString> error = Sqlite::writeBatch(connection, [&] {
        auto upsert = Sqlite::prepare(connection, "INSERT INTO app_network_daily(day, app_key, app_name, bytes_in, "
                                                  "bytes_out) VALUES (?, ?, ?, ?, ?)\n"
                                                  "ON CONFLICT(day, app_key) DO UPDATE SET app_name = "
                                                  "excluded.app_name,\n"
                                                  "    bytes_in = bytes_in + excluded.bytes_in, bytes_out = "
                                                  "bytes_out + excluded.bytes_out");
        if (!upsert)
            return false;
        sqlite3_stmt *s = upsert.get();
        for (auto it = unwrittenNetwork.cbegin(); it != unwrittenNetwork.cend(); ++it) {
            Sqlite::bindText(s, 1, it.key().day);
            Sqlite::bindText(s, 2, it.key().app);
            Sqlite::bindText(s, 3, it->name);
            sqlite3_bind_int64(s, 4, ProcessHistorySql::clampedBytes(it->bytesIn));
            sqlite3_bind_int64(s, 5, ProcessHistorySql::clampedBytes(it->bytesOut));
            if (sqlite3_step(s) != SQLITE_DONE)
                return false;
            sqlite3_reset(s);
        }
        return true;
    });
    if (!error) {
        unwrittenNetwork.clear();
        return;
    }
    qCWarning(lcProcessHistory) << "network totals kept for the next write:" << *error;
}

QList<AppNetworkTotals::Usage> ProcessHistoryFile::readNetworkTotals(const QString &day)
{
    QList<AppNetworkTotals::Usage> usages;
    // The day's bytes waiting for the next write count too.
    writeNetworkTotals();
    auto statement = Sqlite::prepare(
        db(), "SELECT app_key, app_name, bytes_in, bytes_out FROM app_network_daily WHERE day = ?");
    if (!statement)
        return usages;
    sqlite3_stmt *s = statement.get();
    Sqlite::bindText(s, 1, day);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto key = Sqlite::columnOptionalText(s, 0);
        const auto name = Sqlite::columnOptionalText(s, 1);
        if (!key || !name)
            continue;
        usages.append({*key, *name, std::uint64_t(std::max<qint64>(sqlite3_column_int64(s, 2), 0)),
                       std::uint64_t(std::max<qint64>(sqlite3_column_int64(s, 3), 0))});
    }
    store.mendAfterRead(statement, step);
    return usages;
}

ProcessHistory::Series ProcessHistoryFile::readSeries(const QString &key, qint64 from, qint64 bucket)
{
    bucket = std::max<qint64>(bucket, 1);
    QMap<qint64, ProcessHistory::Sums> buckets;

    // Rows not yet committed show at once.
    for (const Row &row : std::as_const(unwritten)) {
        if (row.key != key || row.timestamp < from)
            continue;
        buckets[bucket * (row.timestamp / bucket)].add(row.values);
    }
    // COUNT of a column and its SUM leave NULLs (absent figures) out.
    auto statement = Sqlite::prepare(db(), "SELECT (ts / ?1) * ?1, COUNT(*), SUM(cpu), SUM(memory), "
                                               "SUM(net_in), SUM(net_out),\n"
                                               "       SUM(disk_read), COUNT(disk_read), SUM(disk_write), "
                                               "COUNT(disk_write), SUM(energy), COUNT(energy)\n"
                                               "FROM samples\n"
                                               "WHERE process = (SELECT id FROM processes WHERE key = ?2) AND "
                                               "ts >= ?3\n"
                                               "GROUP BY ts / ?1");
    if (statement) {
        sqlite3_stmt *s = statement.get();
        sqlite3_bind_int64(s, 1, bucket);
        Sqlite::bindText(s, 2, key);
        sqlite3_bind_int64(s, 3, from);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            ProcessHistory::Sums &sums = buckets[sqlite3_column_int64(s, 0)];
            const qint64 rows = sqlite3_column_int64(s, 1);
            for (int measure = 0; measure < 4; ++measure)
                sums.add(measure, sqlite3_column_double(s, 2 + measure), rows);
            for (int measure = 4; measure < 7; ++measure) {
                const int column = 6 + 2 * (measure - 4);
                sums.add(measure, sqlite3_column_double(s, column), sqlite3_column_int64(s, column + 1));
            }
        }
        // Damage a read finds goes aside as a write's does.
        store.mendAfterRead(statement, step);
    }

    ProcessHistory::Series series;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        series.append(it->average(), int(it.key()), Sqlite::date(it.key()));
    return series;
}

bool ProcessHistoryFile::pruneStep(qint64 cutoff, qint64 retentionSeconds)
{
    // A clock far ahead must not empty the store: the newest row bounds the
    // cut, and nothing is pruned while it cannot be read (the next prune tries again).
    const StoreFile::IntegerRead newest = store.readInteger(newestSample);
    sqlite3 *connection = db();
    if (!connection || newest.failed)
        return false;
    qint64 bounded = cutoff;
    if (newest.value)
        bounded = std::min(bounded, *newest.value - retentionSeconds);
    // Found through the key (process, then time): each process's oldest rows first.
    auto statement = Sqlite::prepare(connection, "DELETE FROM samples WHERE (process, ts, seq) IN (\n"
                                                 "    SELECT process, ts, seq FROM samples\n"
                                                 "    WHERE process IN (SELECT id FROM processes) AND ts < ? LIMIT ?)");
    if (!statement)
        return false;
    sqlite3_bind_int64(statement.get(), 1, bounded);
    sqlite3_bind_int(statement.get(), 2, pruneBatch);
    if (sqlite3_step(statement.get()) == SQLITE_DONE && sqlite3_changes(connection) >= pruneBatch)
        return true;
    statement.reset();
    Sqlite::exec(connection, "DELETE FROM processes WHERE id NOT IN (SELECT DISTINCT process FROM samples)");
    pruneNetworkTotals(AppNetworkTotals::dayKey(QDateTime::fromSecsSinceEpoch(bounded, Qt::UTC)));
    return false;
}

void ProcessHistoryFile::pruneNetworkTotals(const QString &cutoffDay)
{
    auto statement = Sqlite::prepare(db(), "DELETE FROM app_network_daily WHERE day < ?");
    if (!statement)
        return;
    Sqlite::bindText(statement.get(), 1, cutoffDay);
    sqlite3_step(statement.get());
}

void ProcessHistoryFile::dropAfter(qint64 limit, const QString &lastDay)
{
    sqlite3 *connection = db();
    if (auto drop = Sqlite::prepare(connection, "DELETE FROM samples WHERE ts > ?")) {
        sqlite3_bind_int64(drop.get(), 1, limit);
        sqlite3_step(drop.get());
    }
    Sqlite::exec(connection, "DELETE FROM processes WHERE id NOT IN (SELECT DISTINCT process FROM samples)");
    if (auto days = Sqlite::prepare(connection, "DELETE FROM app_network_daily WHERE day > ?")) {
        Sqlite::bindText(days.get(), 1, lastDay);
        sqlite3_step(days.get());
    }
}

std::optional<qint64> ProcessHistoryFile::newestStamp()
{
    return store.readInteger(newestSample).value;
}

void ProcessHistoryFile::compact()
{
    Sqlite::exec(db(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)");
}

void ProcessHistoryFile::deleteAll()
{
    unwritten.clear();
    unwrittenNetwork.clear();
    Sqlite::exec(db(), "DELETE FROM samples; DELETE FROM processes; DELETE FROM app_network_daily; VACUUM");
}

} // namespace Orlicat
