#include "History/ProcessHistory.h"

#include "Core/Clock.h"
#include "History/ChartLoads.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QTimer>

#include <algorithm>
#include <QTimeZone>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcProcessHistory, "com.ketterby.Orlicat.processhistory")

namespace Orlicat {
namespace {

constexpr const char *networkTableSQL = "CREATE TABLE IF NOT EXISTS app_network_daily (\n"
                                        "    day TEXT NOT NULL, app_key TEXT NOT NULL, app_name TEXT NOT NULL,\n"
                                        "    bytes_in INTEGER NOT NULL, bytes_out INTEGER NOT NULL,\n"
                                        "    PRIMARY KEY (day, app_key)\n"
                                        ") WITHOUT ROWID;";

// Counts above what SQLite's signed integers hold are stored as the largest one.
qint64 clampedBytes(std::uint64_t bytes)
{
    constexpr auto largest = std::uint64_t(std::numeric_limits<qint64>::max());
    return qint64(std::min(bytes, largest));
}

ProcessHistory::Values valuesOf(const ProcessUsage &usage)
{
    // Linux cannot always tell disk and energy figures; absent ones count as 0.
    return {usage.cpuPercent,      double(usage.memoryBytes),         usage.networkIn, usage.networkOut,
            usage.diskRead.value_or(0), usage.diskWrite.value_or(0), usage.energyWatts.value_or(0)};
}

ProcessHistory::Values columnValues(sqlite3_stmt *s, std::initializer_list<int> columns)
{
    double v[7] = {};
    int i = 0;
    for (int column : columns)
        v[i++] = sqlite3_column_double(s, column);
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

} // namespace

ProcessHistory::Values &ProcessHistory::Values::operator+=(const Values &other)
{
    cpu += other.cpu;
    memory += other.memory;
    networkIn += other.networkIn;
    networkOut += other.networkOut;
    diskRead += other.diskRead;
    diskWrite += other.diskWrite;
    energy += other.energy;
    return *this;
}

ProcessHistory::Values ProcessHistory::Values::dividedBy(double divisor) const
{
    return {cpu / divisor,       memory / divisor,   networkIn / divisor, networkOut / divisor,
            diskRead / divisor, diskWrite / divisor, energy / divisor};
}

void ProcessHistory::Series::append(const Values &values, int id, const QDateTime &date)
{
    cpu.append({id, date, values.cpu});
    memory.append({id, date, values.memory});
    networkIn.append({id, date, values.networkIn});
    networkOut.append({id, date, values.networkOut});
    diskRead.append({id, date, values.diskRead});
    diskWrite.append({id, date, values.diskWrite});
    energy.append({id, date, values.energy});
}

QString ProcessHistory::fileURL()
{
    static const QString url = HistoryStore::directory() + QLatin1Char('/') + fileName();
    return url;
}

const char *ProcessHistory::schema()
{
    return "PRAGMA journal_mode = WAL;\n"
           "PRAGMA synchronous = NORMAL;\n"
           "CREATE TABLE IF NOT EXISTS processes (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT "
           "NULL);\n"
           "CREATE TABLE IF NOT EXISTS samples (\n"
           "    process INTEGER NOT NULL, ts INTEGER NOT NULL,\n"
           "    cpu REAL NOT NULL, memory REAL NOT NULL,\n"
           "    net_in REAL NOT NULL DEFAULT 0, net_out REAL NOT NULL DEFAULT 0,\n"
           "    disk_read REAL NOT NULL DEFAULT 0, disk_write REAL NOT NULL DEFAULT 0,\n"
           "    energy REAL NOT NULL DEFAULT 0,\n"
           "    PRIMARY KEY (process, ts)\n"
           ") WITHOUT ROWID;";
}

std::unique_ptr<ProcessHistory> ProcessHistory::create(const QString &url, ChartLoads &loads, const Clock &clock)
{
    return std::make_unique<ProcessHistory>(url, loads, clock);
}

ProcessHistory::ProcessHistory(const QString &url, ChartLoads &loads, const Clock &clock)
    : m_clock(clock)
    , m_url(url)
    , m_queue(QStringLiteral("me.orlicat.process-history"))
    , m_stored(Series{}, loads, clock)
{
    m_queue.sync([this] {
        if (const std::optional<QString> error = openOnQueue())
            qCWarning(lcProcessHistory) << "process history is off:" << *error;
    });
    loadNetworkTotals();

    m_flushTimer = std::make_unique<QTimer>();
    m_flushTimer->setTimerType(Qt::CoarseTimer);
    m_flushTimer->setInterval(flushSeconds * 1000);
    QObject::connect(m_flushTimer.get(), &QTimer::timeout, [this] { flush(); });
    m_flushTimer->start();
}

ProcessHistory::~ProcessHistory()
{
    m_flushTimer.reset();
    m_queue.sync([this] { m_db.reset(); });
}

std::optional<QString> ProcessHistory::openOnQueue()
{
    auto opened = HistoryStore::openDatabase(m_url, schema());
    m_db = std::move(opened.db);
    if (!m_db)
        return opened.error;
    // Databases from before the five newer measures gain them; on a current
    // one each addition fails, as expected.
    for (const char *column : {"net_in", "net_out", "disk_read", "disk_write", "energy"}) {
        const QByteArray sql = QByteArrayLiteral("ALTER TABLE samples ADD COLUMN ") + column
            + QByteArrayLiteral(" REAL NOT NULL DEFAULT 0");
        sqlite3_exec(m_db.get(), sql.constData(), nullptr, nullptr, nullptr);
    }
    return std::nullopt;
}

bool ProcessHistory::isOpen()
{
    bool open = false;
    m_queue.sync([&] { open = m_db != nullptr; });
    return open;
}

void ProcessHistory::record(const QList<ProcessUsage> &tracked)
{
    // Processes sharing a key in one tick add up and count as one tick.
    QHash<QString, PendingEntry> tick;
    for (const ProcessUsage &usage : tracked) {
        if (usage.historyKey.isEmpty() || !std::isfinite(usage.cpuPercent))
            continue;
        PendingEntry &entry = tick[usage.historyKey];
        entry.name = usage.name;
        entry.sum += valuesOf(usage);
    }
    for (auto it = tick.cbegin(); it != tick.cend(); ++it) {
        PendingEntry &entry = m_pending[it.key()];
        entry.name = it->name;
        entry.sum += it->sum;
        entry.ticks += 1;
    }
}

void ProcessHistory::recordNetworkUsage(const QList<AppNetworkTotals::Usage> &usages,
                                        const std::optional<QDateTime> &sessionStartedAt, const QDateTime &now)
{
    m_networkTotals.record(usages, sessionStartedAt, now);
}

void ProcessHistory::flush()
{
    flushNetworkTotals();
    if (m_pending.isEmpty())
        return;

    const qint64 timestamp = Sqlite::seconds(m_clock.now());
    int mostTicks = 0;
    for (const PendingEntry &entry : std::as_const(m_pending))
        mostTicks = std::max(mostTicks, entry.ticks);

    // A process seen in fewer than half the ticks of the most-seen one is left out.
    QList<Row> rows;
    rows.reserve(m_pending.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it->ticks * 2 < mostTicks)
            continue;
        rows.append(Row{it.key(), it->name, timestamp, it->sum.dividedBy(std::max(it->ticks, 1))});
    }
    m_pending.clear();
    m_stored.invalidate(unusedAfter);

    m_queue.async([this, rows = std::move(rows)] {
        m_unwritten.append(rows);
        if (++m_flushesSinceWrite >= flushesPerWrite)
            writeUnwritten();
    });
}

void ProcessHistory::flushNow()
{
    flush();
    // Increments kept from a failed write are retried too, so that a quit
    // right after one loses nothing.
    m_queue.sync([this] {
        writeUnwritten();
        writeNetworkTotals();
    });
}

void ProcessHistory::flushSoon(std::function<void()> written)
{
    flush();
    m_queue.async([this, written = std::move(written)] {
        writeUnwritten();
        writeNetworkTotals();
        written();
    });
}

void ProcessHistory::writeUnwritten()
{
    m_flushesSinceWrite = 0;
    if (!m_db && (!m_unwritten.isEmpty() || !m_unwrittenNetwork.isEmpty())) {
        // A file that was locked or on a full disk at launch is tried again at each write.
        if (!openOnQueue()) {
            Sqlite::exec(m_db.get(), networkTableSQL);
            qCInfo(lcProcessHistory) << "process history is on again";
        }
    }
    sqlite3 *db = m_db.get();
    if (!db) {
        if (m_unwritten.size() > unwrittenCap)
            m_unwritten.remove(0, m_unwritten.size() - unwrittenCap);
        return;
    }
    if (m_unwritten.isEmpty())
        return;

    // One transaction: each row first creates or renames its process, then
    // stores its minute; on any failure nothing is written and all is kept.
    const auto write = [&]() -> bool {
        if (!Sqlite::exec(db, "BEGIN"))
            return false;
        auto process = Sqlite::prepare(db, "INSERT INTO processes(key, name) VALUES (?, ?) ON CONFLICT(key) DO "
                                           "UPDATE SET name = excluded.name");
        auto sample = Sqlite::prepare(db, "INSERT OR REPLACE INTO samples(process, ts, cpu, memory, net_in, "
                                          "net_out, disk_read, disk_write, energy)\n"
                                          "VALUES ((SELECT id FROM processes WHERE key = ?), ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!process || !sample)
            return false;
        sqlite3_stmt *p = process.get();
        sqlite3_stmt *s = sample.get();
        for (const Row &row : std::as_const(m_unwritten)) {
            Sqlite::bindText(p, 1, row.key);
            Sqlite::bindText(p, 2, row.name);
            if (sqlite3_step(p) != SQLITE_DONE)
                return false;
            sqlite3_reset(p);
            Sqlite::bindText(s, 1, row.key);
            sqlite3_bind_int64(s, 2, row.timestamp);
            const Values &v = row.values;
            int index = 3;
            for (double value : {v.cpu, v.memory, v.networkIn, v.networkOut, v.diskRead, v.diskWrite, v.energy})
                sqlite3_bind_double(s, index++, value);
            if (sqlite3_step(s) != SQLITE_DONE)
                return false;
            sqlite3_reset(s);
        }
        process.reset();
        sample.reset();
        return Sqlite::exec(db, "COMMIT");
    };

    if (write()) {
        m_unwritten.clear();
        return;
    }
    qCWarning(lcProcessHistory) << "process samples kept for the next write:" << Sqlite::errorMessage(db);
    Sqlite::exec(db, "ROLLBACK");
    if (m_unwritten.size() > unwrittenCap)
        m_unwritten.remove(0, m_unwritten.size() - unwrittenCap);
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
    const auto entry = m_stored.series(cacheKey, lifetime, 0, m_queue,
                                       [this, key, range, bucket] { return readSeries(key, range, bucket); });
    if (!entry->isLoaded())
        return std::nullopt;
    Series series = entry->value();
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend()) {
        const QDateTime now = m_clock.now();
        series.append(pending->sum.dividedBy(std::max(pending->ticks, 1)), int(Sqlite::seconds(now)), now);
    }
    return series;
}

ProcessHistory::Series ProcessHistory::readSeries(const QString &key, TimeRange range, qint64 bucket)
{
    bucket = std::max<qint64>(bucket, 1);
    const qint64 from = Sqlite::seconds(m_clock.now()) - span(range);
    struct Bucket
    {
        Values sum;
        qint64 count = 0;
    };
    QMap<qint64, Bucket> buckets;

    m_queue.sync([&] {
        // Rows not yet committed show at once.
        for (const Row &row : std::as_const(m_unwritten)) {
            if (row.key != key || row.timestamp < from)
                continue;
            Bucket &b = buckets[bucket * (row.timestamp / bucket)];
            b.sum += row.values;
            b.count += 1;
        }
        auto statement = Sqlite::prepare(m_db.get(), "SELECT (ts / ?1) * ?1, SUM(cpu), SUM(memory), COUNT(*), "
                                                     "SUM(net_in), SUM(net_out),\n"
                                                     "       SUM(disk_read), SUM(disk_write), SUM(energy)\n"
                                                     "FROM samples\n"
                                                     "WHERE process = (SELECT id FROM processes WHERE key = ?2) AND "
                                                     "ts >= ?3\n"
                                                     "GROUP BY ts / ?1");
        if (!statement)
            return;
        sqlite3_stmt *s = statement.get();
        sqlite3_bind_int64(s, 1, bucket);
        Sqlite::bindText(s, 2, key);
        sqlite3_bind_int64(s, 3, from);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Bucket &b = buckets[sqlite3_column_int64(s, 0)];
            b.sum += columnValues(s, {1, 2, 4, 5, 6, 7, 8});
            b.count += sqlite3_column_int64(s, 3);
        }
    });

    Series series;
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
        series.append(it->sum.dividedBy(double(std::max<qint64>(it->count, 1))), int(it.key()),
                      Sqlite::date(it.key()));
    return series;
}

void ProcessHistory::loadNetworkTotals()
{
    m_queue.sync([this] {
        if (m_db)
            Sqlite::exec(m_db.get(), networkTableSQL);
    });
    const QString day = AppNetworkTotals::dayKey(m_clock.now());
    m_networkTotals.load(readNetworkTotals(day), day);
}

QList<AppNetworkTotals::Usage> ProcessHistory::readNetworkTotals(const QString &day)
{
    QList<AppNetworkTotals::Usage> usages;
    m_queue.sync([&] { usages = readNetworkTotalsOnQueue(day); });
    return usages;
}

QList<AppNetworkTotals::Usage> ProcessHistory::readNetworkTotalsOnQueue(const QString &day)
{
    QList<AppNetworkTotals::Usage> usages;
    auto statement = Sqlite::prepare(
        m_db.get(), "SELECT app_key, app_name, bytes_in, bytes_out FROM app_network_daily WHERE day = ?");
    if (!statement)
        return usages;
    sqlite3_stmt *s = statement.get();
    Sqlite::bindText(s, 1, day);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto key = Sqlite::columnOptionalText(s, 0);
        const auto name = Sqlite::columnOptionalText(s, 1);
        if (!key || !name)
            continue;
        usages.append({*key, *name, std::uint64_t(std::max<qint64>(sqlite3_column_int64(s, 2), 0)),
                       std::uint64_t(std::max<qint64>(sqlite3_column_int64(s, 3), 0))});
    }
    return usages;
}

void ProcessHistory::flushNetworkTotals()
{
    auto taken = m_networkTotals.takePending();
    if (taken.isEmpty())
        return;
    m_queue.async([this, taken = std::move(taken)] {
        for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
            auto entry = m_unwrittenNetwork.find(it.key());
            if (entry == m_unwrittenNetwork.end())
                entry = m_unwrittenNetwork.insert(it.key(), AppNetworkTotals::Usage{it->key, it->name, 0, 0});
            AppNetworkTotals::add(*entry, *it);
        }
        writeNetworkTotals();
    });
}

void ProcessHistory::writeNetworkTotals()
{
    sqlite3 *db = m_db.get();
    if (!db || m_unwrittenNetwork.isEmpty())
        return;

    // The table adds each increment to the day's row, so a rolled-back
    // batch, kept in memory, is added exactly once by the next write.
    const auto write = [&]() -> bool {
        if (!Sqlite::exec(db, "BEGIN"))
            return false;
        auto upsert = Sqlite::prepare(db, "INSERT INTO app_network_daily(day, app_key, app_name, bytes_in, "
                                          "bytes_out) VALUES (?, ?, ?, ?, ?)\n"
                                          "ON CONFLICT(day, app_key) DO UPDATE SET app_name = excluded.app_name,\n"
                                          "    bytes_in = bytes_in + excluded.bytes_in, bytes_out = bytes_out + "
                                          "excluded.bytes_out");
        if (!upsert)
            return false;
        sqlite3_stmt *s = upsert.get();
        for (auto it = m_unwrittenNetwork.cbegin(); it != m_unwrittenNetwork.cend(); ++it) {
            Sqlite::bindText(s, 1, it.key().day);
            Sqlite::bindText(s, 2, it.key().app);
            Sqlite::bindText(s, 3, it->name);
            sqlite3_bind_int64(s, 4, clampedBytes(it->bytesIn));
            sqlite3_bind_int64(s, 5, clampedBytes(it->bytesOut));
            if (sqlite3_step(s) != SQLITE_DONE)
                return false;
            sqlite3_reset(s);
        }
        upsert.reset();
        return Sqlite::exec(db, "COMMIT");
    };

    if (write()) {
        m_unwrittenNetwork.clear();
        return;
    }
    qCWarning(lcProcessHistory) << "network totals kept for the next write:" << Sqlite::errorMessage(db);
    Sqlite::exec(db, "ROLLBACK");
}

void ProcessHistory::prune(const QDateTime &now, qint64 retentionSeconds)
{
    const qint64 cutoff = Sqlite::seconds(now) - retentionSeconds;
    m_queue.async([this, cutoff, retentionSeconds] {
        // A clock far ahead must not empty the store: the newest row bounds the cut.
        qint64 bounded = cutoff;
        if (auto newest = Sqlite::prepare(m_db.get(), "SELECT MAX(ts) FROM samples")) {
            if (sqlite3_step(newest.get()) == SQLITE_ROW && sqlite3_column_type(newest.get(), 0) != SQLITE_NULL)
                bounded = std::min(bounded, sqlite3_column_int64(newest.get(), 0) - retentionSeconds);
        }
        auto statement = Sqlite::prepare(m_db.get(), "DELETE FROM samples WHERE ts < ?");
        if (!statement)
            return;
        sqlite3_bind_int64(statement.get(), 1, bounded);
        sqlite3_step(statement.get());
        statement.reset();
        Sqlite::exec(m_db.get(), "DELETE FROM processes WHERE id NOT IN (SELECT DISTINCT process FROM samples)");
        pruneNetworkTotals(AppNetworkTotals::dayKey(QDateTime::fromSecsSinceEpoch(bounded, Qt::UTC)));
    });
}

void ProcessHistory::dropAfter(qint64 limit)
{
    const QString lastDay = AppNetworkTotals::dayKey(QDateTime::fromSecsSinceEpoch(limit, Qt::UTC));
    m_queue.async([this, limit, lastDay] {
        if (auto drop = Sqlite::prepare(m_db.get(), "DELETE FROM samples WHERE ts > ?")) {
            sqlite3_bind_int64(drop.get(), 1, limit);
            sqlite3_step(drop.get());
        }
        Sqlite::exec(m_db.get(), "DELETE FROM processes WHERE id NOT IN (SELECT DISTINCT process FROM samples)");
        if (auto days = Sqlite::prepare(m_db.get(), "DELETE FROM app_network_daily WHERE day > ?")) {
            Sqlite::bindText(days.get(), 1, lastDay);
            sqlite3_step(days.get());
        }
    });
    m_stored.invalidate(unusedAfter);
}

std::optional<qint64> ProcessHistory::newestStamp()
{
    std::optional<qint64> newest;
    m_queue.sync([&] {
        auto statement = Sqlite::prepare(m_db.get(), "SELECT MAX(ts) FROM samples");
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW
            && sqlite3_column_type(statement.get(), 0) != SQLITE_NULL)
            newest = sqlite3_column_int64(statement.get(), 0);
    });
    return newest;
}

void ProcessHistory::pruneNetworkTotals(const QString &cutoffDay)
{
    auto statement = Sqlite::prepare(m_db.get(), "DELETE FROM app_network_daily WHERE day < ?");
    if (!statement)
        return;
    Sqlite::bindText(statement.get(), 1, cutoffDay);
    sqlite3_step(statement.get());
}

void ProcessHistory::compact()
{
    m_queue.async([this] { Sqlite::exec(m_db.get(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"); });
}

void ProcessHistory::deleteAll()
{
    m_pending.clear();
    m_stored.removeAll();
    m_networkTotals.clear();
    m_queue.async([this] {
        m_unwritten.clear();
        m_unwrittenNetwork.clear();
        Sqlite::exec(m_db.get(), "DELETE FROM samples; DELETE FROM processes; DELETE FROM app_network_daily; VACUUM");
    });
}

quint64 ProcessHistory::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
}

std::optional<QString> ProcessHistory::forEachRow(const QDateTime &from, const QDateTime &to,
                                                  const RowBody &body) const
{
    return forEachRow(m_url, from, to, body);
}

std::optional<QString> ProcessHistory::forEachRow(const QString &url, const QDateTime &from, const QDateTime &to,
                                                  const RowBody &body)
{
    if (!QFileInfo::exists(url))
        return std::nullopt;
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(url).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteConnection db(raw);
    if (opened != SQLITE_OK)
        return raw ? Sqlite::errorMessage(raw) : QStringLiteral("out of memory");
    sqlite3_busy_timeout(db.get(), 5000);
    auto statement = Sqlite::prepare(
        db.get(), "SELECT processes.key, processes.name, samples.ts, samples.cpu, samples.memory, samples.net_in, "
                  "samples.net_out,\n"
                  "       samples.disk_read, samples.disk_write, samples.energy\n"
                  "FROM samples JOIN processes ON processes.id = samples.process\n"
                  "WHERE samples.ts >= ? AND samples.ts <= ?\n"
                  "ORDER BY samples.process, samples.ts");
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
            body(*key, *name, Sqlite::date(sqlite3_column_int64(s, 2)), columnValues(s, {3, 4, 5, 6, 7, 8, 9}));
    }
    if (step != SQLITE_DONE)
        return Sqlite::errorMessage(db.get());
    return std::nullopt;
}

} // namespace Orlicat
