#include "History/HistoryStore.h"

#include "Core/Clock.h"
#include "Core/FileAside.h"
#include "Core/PrivateFiles.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/BatteryHealthDay.h"
#include "History/SampleRewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

Q_LOGGING_CATEGORY(lcHistory, "com.ketterby.Orlicat.history")

namespace Orlicat {
namespace {

QString besideDatabase(const QString &url, const QString &name)
{
    return QFileInfo(url).absolutePath() + QLatin1Char('/') + name;
}

// Facts kept in the event log's table of facts.
const QString trustedTimeFact = QStringLiteral("trustedTime");
const QString retentionFact = QStringLiteral("retentionDays");
const QString retentionUnknownFact = QStringLiteral("retentionUnknown");

// The newest stored time: one look at the end of each metric's rows.
constexpr const char *newestSample =
    "SELECT MAX((SELECT MAX(ts) FROM samples WHERE metric = m.id)) FROM metrics m";

// A clock this far ahead of everything stored is not believed at launch.
constexpr qint64 aheadTolerance = HistoryStore::daySeconds;

} // namespace

QString HistoryStore::directory()
{
    static const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orlicat");
    return folder;
}

QString HistoryStore::fileURL()
{
    static const QString url = directory() + QLatin1Char('/') + fileName();
    return url;
}

const char *HistoryStore::schema()
{
    static const std::string script = std::string(Sqlite::pageSizePragma)
        + "PRAGMA journal_mode = WAL;\n"
          "PRAGMA synchronous = NORMAL;\n"
        + SampleTable::schema()
        + "CREATE TABLE IF NOT EXISTS battery_health_daily (\n"
          "    day TEXT PRIMARY KEY, health_percent REAL NOT NULL, cycle_count INTEGER NOT NULL, design_capacity "
          "REAL);";
    return script.c_str();
}

HistoryStore::DatabaseOpen HistoryStore::openHistory(const QString &path)
{
    DatabaseOpen opened = openDatabase(path, schema());
    if (!opened.db || !SampleTable::needsMigration(opened.db.get()))
        return opened;
    const std::atomic_bool never{false};
    const SampleRewrite::Outcome outcome = SampleRewrite::run(opened.db.get(), path, never);
    if (outcome.result != SampleRewrite::Outcome::Result::finished)
        return {{}, rewriteError(outcome), opened.setAside};
    qCInfo(lcHistory) << "stored samples rewritten in the compact layout";
    return opened;
}

QString HistoryStore::rewriteError(const SampleRewrite::Outcome &outcome)
{
    if (outcome.result == SampleRewrite::Outcome::Result::shortOfSpace)
        return QStringLiteral("the stored samples could not be rewritten: %1 bytes free of the %2 needed")
            .arg(outcome.freeBytes)
            .arg(outcome.neededBytes);
    return QStringLiteral("the stored samples could not be rewritten: %1").arg(outcome.error);
}

QString HistoryStore::unusableFileReason(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("the database cannot be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("the database is a link");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the database belongs to another user");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder stands where the database should be");
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("the database is not a regular file but a %1")
            .arg(S_ISFIFO(info.st_mode) ? QStringLiteral("named pipe")
                 : S_ISSOCK(info.st_mode) ? QStringLiteral("socket")
                                          : QStringLiteral("device"));
    if ((info.st_mode & 0600) != 0600)
        return QStringLiteral("the database may not be read and written (mode %1)")
            .arg(QString::number(info.st_mode & 07777, 8).rightJustified(3, QLatin1Char('0')));
    return QStringLiteral("the database cannot be opened");
}

HistoryStore::DatabaseOpen HistoryStore::openDatabase(const QString &path, const char *schema)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // The folder and the database are the user's alone; SQLite gives its
    // journals the database's mode.
    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFiles::makeFolder(folder))
        return {{}, QStringLiteral("the folder %1 is missing, a link or not yours").arg(folder), {}};

    QString message;
    std::optional<QString> setAside;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!PrivateFiles::prepareFile(path))
            return {{}, unusableFileReason(path), setAside};
        // A file that is no database at all goes aside before SQLite sees it,
        // so that its journals go with it as they were.
        if (attempt == 0 && !hasDatabaseHeader(path)) {
            setAside = setDatabaseAside(path);
            if (!setAside)
                return {{}, QStringLiteral("the database is damaged and cannot be set aside"), {}};
            qCWarning(lcHistory).noquote() << "a file that is no database was set aside as" << *setAside;
            continue;
        }
        sqlite3 *raw = nullptr;
        int result = sqlite3_open(file.c_str(), &raw);
        Sqlite::distrustSchema(raw);
        // Another process holding the file a moment must not turn history off.
        if (result == SQLITE_OK)
            sqlite3_busy_timeout(raw, busyTimeoutMs);
        if (result == SQLITE_OK)
            result = sqlite3_exec(raw, schema, nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            return {SqliteConnection(raw), {}, setAside};

        // The message belongs to the failed call: take it before closing.
        message = raw ? Sqlite::errorMessage(raw) : QStringLiteral("out of memory");
        const int primary = result & 0xff;
        const bool damaged = attempt == 0 && !setAside && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT);
        // Kept for whoever can mend it, never deleted; moved before the close,
        // which would remove the journals.
        if (damaged)
            setAside = setDatabaseAside(path);
        sqlite3_close_v2(raw);
        if (!damaged)
            break;
        if (!setAside) {
            message = QStringLiteral("the database is damaged (%1) and cannot be set aside").arg(message);
            break;
        }
        qCWarning(lcHistory).noquote() << "a damaged database was set aside as" << *setAside << "-" << message;
    }
    return {{}, message, setAside};
}

bool HistoryStore::hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // SQLite will say what is wrong
    if (file.size() == 0)
        return true; // made just now: a new database
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(magic.size()) == magic;
}

std::optional<QString> HistoryStore::setDatabaseAside(const QString &path)
{
    const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTimeUtc());
    if (!aside)
        return std::nullopt;
    // The journals go with it under matching names, so that SQLite still reads them as its own.
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm")}) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, *aside + suffix);
    }
    return aside;
}

HistoryStore::HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                           std::optional<QString> speedTestsURL)
    : HistoryStore(url, processesURL, std::move(eventsURL), std::move(speedTestsURL), UserDefaults::standard(),
                   Clock::system())
{
}

HistoryStore::HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                           std::optional<QString> speedTestsURL, UserDefaults &defaults, const Clock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_url(url)
    , m_queue(QStringLiteral("me.orlicat.history"))
    , m_loads(clock)
    , m_stored(QList<Sample>{}, m_loads, clock)
    , m_summaryLoads(clock)
    , m_summaries(WeeklySummary::empty(), m_summaryLoads, clock)
    , m_reopen(url, schema())
{
    m_processes = ProcessHistory::create(processesURL, m_loads, clock);
    m_events = std::make_unique<EventStore>(eventsURL.value_or(besideDatabase(url, EventStore::fileName())), clock);
    m_speedTests = std::make_unique<SpeedTestStore>(
        speedTestsURL.value_or(besideDatabase(url, SpeedTestStore::fileName())), clock);
    m_events->setOnChange([this] { m_summaries.invalidate(unusedAfter); });

    std::optional<qint64> newest;
    bool earlierLayout = false;
    std::optional<QString> aside;
    m_queue.sync([this, &newest, &earlierLayout, &aside] {
        auto opened = openDatabase(m_url, schema());
        aside = opened.setAside;
        m_db = std::move(opened.db);
        if (!m_db) {
            m_lastError = opened.error;
            qCWarning(lcHistory) << "history is off:" << opened.error;
            return;
        }
        earlierLayout = SampleTable::needsMigration(m_db.get());
        if (earlierLayout) {
            newest = SampleTable::newestInEarlierLayout(m_db.get());
            // Rewritten apart from this queue: its writes and reads never wait for it.
            m_db.reset();
            m_rewritePending = true;
            return;
        }
        newest = Sqlite::singleInteger(m_db.get(), newestSample);
    });
    for (const std::optional<QString> &file : {aside, m_processes->setAside(), m_events->setAside()}) {
        if (file)
            m_setAside.append(*file);
    }

    m_rewriteTimer = new QTimer(this);
    m_rewriteTimer->setSingleShot(true);
    m_rewriteTimer->setTimerType(Qt::CoarseTimer);
    connect(m_rewriteTimer, &QTimer::timeout, this, &HistoryStore::startRewrite);
    if (earlierLayout)
        startRewrite();

    // The newest time written before this run, by a clock that was believed:
    // kept by the last run, or else the newest stored row.
    m_launchWall = clock.now();
    m_launchMonotonic = clock.monotonicSeconds();
    for (const std::optional<qint64> &stamp : {m_processes->newestStamp(), m_events->newestStamp()}) {
        if (stamp)
            newest = std::max(newest.value_or(*stamp), *stamp);
    }
    m_anchor = m_events->fact(trustedTimeFact);
    m_lastRetentionDays = m_events->fact(retentionFact);
    m_retentionUnknown = m_events->fact(retentionUnknownFact).value_or(0) != 0;
    if (!m_anchor)
        m_anchor = newest;

    m_flushTimer = new QTimer(this);
    m_flushTimer->setTimerType(Qt::CoarseTimer);
    m_flushTimer->setInterval(flushSeconds * 1000);
    connect(m_flushTimer, &QTimer::timeout, this, &HistoryStore::flush);
    m_flushTimer->start();

    m_pruneTimer = new QTimer(this);
    m_pruneTimer->setTimerType(Qt::CoarseTimer);
    m_pruneTimer->setInterval(pruneSeconds * 1000);
    connect(m_pruneTimer, &QTimer::timeout, this, [this] { pruneToRetention(m_clock.now()); });
    m_pruneTimer->start();
}

HistoryStore::~HistoryStore()
{
    // A rewrite stops between two steps; what it copied stays.
    m_rewriteQueue.abandon();
    m_rewriteTimer->stop();
    m_flushTimer->stop();
    m_pruneTimer->stop();
    // What was gathered since the last write is not lost with the store.
    flush();
    m_queue.sync([this] {
        if (!m_rewritePending)
            writeUnwritten();
        m_db.reset();
    });
}

void HistoryStore::setLastError(const std::optional<QString> &error)
{
    if (m_lastError == error)
        return;
    m_lastError = error;
    Q_EMIT lastErrorChanged();
}

void HistoryStore::setPause(const std::optional<HistoryPause> &pause)
{
    if (m_pause == pause)
        return;
    m_pause = pause;
    Q_EMIT pauseChanged();
}

void HistoryStore::setRewriteBackoff(std::chrono::milliseconds first, std::chrono::milliseconds cap)
{
    m_firstRewriteDelay = first;
    m_rewriteDelayCap = cap;
    m_rewriteDelay = first;
}

void HistoryStore::startRewrite()
{
    m_rewriteTimer->stop();
    setPause(HistoryPause{HistoryPause::Reason::rewriting, {}, 0, 0, {}});
    QPointer<HistoryStore> self(this);
    m_rewriteQueue.async([self, path = m_url, stop = m_rewriteQueue.abandoned()] {
        const SampleRewrite::Outcome outcome = SampleRewrite::run(path, *stop);
        SerialQueue::postToMainThread([self, outcome] {
            if (self)
                self->rewriteEnded(outcome);
        });
    });
}

void HistoryStore::rewriteEnded(const SampleRewrite::Outcome &outcome)
{
    using Result = SampleRewrite::Outcome::Result;
    if (outcome.result == Result::stopped)
        return;
    if (outcome.result == Result::finished) {
        qCInfo(lcHistory) << "stored samples rewritten in the compact layout:" << outcome.rowsCopied << "rows"
                          << (outcome.vacuumed ? "" : "(not vacuumed: the disk is short of space)");
        m_rewriteDelay = m_firstRewriteDelay;
        setPause(std::nullopt);
        m_queue.async([this] {
            m_rewritePending = false;
            auto opened = openDatabase(m_url, schema());
            m_db = std::move(opened.db);
            m_metricIds.clear();
            if (m_db && !m_unwritten.isEmpty()) {
                writeUnwritten();
                return;
            }
            QPointer<HistoryStore> self(this);
            SerialQueue::postToMainThread([self, error = m_db ? std::optional<QString>() : std::optional(opened.error)] {
                if (self)
                    self->setLastError(error);
            });
        });
        m_stored.invalidate(unusedAfter);
        return;
    }
    // Tried again later, less often each time: a disk that stays full is not
    // filled again and again, and what was copied is kept meanwhile.
    const std::chrono::milliseconds delay = m_rewriteDelay;
    m_rewriteDelay = std::min(m_rewriteDelay * 2, m_rewriteDelayCap);
    const QString error = rewriteError(outcome);
    qCWarning(lcHistory).noquote() << "history is paused:" << error << "-" << outcome.rowsCopied << "rows rewritten,"
                                   << outcome.rowsLeft << "left; tried again in" << delay.count() / 1000 << "s";
    setPause(HistoryPause{outcome.result == Result::shortOfSpace ? HistoryPause::Reason::shortOfSpace
                                                                 : HistoryPause::Reason::failed,
                          m_clock.now().addMSecs(delay.count()), outcome.neededBytes, outcome.freeBytes,
                          outcome.error});
    m_rewriteTimer->start(delay);
}

void HistoryStore::record(const QString &metric, double value)
{
    if (!std::isfinite(value))
        return;
    Pending &pending = m_pending[metric];
    pending.sum += value;
    pending.count += 1;
}

void HistoryStore::flush()
{
    if (m_pending.isEmpty())
        return;
    const qint64 timestamp = Sqlite::seconds(m_clock.now());
    QHash<QString, Pending> taken;
    taken.swap(m_pending);
    m_queue.async([this, taken = std::move(taken), timestamp] {
        m_unwritten.reserve(m_unwritten.size() + taken.size());
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            m_unwritten.append(Row{it.key(), timestamp, it->sum / double(it->count)});
        if (++m_flushesSinceWrite >= flushesPerWrite)
            writeUnwritten();
    });
}

void HistoryStore::writeUnwritten()
{
    m_flushesSinceWrite = 0;
    if (!m_db && !m_rewritePending && !m_unwritten.isEmpty()) {
        // A file that was locked or on a full disk at launch is tried again at each write.
        m_db = m_reopen.attempt(true, [this](sqlite3 *db) -> std::optional<QString> {
            if (!SampleTable::needsMigration(db))
                return std::nullopt;
            // Opened apart from this queue once it is rewritten.
            m_rewritePending = true;
            QPointer<HistoryStore> self(this);
            SerialQueue::postToMainThread([self] {
                if (self)
                    self->startRewrite();
            });
            return QStringLiteral("the samples wait for their rewrite");
        });
        if (m_db)
            qCInfo(lcHistory) << "history is on again";
    }
    sqlite3 *db = m_db.get();
    if (!db) {
        // Kept for the next attempt, as after a failed write.
        if (m_unwritten.size() > unwrittenCap)
            m_unwritten.remove(0, m_unwritten.size() - unwrittenCap);
        return;
    }
    if (m_unwritten.isEmpty())
        return;

    // One transaction for the whole batch: either every row is written or,
    // on failure, none is and all are kept for the next attempt.
    const std::optional<QString> error = Sqlite::writeBatch(db, [&] {
        SampleTable::Writer insert(db, m_metricIds);
        for (const Row &row : std::as_const(m_unwritten)) {
            if (!insert.insert(row.key, row.timestamp, row.value))
                return false;
        }
        return true;
    });
    if (!error) {
        m_unwritten.clear();
    } else {
        // Ids of metrics added in the rolled-back transaction are gone with it.
        m_metricIds.clear();
        if (m_unwritten.size() > unwrittenCap)
            m_unwritten.remove(0, m_unwritten.size() - unwrittenCap);
        qCWarning(lcHistory) << "samples kept for the next write:" << *error;
    }
    QPointer<HistoryStore> self(this);
    SerialQueue::postToMainThread([self, error] {
        if (self)
            self->setLastError(error);
    });
}

sqlite3 *HistoryStore::readConnection()
{
    if (!m_unwritten.isEmpty())
        writeUnwritten();
    return m_db.get();
}

double HistoryStore::unwrittenSum(const QString &metric, qint64 from, qint64 to) const
{
    double sum = 0;
    for (const Row &row : m_unwritten) {
        if (row.key == metric && row.timestamp >= from && row.timestamp < to)
            sum += row.value;
    }
    return sum;
}

void HistoryStore::recordBatteryHealth(double healthPercent, qint64 cycleCount, std::optional<double> designCapacity,
                                       const QDateTime &now)
{
    const QString day = BatteryHealthDay::key(now);
    if (m_batteryHealthDay == day)
        return;
    if (!std::isfinite(healthPercent))
        return;
    m_batteryHealthDay = day;
    m_queue.async([this, day, healthPercent, cycleCount, designCapacity] {
        auto insert = Sqlite::prepare(m_db.get(), "INSERT OR REPLACE INTO battery_health_daily(day, health_percent, "
                                                  "cycle_count, design_capacity) VALUES (?, ?, ?, ?)");
        if (!insert)
            return;
        sqlite3_stmt *s = insert.get();
        Sqlite::bindText(s, 1, day);
        sqlite3_bind_double(s, 2, healthPercent);
        sqlite3_bind_int64(s, 3, cycleCount);
        if (designCapacity && std::isfinite(*designCapacity))
            sqlite3_bind_double(s, 4, *designCapacity);
        else
            sqlite3_bind_null(s, 4);
        sqlite3_step(s);
    });
    m_stored.invalidate(unusedAfter);
}

std::optional<int> HistoryStore::retentionDays() const
{
    // A value this version cannot read (a number written as text, a bare
    // number typed by hand, a switch) is the user's, not the default's.
    if (m_defaults.hasUnreadableValue(SettingsKey::historyRetentionDays))
        return std::nullopt;
    const QVariant stored = m_defaults.persistentValue(SettingsKey::historyRetentionDays);
    if (stored.isValid() && stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Double)
        return std::nullopt;
    const qint64 days = m_defaults.intValue(SettingsKey::historyRetentionDays);
    return days < 1 ? defaultRetentionDays : int(std::min<qint64>(days, INT_MAX));
}

std::optional<QDateTime> HistoryStore::trustedNow(const QDateTime &now) const
{
    const double elapsed = m_clock.monotonicSeconds() - m_launchMonotonic;
    const bool aheadAtLaunch = m_anchor && Sqlite::seconds(m_launchWall) > *m_anchor + aheadTolerance;
    if (aheadAtLaunch && elapsed < double(daySeconds)) {
        // Set right since the launch (time sync after boot): believed again.
        if (Sqlite::seconds(now) <= *m_anchor + qint64(elapsed) + aheadTolerance)
            return now;
        // Otherwise believed once it has kept time for a day.
        return std::nullopt;
    }
    // After a jump forward during the run, no further than the time that passed.
    const QDateTime kept = m_launchWall.addMSecs(qint64(elapsed * 1000.0));
    return m_clock.now() > kept ? std::min(now, kept) : now;
}

void HistoryStore::noteTrustedTime(const QDateTime &now)
{
    const double elapsed = m_clock.monotonicSeconds() - m_launchMonotonic;
    // Believed or not, this run has lasted `elapsed` since the last believed time.
    const std::optional<QDateTime> trusted = trustedNow(now);
    qint64 stamp = trusted ? Sqlite::seconds(*trusted) : m_anchor.value_or(0) + qint64(elapsed);
    if (m_anchor)
        stamp = std::max(stamp, *m_anchor);
    m_events->setFact(trustedTimeFact, stamp);
}

bool HistoryStore::retentionKnown(std::optional<int> days)
{
    // The user's own value, or one that keeps at least as much as the last prune did.
    const std::optional<qint64> lastDays = m_lastRetentionDays;
    const bool unknownBefore = m_retentionUnknown;
    bool known = days
        && (m_defaults.persistentValue(SettingsKey::historyRetentionDays).isValid()
            || (lastDays && *days >= *lastDays)
            || (m_defaults.fileState() == UserDefaults::FileState::read && !unknownBefore));
    if (days && !known && !m_anchor)
        known = true; // nothing stored that a prune could take
    if (!known) {
        // Remembered, so that settings saved again without the value do not make it known.
        m_retentionUnknown = true;
        m_events->setFact(retentionUnknownFact, 1);
        if (!std::exchange(m_saidUnknown, true))
            qCWarning(lcHistory) << "history is not pruned: the retention the user chose cannot be read and is"
                                    " unknown until it is set again";
    } else if (unknownBefore) {
        m_retentionUnknown = false;
        m_events->setFact(retentionUnknownFact, 0);
    }
    return known;
}

void HistoryStore::pruneToRetention(const QDateTime &now)
{
    const std::optional<int> days = retentionDays();
    const std::optional<QDateTime> trusted = trustedNow(now);
    noteTrustedTime(now);
    if (!trusted) {
        if (!std::exchange(m_saidUntrusted, true))
            qCWarning(lcHistory) << "history is not pruned: the clock is more than a day ahead of everything stored";
        return;
    }
    // Once the clock is believed, what a clock far ahead wrote is in the future: dropped.
    if (!std::exchange(m_futureChecked, true)) {
        const qint64 limit = std::max(Sqlite::seconds(now), m_anchor.value_or(0)) + aheadTolerance;
        m_processes->dropAfter(limit);
        m_events->dropAfter(limit);
        m_queue.async([this, limit] {
            if (auto statement = Sqlite::prepare(m_db.get(), "DELETE FROM samples\n"
                                                             "WHERE metric IN (SELECT id FROM metrics) AND ts > ?")) {
                sqlite3_bind_int64(statement.get(), 1, limit);
                sqlite3_step(statement.get());
            }
        });
        m_stored.invalidate(unusedAfter);
    }
    // Neither pruned by nor noted as the last retention: the default must never stand in for the user's value.
    if (!retentionKnown(days))
        return;
    m_lastRetentionDays = *days;
    m_events->setFact(retentionFact, *days);
    prune(*trusted, qint64(*days) * daySeconds);
    m_events->prune(*trusted, qint64(std::max(*days, eventRetentionFloorDays)) * daySeconds);
}

void HistoryStore::prune(const QDateTime &now, qint64 retentionSeconds)
{
    m_processes->prune(now, retentionSeconds);
    const qint64 cutoff = Sqlite::seconds(now) - retentionSeconds;
    m_queue.async([this, cutoff, retentionSeconds] {
        const std::string sql = std::string("DELETE FROM samples\n"
                                            "WHERE metric IN (SELECT id FROM metrics) AND ts < MIN(?, (")
            + newestSample + ") - ?)";
        if (auto statement = Sqlite::prepare(m_db.get(), sql.c_str())) {
            sqlite3_bind_int64(statement.get(), 1, cutoff);
            sqlite3_bind_int64(statement.get(), 2, retentionSeconds);
            sqlite3_step(statement.get());
        }
        // Names with no samples left go too (old ping targets' host names).
        Sqlite::exec(m_db.get(),
                     "DELETE FROM metrics WHERE NOT EXISTS (SELECT 1 FROM samples WHERE metric = metrics.id)");
        m_metricIds.clear();
        // The hourly prune also keeps the write-ahead log from growing without bound.
        Sqlite::exec(m_db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    });
}

void HistoryStore::compact()
{
    m_processes->compact();
    m_events->compact();
    m_queue.async([this] { Sqlite::exec(m_db.get(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"); });
}

void HistoryStore::deleteAll()
{
    m_processes->deleteAll();
    m_events->deleteAll(m_clock.now());
    m_speedTests->deleteAll();
    m_pending.clear();
    m_batteryHealthDay.reset();
    m_queue.async([this] {
        m_unwritten.clear();
        m_metricIds.clear();
        Sqlite::exec(m_db.get(), "DELETE FROM samples; DELETE FROM metrics; DELETE FROM battery_health_daily; VACUUM");
    });
    if (m_pause) {
        // The samples still wait for their rewrite: emptied where they are, after
        // the running step, so that the rewrite cannot bring them back.
        m_rewriteTimer->stop();
        QPointer<HistoryStore> self(this);
        m_rewriteQueue.async([self, path = m_url, stop = m_rewriteQueue.abandoned()] {
            SampleRewrite::Outcome outcome;
            outcome.result = SampleRewrite::Outcome::Result::failed;
            if (auto opened = openDatabase(path, schema()); opened.db) {
                Sqlite::exec(opened.db.get(), "DELETE FROM samples; DROP TABLE IF EXISTS samples_compact; "
                                              "DELETE FROM metrics; DELETE FROM battery_health_daily");
                outcome = SampleRewrite::run(opened.db.get(), path, *stop);
            }
            SerialQueue::postToMainThread([self, outcome] {
                if (self)
                    self->rewriteEnded(outcome);
            });
        });
    }
    m_stored.removeAll();
    m_summaries.removeAll();
}

quint64 HistoryStore::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    const quint64 own = info.exists() ? quint64(info.size()) : 0;
    return own + m_processes->fileSizeBytes() + m_events->fileSizeBytes() + m_speedTests->fileSizeBytes();
}

void HistoryStore::flushNow()
{
    noteTrustedTime(m_clock.now());
    flush();
    m_queue.sync([this] { writeUnwritten(); });
    m_processes->flushNow();
    m_events->flushNow(m_clock.now());
    m_speedTests->waitForWrites();
}

void HistoryStore::flushSoon(QObject *context, std::function<void()> done)
{
    noteTrustedTime(m_clock.now());
    flush();
    auto remaining = std::make_shared<int>(3);
    const QPointer<QObject> guard(context);
    const auto written = [remaining, guard, done = std::move(done)] {
        SerialQueue::postToMainThread([remaining, guard, done] {
            if (--*remaining == 0 && guard && done)
                done();
        });
    };
    m_queue.async([this, written] {
        writeUnwritten();
        written();
    });
    m_processes->flushSoon(written);
    m_events->flushSoon(m_clock.now(), written);
}

StoredSeriesCache<QList<Sample>>::Entry HistoryStore::storedSeries(const QString &metric, TimeRange range,
                                                                    int maxPoints)
{
    const QString key = metric + QLatin1Char('|') + rawValue(range) + QLatin1Char('|') + QString::number(maxPoints);
    const qint64 bucket = std::max<qint64>(span(range) / std::max(maxPoints, 1), 10);
    const double lifetime = std::max(double(bucket) / 8.0, 60.0);
    return m_stored.series(key, lifetime, 0, m_queue,
                           [this, metric, range, maxPoints] { return readSamplesOnQueue(metric, range, maxPoints); });
}

QList<Sample> HistoryStore::readSamples(const QString &metric, TimeRange range, int maxPoints)
{
    QList<Sample> samples;
    m_queue.sync([&] { samples = readSamplesOnQueue(metric, range, maxPoints); });
    return samples;
}

QList<Sample> HistoryStore::readSamplesOnQueue(const QString &metric, TimeRange range, int maxPoints)
{
    QList<Sample> samples;
    const qint64 spanSeconds = span(range);
    const qint64 now = Sqlite::seconds(m_clock.now());
    const qint64 bucket = std::max<qint64>(spanSeconds / std::max(maxPoints, 1), 10);
    // A chart shows the periods closed up to now, not those of the last write.
    auto statement = Sqlite::prepare(readConnection(), "SELECT (ts / ?) * ?, AVG(value) FROM samples\n"
                                                 "WHERE metric = (SELECT id FROM metrics WHERE name = ?)\n"
                                                 "AND ts >= ? AND ts <= ?\n"
                                                 "GROUP BY ts / ? ORDER BY 1");
    if (!statement)
        return samples;
    sqlite3_stmt *s = statement.get();
    sqlite3_bind_int64(s, 1, bucket);
    sqlite3_bind_int64(s, 2, bucket);
    Sqlite::bindText(s, 3, metric);
    sqlite3_bind_int64(s, 4, now - spanSeconds);
    sqlite3_bind_int64(s, 5, now);
    sqlite3_bind_int64(s, 6, bucket);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const qint64 start = sqlite3_column_int64(s, 0);
        samples.append(Sample{int(start), Sqlite::date(start), sqlite3_column_double(s, 1)});
    }
    return samples;
}

} // namespace Orlicat
