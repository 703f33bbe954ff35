#include "History/EventLogFile.h"

#include "Core/Clock.h"
#include "Core/Translations.h"
#include "History/DatabaseFiles.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <string>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcEvents)

namespace Orlicat {
namespace {

constexpr const char *columns =
    "id, pillar, level, started, ended, warning_s, critical_s, title, message, culprit, delivery, language";

QByteArray selectSQL(const char *tail, bool withSeen = false)
{
    return QByteArray("SELECT ") + columns + (withSeen ? ", seen" : "") + " FROM events " + tail;
}

QDateTime distantPast()
{
    return QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC); // 0001-01-01
}

QDateTime distantFuture()
{
    return QDateTime::fromSecsSinceEpoch(64092211200LL, Qt::UTC); // 4001-01-01
}

} // namespace

QString EventLogFile::fileURL()
{
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

const char *EventLogFile::schema()
{
    static const std::string script = std::string(Sqlite::pageSizePragma)
        + "PRAGMA journal_mode = WAL;\n"
          "PRAGMA synchronous = NORMAL;\n"
          "CREATE TABLE IF NOT EXISTS events (\n"
          "    id INTEGER PRIMARY KEY, pillar TEXT NOT NULL, level INTEGER NOT NULL,\n"
          "    started INTEGER NOT NULL, ended INTEGER, seen INTEGER NOT NULL,\n"
          "    warning_s REAL NOT NULL DEFAULT 0, critical_s REAL NOT NULL DEFAULT 0,\n"
          "    title TEXT NOT NULL DEFAULT '', message TEXT NOT NULL DEFAULT '',\n"
          "    culprit TEXT, delivery TEXT NOT NULL DEFAULT 'unknown', language TEXT\n"
          ");\n"
          "CREATE INDEX IF NOT EXISTS events_started ON events(started);\n"
          "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);\n"
        + StoreCheck::schema;
    return script.c_str();
}

EventLogFile::EventLogFile(const QString &url, const Clock &clock)
    : url(url)
    , clock(clock)
    , store(url, schema(), reopenInterval)
{
    store.setOnReopened([this] { reopened(); });
}

EventLogFile::Opened EventLogFile::open(const QDateTime &now)
{
    Opened found;
    const StoreFile::Opened opened = store.open();
    found.setAside = opened.setAside;
    if (!store.isOpen()) {
        qCWarning(lcEvents) << "event log kept in memory only:" << opened.error.value_or(QString());
        return found;
    }
    found.hasConnection = true;
    sqlite3 *handle = db();
    // After the rows of a file set aside came over: it keeps its own start.
    noteLogStart(now);

    if (auto open = Sqlite::prepare(handle, selectSQL("WHERE ended IS NULL ORDER BY seen", true))) {
        while (sqlite3_step(open.get()) == SQLITE_ROW) {
            if (auto interrupted = event(open.get())) {
                // A wall clock set back while it was open must not end it before it began.
                interrupted->endedAt =
                    std::max(Sqlite::date(sqlite3_column_int64(open.get(), 12)), interrupted->startedAt);
                found.interrupted.append(*interrupted);
            }
        }
    }
    Sqlite::exec(handle, "UPDATE events SET ended = MAX(seen, started) WHERE ended IS NULL");

    const QList<ProblemEvent> last = readNewest(1);
    found.lastFinished = last.isEmpty() ? std::nullopt : std::optional(last.first());
    // Each read may find the file damaged and set it aside: the rest is read from the new one.
    idBase = store.readInteger("SELECT COALESCE(MAX(id), 0) FROM events").value;
    found.idBase = idBase;
    found.newestStamp = store.readInteger(newestEvent).value;
    found.setAside = store.takeUnheardSetAside();
    found.hasConnection = store.isOpen();
    handle = db();
    if (auto facts = Sqlite::prepare(handle, "SELECT key, value FROM meta")) {
        while (sqlite3_step(facts.get()) == SQLITE_ROW)
            found.facts.insert(Sqlite::columnText(facts.get(), 0), sqlite3_column_int64(facts.get(), 1));
    }
    return found;
}

bool EventLogFile::reopenDatabase(bool now)
{
    // A file that could not be opened at launch is tried again during the run,
    // at most once a minute (and at every flush), never at each row.
    return store.reopen(now);
}

void EventLogFile::reopened()
{
    noteLogStart(clock.now());
    // Events an earlier run left open end where they were last seen.
    Sqlite::exec(db(), "UPDATE events SET ended = MAX(seen, started) WHERE ended IS NULL");
    // This run numbered its events without the file (provisionally, then
    // from 1): they go after the rows already there.
    if (!idBase) {
        idBase = Sqlite::singleInteger(db(), "SELECT COALESCE(MAX(id), 0) FROM events").value_or(0);
        idOffset = *idBase;
        QHash<qint64, std::pair<ProblemEvent, QDateTime>> renumbered;
        for (auto [event, seen] : std::as_const(unsaved)) {
            event.id = storedID(event.id);
            renumbered.insert(event.id, {event, seen});
        }
        unsaved = std::move(renumbered);
    }
    qCInfo(lcEvents) << "event log is on again";
    if (onReopened)
        onReopened();
}

qint64 EventLogFile::storedID(qint64 id) const
{
    if (id >= 0)
        return id + idOffset;
    return idBase ? *idBase - id : id;
}

void EventLogFile::noteLogStart(const QDateTime &now)
{
    if (auto since = Sqlite::prepare(db(), "INSERT OR IGNORE INTO meta(key, value)\n"
                                                 "VALUES ('since', COALESCE((SELECT MIN(started) FROM events), ?))")) {
        sqlite3_bind_int64(since.get(), 1, Sqlite::seconds(now));
        sqlite3_step(since.get());
    }
}

void EventLogFile::save(const QList<ProblemEvent> &events, const QDateTime &seen, bool reopenNow)
{
    // Kept, newest version per event, until a write takes them.
    for (ProblemEvent event : events) {
        // Provisional ids are stored after the ids the file held, once it is known.
        event.id = storedID(event.id);
        unsaved.insert(event.id, {event, seen});
    }
    if (reopenDatabase(reopenNow))
        writeUnsaved();
}

void EventLogFile::writeUnsaved()
{
    if (!store.isOpen() || unsaved.isEmpty())
        return;
    int failure = SQLITE_OK;
    const std::optional<QString> error = Sqlite::writeBatch(
        db(),
        [this] {
            for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
                if (!insertRow(it->first, it->second))
                    return false;
            }
            return true;
        },
        &failure);
    if (!error) {
        unsaved.clear();
        return;
    }
    // Damage SQLite found only now: the file goes aside as at the open, and the events go into a new one.
    if (store.mendDamage(failure) && store.isOpen())
        writeUnsaved();
}

std::optional<qint64> EventLogFile::readInteger(SqliteStatement statement)
{
    if (!statement)
        return std::nullopt;
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW && sqlite3_column_type(statement.get(), 0) != SQLITE_NULL)
        return sqlite3_column_int64(statement.get(), 0);
    store.mendAfterRead(statement, step);
    return std::nullopt;
}

void EventLogFile::bindRow(sqlite3_stmt *s, const ProblemEvent &event, const QDateTime &seen)
{
    sqlite3_bind_int64(s, 1, event.id); // stored ids already (see save)
    Sqlite::bindText(s, 2, rawValue(event.pillar));
    sqlite3_bind_int(s, 3, rawValue(event.level));
    sqlite3_bind_int64(s, 4, Sqlite::seconds(event.startedAt));
    if (event.endedAt)
        sqlite3_bind_int64(s, 5, Sqlite::seconds(*event.endedAt));
    else
        sqlite3_bind_null(s, 5);
    sqlite3_bind_int64(s, 6, Sqlite::seconds(seen));
    sqlite3_bind_double(s, 7, event.warningSeconds);
    sqlite3_bind_double(s, 8, event.criticalSeconds);
    Sqlite::bindText(s, 9, event.title);
    Sqlite::bindText(s, 10, event.message);
    Sqlite::bindOptionalText(s, 11, event.culprit);
    Sqlite::bindText(s, 12, rawValue(event.delivery));
    // The language the texts were written in, not the one in use at this write.
    Sqlite::bindText(s, 13, event.language.isEmpty() ? translationLanguage() : event.language);
}

bool EventLogFile::insertRow(const ProblemEvent &event, const QDateTime &seen)
{
    // An event saved before with the same start (an open one, each minute) is
    // changed in place: its row's page alone, not the index on its start,
    // goes into the log. A replace would delete and insert the index entry.
    if (auto update = Sqlite::prepare(db(), "UPDATE events SET pillar = ?2, level = ?3, ended = ?5, seen = ?6,\n"
                                            "    warning_s = ?7, critical_s = ?8, title = ?9, message = ?10,\n"
                                            "    culprit = ?11, delivery = ?12, language = ?13\n"
                                            "WHERE id = ?1 AND started = ?4")) {
        bindRow(update.get(), event, seen);
        if (sqlite3_step(update.get()) != SQLITE_DONE) {
            qCWarning(lcEvents) << "event not saved, kept for the next write:" << Sqlite::errorMessage(db());
            return false;
        }
        if (sqlite3_changes(db()) > 0)
            return true;
    }
    auto statement = Sqlite::prepare(db(),
                                     "INSERT OR REPLACE INTO events(id, pillar, level, started, ended, seen, warning_s, "
                                     "critical_s,\n"
                                     "                              title, message, culprit, delivery, language)\n"
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!statement) {
        qCWarning(lcEvents) << "event not saved:" << Sqlite::errorMessage(db());
        return false;
    }
    sqlite3_stmt *s = statement.get();
    bindRow(s, event, seen);
    if (sqlite3_step(s) == SQLITE_DONE)
        return true;
    qCWarning(lcEvents) << "event not saved, kept for the next write:" << Sqlite::errorMessage(db());
    return false;
}

void EventLogFile::prune(qint64 requested, qint64 retentionSeconds)
{
    const auto lastSeen = [](const std::pair<ProblemEvent, QDateTime> &waiting) {
        return Sqlite::seconds(waiting.first.endedAt.value_or(waiting.second));
    };
    const StoreFile::IntegerRead stored = store.readInteger(newestEvent);
    // Nothing is pruned by a newest time unknown: the next prune reads it again.
    if (stored.failed)
        return;
    std::optional<qint64> newest = stored.value;
    for (const auto &waiting : std::as_const(unsaved))
        newest = std::max(newest.value_or(lastSeen(waiting)), lastSeen(waiting));
    if (!newest)
        return;
    const qint64 seconds = std::min(requested, *newest - retentionSeconds);
    unsaved.removeIf([&](const auto &waiting) { return lastSeen(waiting.value()) < seconds; });
    // Damage the delete meets is mended; a failure that is no damage leaves the rows to the next prune.
    if (!store.change("DELETE FROM events WHERE COALESCE(ended, seen) < ?",
                      [&](sqlite3_stmt *statement) { sqlite3_bind_int64(statement, 1, seconds); }))
        return;
    // The hourly prune also keeps the write-ahead log from growing without bound.
    Sqlite::exec(db(), "PRAGMA wal_checkpoint(TRUNCATE)");
}

QList<ProblemEvent> EventLogFile::readEvents(const QDateTime &from, const QDateTime &to, std::optional<int> limit)
{
    QList<ProblemEvent> events;
    auto statement = Sqlite::prepare(
        db(), selectSQL("WHERE ended IS NOT NULL AND started >= ? AND started < ? ORDER BY started DESC, id DESC "
                              "LIMIT ?"));
    if (!statement)
        return events;
    sqlite3_bind_int64(statement.get(), 1, Sqlite::seconds(from));
    sqlite3_bind_int64(statement.get(), 2, Sqlite::seconds(to));
    sqlite3_bind_int64(statement.get(), 3, limit ? *limit : -1);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (auto event = EventLogFile::event(statement.get()))
            events.append(*event);
    }
    // Damage a read finds goes aside as a write's does.
    store.mendAfterRead(statement, step);
    return events;
}

QList<ProblemEvent> EventLogFile::readNewest(int limit)
{
    return readEvents(distantPast(), distantFuture(), limit);
}

std::optional<QString> EventLogFile::forEachEvent(const QString &url, const QDateTime &from, const QDateTime &to,
                                                const std::function<void(const ProblemEvent &)> &body)
{
    if (!QFileInfo::exists(url))
        return std::nullopt;
    Sqlite::ReadOnlyOpen opened = Sqlite::openReadOnly(url);
    if (!opened.db)
        return opened.error;
    const SqliteConnection db = std::move(opened.db);
    auto statement = Sqlite::prepare(db.get(), selectSQL("WHERE started >= ? AND started <= ? ORDER BY started, id"));
    if (!statement)
        return Sqlite::errorMessage(db.get());
    sqlite3_bind_int64(statement.get(), 1, Sqlite::seconds(from));
    sqlite3_bind_int64(statement.get(), 2, Sqlite::seconds(to));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (auto event = EventLogFile::event(statement.get()))
            body(*event);
    }
    if (step != SQLITE_DONE)
        return Sqlite::errorMessage(db.get());
    return std::nullopt;
}

std::optional<ProblemEvent> EventLogFile::event(sqlite3_stmt *row)
{
    const auto pillar = fromRaw<Pillar>(Sqlite::columnText(row, 1));
    const qint64 level = sqlite3_column_int64(row, 2);
    if (!pillar || (level != 1 && level != 2))
        return std::nullopt;
    ProblemEvent event;
    event.id = sqlite3_column_int64(row, 0);
    event.pillar = *pillar;
    event.level = level == 2 ? AlertLevel::critical : AlertLevel::warning;
    event.startedAt = Sqlite::date(sqlite3_column_int64(row, 3));
    if (sqlite3_column_type(row, 4) != SQLITE_NULL)
        event.endedAt = Sqlite::date(sqlite3_column_int64(row, 4));
    event.warningSeconds = sqlite3_column_double(row, 5);
    event.criticalSeconds = sqlite3_column_double(row, 6);
    event.title = Sqlite::columnText(row, 7);
    event.message = Sqlite::columnText(row, 8);
    event.culprit = Sqlite::columnOptionalText(row, 9);
    event.delivery = fromRaw<EventDelivery>(Sqlite::columnText(row, 10)).value_or(EventDelivery::unknown);
    event.language = Sqlite::columnText(row, 11);
    return event;
}

} // namespace Orlicat
