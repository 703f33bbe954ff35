#include "History/ProcessHistory.h"

#include "Core/Clock.h"
#include "Core/QueueWait.h"
#include "History/ChartLoads.h"
#include "History/DatabaseFiles.h"
#include "History/ProcessHistoryFile.h"
#include "Readings/ProcessRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QTimer>

#include <algorithm>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcProcessHistory, "com.ketterby.Orlicat.processhistory")

namespace Orlicat {
namespace {

constexpr const char *networkTableSQL = "CREATE TABLE IF NOT EXISTS app_network_daily (\n"
                                        "    day TEXT NOT NULL, app_key TEXT NOT NULL, app_name TEXT NOT NULL,\n"
                                        "    bytes_in INTEGER NOT NULL, bytes_out INTEGER NOT NULL,\n"
                                        "    PRIMARY KEY (day, app_key)\n"
                                        ") WITHOUT ROWID;";

constexpr const char *newestSample = "SELECT MAX(ts) FROM samples";

// Cached series not read for this long are dropped when marked for reload.
constexpr double unusedAfter = 600;

// Counts above what SQLite's signed integers hold are stored as the largest one.
qint64 clampedBytes(std::uint64_t bytes)
{
    constexpr auto largest = std::uint64_t(std::numeric_limits<qint64>::max());
    return qint64(std::min(bytes, largest));
}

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

ProcessHistory::Values valuesOf(const ProcessUsage &usage)
{
    return {usage.cpuPercent, double(usage.memoryBytes), usage.networkIn, usage.networkOut,
            usage.diskRead,   usage.diskWrite,           usage.energyWatts};
}

std::optional<double> columnOptionalDouble(sqlite3_stmt *s, int column)
{
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

// The seven measures from consecutive columns starting at `first`.
ProcessHistory::Values columnValues(sqlite3_stmt *s, int first)
{
    return {sqlite3_column_double(s, first),         sqlite3_column_double(s, first + 1),
            sqlite3_column_double(s, first + 2),     sqlite3_column_double(s, first + 3),
            columnOptionalDouble(s, first + 4),      columnOptionalDouble(s, first + 5),
            columnOptionalDouble(s, first + 6)};
}

void addOptional(std::optional<double> &sum, const std::optional<double> &value)
{
    if (value)
        sum = sum.value_or(0) + *value;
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

// Brings a file of an earlier layout to the current one in one transaction:
// the measures added since are added, and a table whose figures refuse NULL
// or whose key has no `seq` is rebuilt (SQLite cannot change either in
// place), keeping every row. The error text when it could not.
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

} // namespace

ProcessHistory::Values &ProcessHistory::Values::operator+=(const Values &other)
{
    cpu += other.cpu;
    memory += other.memory;
    networkIn += other.networkIn;
    networkOut += other.networkOut;
    addOptional(diskRead, other.diskRead);
    addOptional(diskWrite, other.diskWrite);
    addOptional(energy, other.energy);
    return *this;
}

void ProcessHistory::Sums::add(const Values &values)
{
    int measure = 0;
    for (const std::optional<double> &value : {std::optional<double>(values.cpu), std::optional<double>(values.memory),
                                               std::optional<double>(values.networkIn),
                                               std::optional<double>(values.networkOut), values.diskRead,
                                               values.diskWrite, values.energy}) {
        if (value)
            add(measure, *value, 1);
        ++measure;
    }
}

void ProcessHistory::Sums::add(int measure, double sum, qint64 count)
{
    if (count <= 0)
        return;
    m_sum[size_t(measure)] += sum;
    m_count[size_t(measure)] += count;
}

ProcessHistory::Values ProcessHistory::Sums::average() const
{
    const auto average = [this](size_t measure) -> std::optional<double> {
        if (m_count[measure] == 0)
            return std::nullopt;
        return m_sum[measure] / double(m_count[measure]);
    };
    return {average(0).value_or(0), average(1).value_or(0), average(2).value_or(0), average(3).value_or(0),
            average(4),             average(5),             average(6)};
}

void ProcessHistory::Series::append(const Values &values, int id, const QDateTime &date)
{
    cpu.append({id, date, values.cpu});
    memory.append({id, date, values.memory});
    networkIn.append({id, date, values.networkIn});
    networkOut.append({id, date, values.networkOut});
    if (values.diskRead)
        diskRead.append({id, date, *values.diskRead});
    if (values.diskWrite)
        diskWrite.append({id, date, *values.diskWrite});
    if (values.energy)
        energy.append({id, date, *values.energy});
}

QString ProcessHistory::fileURL()
{
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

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

std::unique_ptr<ProcessHistory> ProcessHistory::create(const QString &url, ChartLoads &loads, const Clock &clock)
{
    return std::make_unique<ProcessHistory>(url, loads, clock);
}

ProcessHistory::ProcessHistory(const QString &url, ChartLoads &loads, const Clock &clock)
    : m_clock(clock)
    , m_url(url)
    , m_disk(std::make_shared<ProcessHistoryFile>(url))
    , m_queue(QStringLiteral("me.orlicat.process-history"))
    , m_stored(Series{}, loads, clock)
    , m_network(m_queue, m_disk)
{
    // The queue's first task: everything asked of the store later runs after it.
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) {
        if (const std::optional<QString> error = disk.open())
            qCWarning(lcProcessHistory) << "process history is off:" << *error;
    });
    // Read before any of this run's bytes reach the queue, so that none is counted twice.
    const QString day = AppNetworkTotals::dayKey(m_clock.now());
    m_network.readStored(day);

    m_flushTimer = std::make_unique<QTimer>();
    m_flushTimer->setTimerType(Qt::CoarseTimer);
    m_flushTimer->setInterval(flushSeconds * 1000);
    QObject::connect(m_flushTimer.get(), &QTimer::timeout, [this] { flush(); });
    m_flushTimer->start();
}

ProcessHistory::~ProcessHistory()
{
    stopCheck();
    m_flushTimer.reset();
    // What was gathered since the last write is not lost with the store,
    // unless the folder stopped answering: then the write is left behind.
    flush();
    const auto close = [](const std::shared_ptr<ProcessHistoryFile> &disk) {
        disk->writeUnwritten();
        disk->store.close();
    };
    const std::chrono::milliseconds wait = m_closeBy ? QueueWait::leftUntil(*m_closeBy) : closeWait;
    if (m_stalled || !QueueWait::runWithin(m_queue, wait, close, m_disk))
        m_queue.abandon();
}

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

void ProcessHistory::checkFile()
{
    m_disk->store.check().allow();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, qint64 now) { disk.store.checkIfDue(now); },
                  Sqlite::seconds(m_clock.now()));
}

void ProcessHistory::stopCheck()
{
    m_disk->store.check().stop();
}

void ProcessHistory::setOnSetAside(QueueWork::OwnedCall<void(const QString &)> onSetAside)
{
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, QueueWork::OwnedCall<void(const QString &)> &&onSetAside) {
        disk.store.setOnSetAside(std::move(onSetAside));
    }, std::move(onSetAside));
}

void ProcessHistory::whenOpen(QObject *context, std::function<void(const Opened &)> then)
{
    m_queue.async(
        context, m_disk,
        [](ProcessHistoryFile &disk) {
            return Opened{disk.store.isOpen(), disk.store.unheardSetAside(), Sqlite::singleInteger(disk.db(), newestSample)};
        },
        std::move(then));
}

bool ProcessHistory::isOpen()
{
    bool open = false;
    m_queue.sync([&] { open = m_disk->store.isOpen(); });
    return open;
}

std::optional<QString> ProcessHistory::setAside()
{
    std::optional<QString> aside;
    m_queue.sync([&] { aside = m_disk->store.unheardSetAside(); });
    return aside;
}

void ProcessHistory::record(const QList<ProcessUsage> &tracked)
{
    // Processes sharing a key in one tick add up and count as one tick.
    QHash<QString, std::pair<QString, Values>> tick;
    for (const ProcessUsage &usage : tracked) {
        if (usage.historyKey.isEmpty() || !std::isfinite(usage.cpuPercent))
            continue;
        std::pair<QString, Values> &entry = tick[usage.historyKey];
        entry.first = usage.name;
        entry.second += valuesOf(usage);
    }
    for (auto it = tick.cbegin(); it != tick.cend(); ++it) {
        PendingEntry &entry = m_pending[it.key()];
        entry.name = it->first;
        entry.sums.add(it->second);
        entry.ticks += 1;
    }
}

void ProcessHistory::flush()
{
    m_network.flush();
    if (m_pending.isEmpty())
        return;

    const qint64 timestamp = Sqlite::seconds(m_clock.now());
    int mostTicks = 0;
    for (const PendingEntry &entry : std::as_const(m_pending))
        mostTicks = std::max(mostTicks, entry.ticks);

    // A process seen in fewer than half the ticks of the most-seen one is left out.
    QList<ProcessHistoryFile::Row> rows;
    rows.reserve(m_pending.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->ticks * 2 < mostTicks)
            continue;
        rows.append(ProcessHistoryFile::Row{it.key(), it->name, timestamp, it->sums.average()});
    }
    m_pending.clear();
    m_stored.invalidate(unusedAfter);

    m_queue.async(m_disk, [](ProcessHistoryFile &disk, const QList<ProcessHistoryFile::Row> &rows) {
        disk.unwritten.append(rows);
        if (++disk.flushesSinceWrite >= ProcessHistoryFile::flushesPerWrite)
            disk.writeUnwritten();
    }, std::move(rows));
}

bool ProcessHistory::flushNow(std::chrono::milliseconds wait)
{
    stopCheck();
    flush();
    // Increments kept from a failed write are retried too, so that a quit
    // right after one loses nothing.
    m_stalled = !QueueWait::runWithin(m_queue, wait, [](const std::shared_ptr<ProcessHistoryFile> &disk) {
        disk->writeUnwritten();
    }, m_disk);
    if (m_stalled)
        qCWarning(lcProcessHistory) << "the process history's last write did not end in time; left behind";
    return !m_stalled;
}

void ProcessHistory::flushSoon(QueueWork::OwnedCall<void()> written)
{
    stopCheck();
    flush();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, const QueueWork::OwnedCall<void()> &written) {
        disk.writeUnwritten();
        written();
    }, std::move(written));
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

qint64 ProcessHistory::bucketSeconds(TimeRange range, int maxPoints)
{
    const qint64 bucket = span(range) / std::max(maxPoints, 1);
    return bucket <= 60 ? 60 : bucket;
}

std::optional<ProcessHistory::Series> ProcessHistory::series(const QString &key, TimeRange range, int maxPoints)
{
    const QString cacheKey = key + QLatin1Char('|') + rawValue(range) + QLatin1Char('|') + QString::number(maxPoints);
    const qint64 bucket = bucketSeconds(range, maxPoints);
    const double lifetime = std::max(double(bucket) / 8.0, 30.0);
    const qint64 from = Sqlite::seconds(m_clock.now()) - span(range);
    const auto entry = m_stored.series(cacheKey, lifetime, 0, m_queue,
                                       [](const std::shared_ptr<ProcessHistoryFile> &disk, const QString &key,
                                          qint64 from, qint64 bucket) { return disk->readSeries(key, from, bucket); },
                                       m_disk, key, from, bucket);
    if (!entry->isLoaded())
        return std::nullopt;
    Series series = entry->value();
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend()) {
        const QDateTime now = m_clock.now();
        series.append(pending->sums.average(), int(Sqlite::seconds(now)), now);
    }
    return series;
}

ProcessHistory::Series ProcessHistory::readSeries(const QString &key, TimeRange range, qint64 bucket)
{
    const qint64 from = Sqlite::seconds(m_clock.now()) - span(range);
    Series series;
    m_queue.sync([&] { series = m_disk->readSeries(key, from, bucket); });
    return series;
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
            sqlite3_bind_int64(s, 4, clampedBytes(it->bytesIn));
            sqlite3_bind_int64(s, 5, clampedBytes(it->bytesOut));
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

void ProcessHistory::prune(const QDateTime &now, qint64 retentionSeconds)
{
    pruneSteps(Sqlite::seconds(now) - retentionSeconds, retentionSeconds);
}

void ProcessHistory::pruneSteps(qint64 cutoff, qint64 retentionSeconds)
{
    // One step per item, the next queued from here: what is queued meanwhile
    // (the quit's write) runs between two steps.
    m_queue.async(
        m_flushTimer.get(), m_disk,
        [](ProcessHistoryFile &disk, qint64 cutoff, qint64 retentionSeconds) {
            return disk.pruneStep(cutoff, retentionSeconds);
        },
        [this, cutoff, retentionSeconds](bool more) {
            if (more)
                pruneSteps(cutoff, retentionSeconds);
        },
        cutoff, retentionSeconds);
}

bool ProcessHistoryFile::pruneStep(qint64 cutoff, qint64 retentionSeconds)
{
    sqlite3 *connection = db();
    if (!connection)
        return false;
    // A clock far ahead must not empty the store: the newest row bounds the cut.
    qint64 bounded = cutoff;
    if (const std::optional<qint64> newest = Sqlite::singleInteger(connection, newestSample))
        bounded = std::min(bounded, *newest - retentionSeconds);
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

void ProcessHistory::dropAfter(qint64 limit)
{
    const QString lastDay = AppNetworkTotals::dayKey(QDateTime::fromSecsSinceEpoch(limit, Qt::UTC));
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, qint64 limit, const QString &lastDay) {
        sqlite3 *db = disk.db();
        if (auto drop = Sqlite::prepare(db, "DELETE FROM samples WHERE ts > ?")) {
            sqlite3_bind_int64(drop.get(), 1, limit);
            sqlite3_step(drop.get());
        }
        Sqlite::exec(db, "DELETE FROM processes WHERE id NOT IN (SELECT DISTINCT process FROM samples)");
        if (auto days = Sqlite::prepare(db, "DELETE FROM app_network_daily WHERE day > ?")) {
            Sqlite::bindText(days.get(), 1, lastDay);
            sqlite3_step(days.get());
        }
    }, limit, lastDay);
    m_stored.invalidate(unusedAfter);
}

std::optional<qint64> ProcessHistory::newestStamp()
{
    std::optional<qint64> newest;
    m_queue.sync([&] { newest = Sqlite::singleInteger(m_disk->db(), newestSample); });
    return newest;
}

void ProcessHistoryFile::pruneNetworkTotals(const QString &cutoffDay)
{
    auto statement = Sqlite::prepare(db(), "DELETE FROM app_network_daily WHERE day < ?");
    if (!statement)
        return;
    Sqlite::bindText(statement.get(), 1, cutoffDay);
    sqlite3_step(statement.get());
}

void ProcessHistory::compact()
{
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) { Sqlite::exec(disk.db(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"); });
}

void ProcessHistory::deleteAll()
{
    m_pending.clear();
    m_stored.removeAll();
    m_network.clear();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) {
        disk.unwritten.clear();
        disk.unwrittenNetwork.clear();
        Sqlite::exec(disk.db(),
                     "DELETE FROM samples; DELETE FROM processes; DELETE FROM app_network_daily; VACUUM");
    });
}

quint64 ProcessHistory::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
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
            body(*key, *name, Sqlite::date(sqlite3_column_int64(s, 2)), columnValues(s, 3));
    }
    if (step != SQLITE_DONE)
        return Sqlite::errorMessage(db.get());
    return std::nullopt;
}

} // namespace Orlicat
