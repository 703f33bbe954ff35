#include "History/HistoryStore.h"

#include "Core/Clock.h"
#include "Core/FileAside.h"
#include "Core/PrivateFiles.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/BatteryHealthDay.h"
#include "History/JournalCheck.h"
#include "History/SampleRewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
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

// Samples a run gathered while history was paused and kept at its quit.
constexpr const char *waitingTable =
    "CREATE TABLE IF NOT EXISTS samples_waiting (metric TEXT NOT NULL, ts INTEGER NOT NULL, value REAL NOT NULL)";

// A clock this far ahead of everything stored is not believed at launch.
constexpr qint64 aheadTolerance = HistoryStore::daySeconds;

} // namespace

QString HistoryStore::directory()
{
    static const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orlicat");
    return folder;
}

int HistoryStore::flushesPerWriteFor(const QByteArray &writeSeconds)
{
    bool ok = false;
    const int seconds = writeSeconds.toInt(&ok);
    if (!ok || seconds <= 0)
        return flushesPerWrite;
    return (seconds + flushSeconds - 1) / flushSeconds;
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
        // Another database's log (or one older than a restored backup) is not replayed into this one.
        if (attempt == 0) {
            if (const std::optional<QString> foreign = JournalCheck::foreignJournal(path, schema)) {
                const std::optional<QString> aside = setJournalAside(path);
                if (!aside)
                    return {{}, QStringLiteral("a journal that is not the database's (%1) cannot be set aside").arg(*foreign), {}};
                qCWarning(lcHistory).noquote() << "a journal that is not the database's was set aside as" << *aside
                                               << "-" << *foreign;
                setAside = aside;
            }
        }
        sqlite3 *raw = nullptr;
        int result = sqlite3_open(file.c_str(), &raw);
        Sqlite::distrustSchema(raw);
        // Another process holding the file a moment must not turn history off.
        if (result == SQLITE_OK) {
            sqlite3_busy_timeout(raw, busyTimeoutMs);
            Sqlite::noteCheckpointFailures(raw);
        }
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

std::optional<QString> HistoryStore::setJournalAside(const QString &path)
{
    const QString journal = path + QStringLiteral("-wal");
    const QString aside = unusedAsidePath(journal, QDateTime::currentDateTimeUtc());
    if (!QFile::rename(journal, aside))
        return std::nullopt;
    // Its index goes with it under the same date (SQLite rebuilds one for the database).
    if (QFileInfo::exists(path + QStringLiteral("-shm")))
        QFile::rename(path + QStringLiteral("-shm"), path + QStringLiteral("-shm") + aside.mid(journal.size()));
    return aside;
}

std::optional<QString> HistoryStore::setAsideIfDamaged(SqliteConnection &db, const QString &path, int failure)
{
    if (!db || !Sqlite::isDamage(failure) || Sqlite::passesQuickCheck(db.get()))
        return std::nullopt;
    // Moved before the close, which would otherwise take the journals.
    const std::optional<QString> aside = setDatabaseAside(path);
    db.reset();
    if (aside)
        qCWarning(lcHistory).noquote() << "a database found damaged was set aside as" << *aside;
    else
        qCWarning(lcHistory).noquote() << "a database found damaged cannot be set aside:" << path;
    return aside;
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
    // Set before any write: called on the stores' queues.
    const auto announce = [self = QPointer<HistoryStore>(this)](const QString &file) {
        SerialQueue::postToMainThread([self, file] {
            if (self)
                self->addSetAside(file);
        });
    };
    m_events->setOnSetAside(announce);
    m_processes->setOnSetAside(announce);

    // Each store opens on its own queue, as its first item: nothing here waits for a file.
    connect(m_events.get(), &EventStore::ready, this, &HistoryStore::eventsOpened);
    m_processes->whenOpen(this, [this](const ProcessHistory::Opened &found) {
        if (found.setAside)
            addSetAside(*found.setAside);
        noteNewest(found.newestStamp);
        partReady();
    });
    m_queue.async(
        this, [this] { return openOnQueue(); }, [this](const Opened &found) { opened(found); });

    m_rewriteTimer = new QTimer(this);
    m_rewriteTimer->setSingleShot(true);
    m_rewriteTimer->setTimerType(Qt::CoarseTimer);
    connect(m_rewriteTimer, &QTimer::timeout, this, &HistoryStore::startRewrite);

    m_launchWall = clock.now();
    m_launchMonotonic = clock.monotonicSeconds();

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

HistoryStore::Opened HistoryStore::openOnQueue()
{
    Opened found;
    auto opened = openDatabase(m_url, schema());
    found.setAside = opened.setAside;
    m_db = std::move(opened.db);
    if (!m_db) {
        found.error = opened.error;
        qCWarning(lcHistory) << "history is off:" << opened.error;
        return found;
    }
    found.earlierLayout = SampleTable::needsMigration(m_db.get());
    if (found.earlierLayout) {
        found.newest = SampleTable::newestInEarlierLayout(m_db.get());
        if (const auto rows = SampleTable::migrationRows(m_db.get()))
            found.rewriteRows = std::pair{rows->second, rows->first};
        // Rewritten apart from this queue: its writes and reads never wait for it.
        m_db.reset();
        m_rewritePending = true;
        return found;
    }
    adoptWaitingRows();
    found.newest = Sqlite::singleInteger(m_db.get(), newestSample);
    return found;
}

void HistoryStore::opened(const Opened &found)
{
    if (found.setAside)
        addSetAside(*found.setAside);
    if (found.error)
        setLastError(found.error);
    noteNewest(found.newest);
    m_rewriteRows = found.rewriteRows;
    if (found.earlierLayout)
        startRewrite();
    partReady();
}

void HistoryStore::eventsOpened(const EventStore::Opened &opened)
{
    if (opened.setAside)
        addSetAside(*opened.setAside);
    m_facts = opened.facts;
    noteNewest(opened.newestStamp);
    partReady();
}

void HistoryStore::noteNewest(std::optional<qint64> stamp)
{
    if (stamp)
        m_newestStored = std::max(m_newestStored.value_or(*stamp), *stamp);
}

void HistoryStore::partReady()
{
    if (--m_partsLeft > 0)
        return;
    // The newest time written before this run, by a clock that was believed:
    // kept by the last run, or else the newest stored row.
    const auto fact = [this](const QString &key) {
        const auto it = m_facts.constFind(key);
        return it == m_facts.cend() ? std::nullopt : std::optional(*it);
    };
    m_anchor = fact(trustedTimeFact);
    if (!m_anchor)
        m_anchor = m_newestStored;
    m_lastRetentionDays = fact(retentionFact);
    m_retentionUnknown = fact(retentionUnknownFact).value_or(0) != 0;
    m_ready = true;
    Q_EMIT ready();
    // The prune notes the trusted time too.
    const bool trustedTimeDue = std::exchange(m_trustedTimeDue, false);
    if (std::exchange(m_pruneDue, false))
        pruneToRetention(m_clock.now());
    else if (trustedTimeDue)
        noteTrustedTime(m_clock.now());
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
    // The last write waits a moment at most; a folder that does not answer keeps it, not the program.
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    m_queue.async([this, written] {
        if (m_rewritePending)
            keepWaitingRows();
        else
            writeUnwritten();
        m_db.reset();
        written->set_value();
    });
    if (m_stalled || done.wait_for(closeWait) != std::future_status::ready) {
        qCWarning(lcHistory) << "history's last write did not end; left behind";
        m_queue.abandon();
    }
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
            if (m_db)
                adoptWaitingRows();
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
    // A run that could not read the file counted nothing: the last count stands.
    if (outcome.counted)
        m_rewriteRows = std::pair{outcome.rowsCopied, outcome.rowsLeft};
    const QString rows = m_rewriteRows ? QStringLiteral("%1 rows rewritten, %2 left%3")
                                             .arg(m_rewriteRows->first)
                                             .arg(m_rewriteRows->second)
                                             .arg(outcome.counted ? QString() : QStringLiteral(" when last counted"))
                                       : QStringLiteral("rows not counted");
    qCWarning(lcHistory).noquote() << "history is paused:" << error << "-" << rows << "; tried again in"
                                   << delay.count() / 1000 << "s";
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
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            m_unwritten.append(Row{it.key(), timestamp, it->sum / double(it->count)});
        if (++m_flushesSinceWrite >= m_flushesPerWrite)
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
        if (m_db) {
            qCInfo(lcHistory) << "history is on again";
            adoptWaitingRows();
        }
    }
    if (!m_db || m_unwritten.isEmpty()) {
        // Kept for the next attempt, as after a failed write.
        capUnwritten();
        return;
    }

    // One transaction for the whole batch: either every row is written or,
    // on failure, none is and all are kept for the next attempt.
    int failure = SQLITE_OK;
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
    QPointer<HistoryStore> self(this);
    SerialQueue::postToMainThread([self, error] {
        if (self)
            self->setLastError(error);
    });
}

std::optional<QString> HistoryStore::mendDamage(int failure)
{
    const std::optional<QString> aside = setAsideIfDamaged(m_db, m_url, failure);
    if (!aside)
        return std::nullopt;
    auto opened = openDatabase(m_url, schema());
    m_db = std::move(opened.db);
    m_metricIds.clear();
    QPointer<HistoryStore> self(this);
    SerialQueue::postToMainThread([self, file = *aside] {
        if (self)
            self->addSetAside(file);
    });
    return m_db ? QString() : opened.error;
}

std::optional<QString> HistoryStore::writeRows(int *failure)
{
    sqlite3 *db = m_db.get();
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

void HistoryStore::capUnwritten()
{
    const qsizetype over = m_unwritten.size() - unwrittenCap;
    if (over <= 0)
        return;
    m_unwritten.remove(0, over);
    qCWarning(lcHistory) << over << "of the oldest samples waiting were dropped: no more than" << unwrittenCap
                         << "are kept in memory";
    QPointer<HistoryStore> self(this);
    SerialQueue::postToMainThread([self, over] {
        if (!self)
            return;
        self->m_notes.droppedSamples += over;
        Q_EMIT self->notesChanged();
    });
}

void HistoryStore::keepWaitingRows()
{
    if (m_unwritten.isEmpty())
        return;
    // The rewrite never touches this table; the next run that has the file in
    // the compact layout moves its rows among the samples. The file was
    // opened and checked at the launch and may be in the rewrite's hands
    // now: opened plainly, without the open's checks.
    sqlite3 *raw = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(m_url).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteConnection connection(raw);
    Sqlite::distrustSchema(raw);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    const DatabaseOpen opened{{}, result == SQLITE_OK ? QString() : Sqlite::errorMessage(raw), {}};
    sqlite3 *db = result == SQLITE_OK ? raw : nullptr;
    const std::optional<QString> error = db ? Sqlite::writeBatch(db, [&] {
        if (!Sqlite::exec(db, waitingTable))
            return false;
        auto insert = Sqlite::prepare(db, "INSERT INTO samples_waiting(metric, ts, value) VALUES (?, ?, ?)");
        if (!insert)
            return false;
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
    m_unwritten.clear();
}

void HistoryStore::adoptWaitingRows()
{
    sqlite3 *db = m_db.get();
    if (Sqlite::singleInteger(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'samples_waiting'")
            .value_or(0)
        == 0)
        return;
    // All of them or none, and the table goes with the last: never copied twice.
    const std::optional<QString> error = Sqlite::writeBatch(db, [db] {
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

void HistoryStore::noteSyncFailure()
{
    if (!m_db || !Sqlite::takeCheckpointFailure(m_db.get()))
        return;
    QPointer<HistoryStore> self(this);
    SerialQueue::postToMainThread([self] {
        if (!self || std::exchange(self->m_notes.syncFailed, true))
            return;
        qCWarning(lcHistory) << "SQLite could not sync history.sqlite to the disk: what was written last may be lost "
                                "if the computer stops now";
        Q_EMIT self->notesChanged();
    });
}

void HistoryStore::setNotes(const HistoryNotes &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    Q_EMIT notesChanged();
}

void HistoryStore::addSetAside(const QString &file)
{
    m_setAside.append(file);
    Q_EMIT lastErrorChanged();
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
    // Until the stored anchor is known, the time kept is not: it is written once it is.
    if (!m_ready) {
        m_trustedTimeDue = true;
        return;
    }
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
    // What it may delete depends on the stored facts: it runs once they are read.
    if (!m_ready) {
        m_pruneDue = true;
        return;
    }
    std::optional<int> days = retentionDays();
    // A choice gone from readable settings (an older copy restored, a hand
    // edit) is not the default's: the retention last applied holds until the
    // user chooses again.
    HistoryNotes notes = m_notes;
    notes.keptRetentionDays.reset();
    // The retention the last prune applied, kept in memory since the launch read it.
    const std::optional<qint64> lastDays = m_lastRetentionDays;
    if (days && lastDays && *lastDays >= 1 && m_defaults.fileState() == UserDefaults::FileState::read
        && !m_defaults.persistentValue(SettingsKey::historyRetentionDays).isValid()) {
        days = int(std::min<qint64>(*lastDays, INT_MAX));
        notes.keptRetentionDays = days;
    }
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
    const bool known = retentionKnown(days);
    notes.noSettingsRead = !known && m_defaults.fileState() != UserDefaults::FileState::read;
    setNotes(notes);
    if (!known)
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
            if (sqlite3_step(statement.get()) != SQLITE_DONE) {
                const int failure = sqlite3_extended_errcode(m_db.get());
                statement.reset();
                if (mendDamage(failure))
                    return; // a new file: nothing to prune
            }
        }
        // Names with no samples left go too (old ping targets' host names).
        Sqlite::exec(m_db.get(),
                     "DELETE FROM metrics WHERE NOT EXISTS (SELECT 1 FROM samples WHERE metric = metrics.id)");
        m_metricIds.clear();
        // The hourly prune also keeps the write-ahead log from growing without bound.
        Sqlite::checkpoint(m_db.get());
        noteSyncFailure();
    });
}

void HistoryStore::compact()
{
    m_processes->compact();
    m_events->compact();
    m_queue.async([this] {
        Sqlite::exec(m_db.get(), "VACUUM");
        Sqlite::checkpoint(m_db.get());
        noteSyncFailure();
    });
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
        Sqlite::exec(m_db.get(), "DELETE FROM samples; DELETE FROM metrics; DELETE FROM battery_health_daily; "
                                 "DROP TABLE IF EXISTS samples_waiting; VACUUM");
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
                                              "DROP TABLE IF EXISTS samples_waiting; "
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

bool HistoryStore::writtenBy(std::future<void> &written, std::chrono::steady_clock::time_point deadline)
{
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        written.wait();
        return true;
    }
    return written.wait_until(deadline) == std::future_status::ready;
}

bool HistoryStore::flushNow(std::chrono::steady_clock::time_point deadline)
{
    noteTrustedTime(m_clock.now());
    flush();
    // Every store's write is queued before any is awaited: they run side by side.
    auto own = std::make_shared<std::promise<void>>();
    auto processes = std::make_shared<std::promise<void>>();
    std::future<void> ownWritten = own->get_future();
    std::future<void> processesWritten = processes->get_future();
    m_queue.async([this, own] {
        writeUnwritten();
        own->set_value();
    });
    m_processes->flushSoon([processes] { processes->set_value(); });
    bool written = m_events->flushNow(m_clock.now(), deadline);
    if (!writtenBy(ownWritten, deadline)) {
        m_stalled = true;
        written = false;
    }
    written = writtenBy(processesWritten, deadline) && written;
    if (!written) {
        qCWarning(lcHistory) << "history's last writes did not end in time; left behind";
        return false;
    }
    // No deadline given (the far future) waits as the store's own writes do.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return m_speedTests->waitForWrites(std::clamp(left, std::chrono::milliseconds(0), SpeedTestStore::writeWait));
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
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const qint64 start = sqlite3_column_int64(s, 0);
        samples.append(Sample{int(start), Sqlite::date(start), sqlite3_column_double(s, 1)});
    }
    if (step != SQLITE_DONE) {
        const int failure = sqlite3_extended_errcode(m_db.get());
        statement.reset();
        mendDamage(failure);
    }
    return samples;
}

} // namespace Orlicat
