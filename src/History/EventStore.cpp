#include "History/EventStore.h"

#include "Alerts/PillarStatus.h"
#include "Core/Clock.h"
#include "Core/Translations.h"
#include "History/DatabaseFiles.h"
#include "History/HistoryStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <future>
#include <limits>
#include <string>
#include <utility>

Q_LOGGING_CATEGORY(lcEvents, "com.ketterby.Orlicat.events")

namespace Orlicat {
namespace {

constexpr const char *columns =
    "id, pillar, level, started, ended, warning_s, critical_s, title, message, culprit, delivery, language";

QByteArray selectSQL(const char *tail, bool withSeen = false)
{
    return QByteArray("SELECT ") + columns + (withSeen ? ", seen" : "") + " FROM events " + tail;
}

// The newest time an event was stored at: its end, or its last save while open.
constexpr const char *newestEvent = "SELECT MAX(COALESCE(ended, seen)) FROM events";

QDateTime distantPast()
{
    return QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC); // 0001-01-01
}

QDateTime distantFuture()
{
    return QDateTime::fromSecsSinceEpoch(64092211200LL, Qt::UTC); // 4001-01-01
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

QString EventStore::fileURL()
{
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

const char *EventStore::schema()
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
          "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    return script.c_str();
}

EventStore::EventStore(const QString &url, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_url(url)
    , m_queue(QStringLiteral("me.orlicat.events"))
    , m_loads(clock)
    , m_stored(QList<ProblemEvent>{}, m_loads, clock)
    , m_reopen(url, schema(), reopenInterval)
{
    // The queue's first item: everything the store queues later finds the file open.
    m_queue.async(
        this, [this, now = clock.now()] { return openDatabase(now); },
        [this](Opened opened) { becomeReady(std::move(opened)); });
}

EventStore::~EventStore()
{
    // The last write waits a moment at most; a folder that does not answer keeps it, not the program.
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    m_queue.async([this, written] {
        writeUnsaved();
        m_db.reset();
        written->set_value();
    });
    if (m_stalled || done.wait_for(closeWait) != std::future_status::ready) {
        qCWarning(lcEvents) << "the event log's last write did not end; left behind";
        m_queue.abandon();
    }
}

EventStore::Opened EventStore::openDatabase(const QDateTime &now)
{
    Opened found;
    auto opened = DatabaseFiles::openDatabase(m_url, schema());
    found.setAside = opened.setAside;
    if (!opened.db) {
        qCWarning(lcEvents) << "event log kept in memory only:" << opened.error;
        return found;
    }
    m_db = std::move(opened.db);
    found.hasConnection = true;
    sqlite3 *db = m_db.get();
    noteLogStart(now);

    if (auto open = Sqlite::prepare(db, selectSQL("WHERE ended IS NULL ORDER BY seen", true))) {
        while (sqlite3_step(open.get()) == SQLITE_ROW) {
            if (auto interrupted = event(open.get())) {
                // A wall clock set back while it was open must not end it before it began.
                interrupted->endedAt =
                    std::max(Sqlite::date(sqlite3_column_int64(open.get(), 12)), interrupted->startedAt);
                found.interrupted.append(*interrupted);
            }
        }
    }
    Sqlite::exec(db, "UPDATE events SET ended = MAX(seen, started) WHERE ended IS NULL");

    const QList<ProblemEvent> last = readEventsOnQueue(distantPast(), distantFuture(), 1);
    found.lastFinished = last.isEmpty() ? std::nullopt : std::optional(last.first());
    m_idBase = Sqlite::singleInteger(db, "SELECT COALESCE(MAX(id), 0) FROM events");
    found.idBase = m_idBase;
    found.newestStamp = Sqlite::singleInteger(db, newestEvent);
    if (auto facts = Sqlite::prepare(db, "SELECT key, value FROM meta")) {
        while (sqlite3_step(facts.get()) == SQLITE_ROW)
            found.facts.insert(Sqlite::columnText(facts.get(), 0), sqlite3_column_int64(facts.get(), 1));
    }
    return found;
}

void EventStore::becomeReady(Opened opened)
{
    m_ready = true;
    m_hasConnection = opened.hasConnection;
    m_setAside = opened.setAside;
    for (const ProblemEvent &interrupted : std::as_const(opened.interrupted)) {
        // A problem this run noted meanwhile is its own event.
        if (!m_open.contains(interrupted.pillar))
            m_interrupted.insert(interrupted.pillar, interrupted);
    }
    if (!m_lastFinished)
        m_lastFinished = opened.lastFinished;
    // Without a file, numbered from 1: a file opened later stores them after its own rows.
    adoptIdBase(opened.idBase.value_or(0));
    Q_EMIT ready(opened);
    if (m_onChange)
        m_onChange();
}

qint64 EventStore::takeID()
{
    if (m_nextID)
        return (*m_nextID)++;
    return -(++m_provisionalIDs);
}

void EventStore::adoptIdBase(qint64 base)
{
    if (m_nextID)
        return;
    // The queue stores provisional ids the same way (storedID), before and after this.
    const auto renumber = [base](ProblemEvent &event) {
        if (event.id < 0)
            event.id = base - event.id;
    };
    for (Open &open : m_open)
        renumber(open.event);
    if (m_lastFinished)
        renumber(*m_lastFinished);
    m_nextID = base + m_provisionalIDs + 1;
    m_stored.invalidate(unusedAfter);
    publish();
}

qint64 EventStore::storedID(qint64 id) const
{
    if (id >= 0)
        return id + m_idOffset;
    return m_idBase ? *m_idBase - id : id;
}

void EventStore::noteLogStart(const QDateTime &now)
{
    if (auto since = Sqlite::prepare(m_db.get(), "INSERT OR IGNORE INTO meta(key, value)\n"
                                                 "VALUES ('since', COALESCE((SELECT MIN(started) FROM events), ?))")) {
        sqlite3_bind_int64(since.get(), 1, Sqlite::seconds(now));
        sqlite3_step(since.get());
    }
}

bool EventStore::reopenDatabase(bool now)
{
    if (m_db)
        return true;
    // A file that could not be opened at launch is tried again during the run,
    // at most once a minute (and at every flush), never at each row.
    m_db = m_reopen.attempt(now);
    if (!m_db)
        return false;
    noteLogStart(m_clock.now());
    // Events an earlier run left open end where they were last seen.
    Sqlite::exec(m_db.get(), "UPDATE events SET ended = MAX(seen, started) WHERE ended IS NULL");
    // This run numbered its events without the file (provisionally, then
    // from 1): they go after the rows already there.
    if (!m_idBase) {
        m_idBase = Sqlite::singleInteger(m_db.get(), "SELECT COALESCE(MAX(id), 0) FROM events").value_or(0);
        m_idOffset = *m_idBase;
        QHash<qint64, std::pair<ProblemEvent, QDateTime>> unsaved;
        for (auto [event, seen] : std::as_const(m_unsaved)) {
            event.id = storedID(event.id);
            unsaved.insert(event.id, {event, seen});
        }
        m_unsaved = std::move(unsaved);
    }
    qCInfo(lcEvents) << "event log is on again";
    QPointer<EventStore> self(this);
    SerialQueue::postToMainThread([self] {
        if (self)
            self->m_hasConnection = true;
    });
    return true;
}

std::optional<ProblemEvent> EventStore::event(sqlite3_stmt *row)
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

void EventStore::applyTickRule(Open &open, double uptime)
{
    const double gap = uptime - open.lastTick;
    if (gap <= 0)
        return;
    if (gap <= countedGap) {
        if (open.level == AlertLevel::critical)
            open.event.criticalSeconds += gap;
        else
            open.event.warningSeconds += gap;
    }
    open.lastTick = uptime;
}

void EventStore::raiseLevel(ProblemEvent &event, const PillarStatus &status)
{
    if (event.level >= status.level)
        return;
    event.level = status.level;
    event.title = status.title;
    event.message = status.message;
    event.language = translationLanguage();
    if (status.culprit)
        event.culprit = status.culprit->name;
}

void EventStore::note(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &at)
{
    const Pillar pillar = status.pillar;
    switch (phase.kind) {
    case ProblemPhase::Kind::began: {
        if (m_open.contains(pillar)) {
            update(status, at);
            return;
        }
        const QDateTime start = phase.since.isValid() ? std::min(phase.since, at) : at;
        const std::optional<ProblemEvent> candidate = m_interrupted.contains(pillar)
            ? std::optional(m_interrupted.take(pillar))
            : std::nullopt;
        if (candidate && candidate->endedAt) {
            const double sinceEnd = secondsBetween(*candidate->endedAt, start);
            if (sinceEnd >= 0 && sinceEnd <= continuationWindow) {
                reopen(*candidate, status, start, at);
                publish();
                return;
            }
        }
        ProblemEvent event;
        event.id = takeID();
        event.pillar = pillar;
        event.level = status.level;
        event.title = status.title;
        event.message = status.message;
        event.language = translationLanguage();
        if (status.culprit)
            event.culprit = status.culprit->name;
        event.startedAt = start;
        const double already = secondsBetween(start, at);
        if (already > 0) {
            if (status.level == AlertLevel::critical)
                event.criticalSeconds = already;
            else
                event.warningSeconds = already;
        }
        if (phase.inCooldown)
            event.delivery = EventDelivery::cooldown;
        const double uptime = m_clock.monotonicSeconds();
        m_open.insert(pillar, Open{event, status.level, uptime, uptime, true});
        publish();
        return;
    }
    case ProblemPhase::Kind::worsened:
    case ProblemPhase::Kind::eased:
        update(status, at);
        publish();
        return;
    case ProblemPhase::Kind::ended: {
        if (!m_open.contains(pillar))
            return;
        Open open = m_open.take(pillar);
        applyTickRule(open, m_clock.monotonicSeconds());
        // A wall clock set back since the start must not end it before it began.
        open.event.endedAt = std::max(at, open.event.startedAt);
        write(open.event, at);
        m_stored.invalidate(unusedAfter);
        if (!m_lastFinished || m_lastFinished->id == open.event.id
            || m_lastFinished->startedAt <= open.event.startedAt)
            m_lastFinished = open.event;
        publish();
        return;
    }
    }
}

void EventStore::update(const PillarStatus &status, const QDateTime &at)
{
    auto it = m_open.find(status.pillar);
    if (it == m_open.end())
        return;
    applyTickRule(*it, m_clock.monotonicSeconds());
    it->level = status.level;
    raiseLevel(it->event, status);
    it->isDirty = true;
}

void EventStore::reopen(ProblemEvent event, const PillarStatus &status, const QDateTime &since, const QDateTime &at)
{
    event.endedAt.reset();
    raiseLevel(event, status);
    const double already = secondsBetween(since, at);
    if (already > 0) {
        if (status.level == AlertLevel::critical)
            event.criticalSeconds += already;
        else
            event.warningSeconds += already;
    }
    const double uptime = m_clock.monotonicSeconds();
    m_open.insert(status.pillar, Open{event, status.level, uptime, uptime, false});
    write(event, at);
    m_stored.invalidate(unusedAfter);
    if (m_lastFinished && m_lastFinished->id == event.id)
        m_lastFinished.reset();
}

void EventStore::noteDelivery(EventDelivery incoming, Pillar pillar)
{
    auto it = m_open.find(pillar);
    if (it == m_open.end())
        return;
    using D = EventDelivery;
    const D current = it->event.delivery;
    D next = incoming;
    if (incoming == D::notAllowed || incoming == D::unavailable)
        next = incoming;
    else if (current == D::delivered || current == D::deliveredLater)
        next = current;
    else if (incoming == D::delivered && (current == D::snoozed || current == D::quietHours || current == D::focus))
        next = D::deliveredLater;
    else if (incoming == D::unknown)
        next = current;
    if (next == current)
        return;
    it->event.delivery = next;
    it->isDirty = true;
    publish();
}

void EventStore::advance(const QDateTime &now)
{
    if (m_open.isEmpty())
        return;
    const double uptime = m_clock.monotonicSeconds();
    bool anyDue = false;
    for (Open &open : m_open) {
        applyTickRule(open, uptime);
        anyDue = anyDue || open.isDirty || uptime - open.lastSaved >= saveInterval;
    }
    if (!anyDue)
        return;
    // Every commit dirties pages of the log and its index: when one open event
    // is due, the others go in the same transaction, and their saves keep step.
    QList<ProblemEvent> due;
    due.reserve(m_open.size());
    for (Open &open : m_open) {
        open.isDirty = false;
        open.lastSaved = uptime;
        due.append(open.event);
    }
    m_queue.async([this, due, now] { save(due, now, false); });
}

void EventStore::write(const ProblemEvent &event, const QDateTime &seen)
{
    m_queue.async([this, event, seen] { save({event}, seen, false); });
}

void EventStore::save(const QList<ProblemEvent> &events, const QDateTime &seen, bool reopenNow)
{
    // Kept, newest version per event, until a write takes them.
    for (ProblemEvent event : events) {
        // Provisional ids are stored after the ids the file held, once it is known.
        event.id = storedID(event.id);
        m_unsaved.insert(event.id, {event, seen});
    }
    if (reopenDatabase(reopenNow))
        writeUnsaved();
}

void EventStore::writeUnsaved()
{
    if (!m_db || m_unsaved.isEmpty())
        return;
    int failure = SQLITE_OK;
    const std::optional<QString> error = Sqlite::writeBatch(
        m_db.get(),
        [this] {
            for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it) {
                if (!insertRow(it->first, it->second))
                    return false;
            }
            return true;
        },
        &failure);
    if (!error) {
        m_unsaved.clear();
        return;
    }
    // Damage SQLite found only now: the file goes aside as at the open, and the events go into a new one.
    if (const std::optional<QString> aside = DatabaseFiles::setAsideIfDamaged(m_db, m_url, failure)) {
        if (m_onSetAside)
            m_onSetAside(*aside);
        if (reopenDatabase(true))
            writeUnsaved();
    }
}

qsizetype EventStore::unsavedCount()
{
    qsizetype count = 0;
    m_queue.sync([&] { count = m_unsaved.size(); });
    return count;
}

bool EventStore::insertRow(const ProblemEvent &event, const QDateTime &seen)
{
    auto statement = Sqlite::prepare(m_db.get(),
                                     "INSERT OR REPLACE INTO events(id, pillar, level, started, ended, seen, warning_s, "
                                     "critical_s,\n"
                                     "                              title, message, culprit, delivery, language)\n"
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!statement) {
        qCWarning(lcEvents) << "event not saved:" << Sqlite::errorMessage(m_db.get());
        return false;
    }
    sqlite3_stmt *s = statement.get();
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
    if (sqlite3_step(s) == SQLITE_DONE)
        return true;
    qCWarning(lcEvents) << "event not saved, kept for the next write:" << Sqlite::errorMessage(m_db.get());
    return false;
}

void EventStore::publish()
{
    QList<ProblemEvent> open;
    open.reserve(m_open.size());
    for (const Open &o : std::as_const(m_open))
        open.append(o.event);
    std::stable_sort(open.begin(), open.end(),
                     [](const ProblemEvent &a, const ProblemEvent &b) { return a.startedAt > b.startedAt; });
    bool differs = open.size() != m_ongoing.size();
    for (qsizetype i = 0; !differs && i < open.size(); ++i) {
        const ProblemEvent &a = open[i];
        const ProblemEvent &b = m_ongoing[i];
        differs = a.id != b.id || a.level != b.level || a.delivery != b.delivery || a.title != b.title;
    }
    if (differs) {
        m_ongoing = open;
        Q_EMIT ongoingChanged();
    }
    if (m_onChange)
        m_onChange();
}

QList<ProblemEvent> EventStore::ongoingSnapshot() const
{
    const double uptime = m_clock.monotonicSeconds();
    QList<ProblemEvent> events;
    for (Open open : m_open) {
        applyTickRule(open, uptime);
        events.append(open.event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ProblemEvent &a, const ProblemEvent &b) { return a.startedAt > b.startedAt; });
    return events;
}

bool EventStore::flushNow(const QDateTime &now, std::chrono::steady_clock::time_point deadline)
{
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    flushSoon(now, [written] { written->set_value(); });
    if (HistoryStore::writtenBy(done, deadline))
        return true;
    m_stalled = true;
    return false;
}

void EventStore::flushSoon(const QDateTime &now, std::function<void()> written)
{
    advance(now);
    m_queue.async([this, events = ongoingSnapshot(), now, written = std::move(written)] {
        save(events, now, true);
        written();
    });
}

EventStore::Recent EventStore::recent(int limit)
{
    const QString key = QStringLiteral("recent|") + QString::number(limit);
    auto entry = m_stored.series(key, cacheLifetime, 0, m_queue, [this, limit] {
        return readEventsOnQueue(distantPast(), distantFuture(), limit);
    });
    Recent result;
    result.events = m_ongoing;
    for (const ProblemEvent &event : entry->value()) {
        const bool isOngoing = std::any_of(m_ongoing.cbegin(), m_ongoing.cend(),
                                           [&](const ProblemEvent &o) { return o.id == event.id; });
        if (!isOngoing)
            result.events.append(event);
    }
    if (limit >= 0 && result.events.size() > limit)
        result.events.resize(limit);
    result.isLoaded = entry->isLoaded();
    result.entry = std::move(entry);
    return result;
}

QList<ProblemEvent> EventStore::readEvents(const QDateTime &from, const QDateTime &to, std::optional<int> limit)
{
    QList<ProblemEvent> events;
    m_queue.sync([&] { events = readEventsOnQueue(from, to, limit); });
    return events;
}

QList<ProblemEvent> EventStore::readEventsOnQueue(const QDateTime &from, const QDateTime &to, std::optional<int> limit)
{
    QList<ProblemEvent> events;
    auto statement = Sqlite::prepare(
        m_db.get(), selectSQL("WHERE ended IS NOT NULL AND started >= ? AND started < ? ORDER BY started DESC, id DESC "
                              "LIMIT ?"));
    if (!statement)
        return events;
    sqlite3_bind_int64(statement.get(), 1, Sqlite::seconds(from));
    sqlite3_bind_int64(statement.get(), 2, Sqlite::seconds(to));
    sqlite3_bind_int64(statement.get(), 3, limit ? *limit : -1);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        if (auto event = EventStore::event(statement.get()))
            events.append(*event);
    }
    return events;
}

std::optional<QString> EventStore::forEachEvent(const QDateTime &from, const QDateTime &to,
                                                const std::function<void(const ProblemEvent &)> &body) const
{
    return forEachEvent(m_url, from, to, body);
}

std::optional<QString> EventStore::forEachEvent(const QString &url, const QDateTime &from, const QDateTime &to,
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
        if (auto event = EventStore::event(statement.get()))
            body(*event);
    }
    if (step != SQLITE_DONE)
        return Sqlite::errorMessage(db.get());
    return std::nullopt;
}

std::optional<QDateTime> EventStore::readLogStart()
{
    std::optional<QDateTime> since;
    m_queue.sync([&] {
        auto statement = Sqlite::prepare(m_db.get(), "SELECT value FROM meta WHERE key = 'since'");
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW)
            since = Sqlite::date(sqlite3_column_int64(statement.get(), 0));
    });
    return since;
}

void EventStore::findLastFinished()
{
    // Read after the queue's earlier work (the prune), answered on this thread:
    // an event that finished meanwhile is newer and stays.
    const auto idOf = [](const std::optional<ProblemEvent> &event) {
        return event ? std::optional(event->id) : std::nullopt;
    };
    m_queue.async(
        this, [this] { return readEventsOnQueue(distantPast(), distantFuture(), 1); },
        [this, idOf, asked = idOf(m_lastFinished)](const QList<ProblemEvent> &last) {
            if (idOf(m_lastFinished) != asked)
                return;
            m_lastFinished = last.isEmpty() ? std::nullopt : std::optional(last.first());
            if (m_onChange)
                m_onChange();
        });
}

void EventStore::prune(const QDateTime &now, qint64 retentionSeconds)
{
    const QDateTime cutoff = now.addSecs(-retentionSeconds);
    m_queue.async([this, requested = Sqlite::seconds(cutoff), retentionSeconds] {
        const auto lastSeen = [](const std::pair<ProblemEvent, QDateTime> &unsaved) {
            return Sqlite::seconds(unsaved.first.endedAt.value_or(unsaved.second));
        };
        std::optional<qint64> newest = Sqlite::singleInteger(m_db.get(), newestEvent);
        for (const auto &unsaved : std::as_const(m_unsaved))
            newest = std::max(newest.value_or(lastSeen(unsaved)), lastSeen(unsaved));
        if (!newest)
            return;
        const qint64 seconds = std::min(requested, *newest - retentionSeconds);
        m_unsaved.removeIf([&](const auto &unsaved) { return lastSeen(unsaved.value()) < seconds; });
        if (auto statement = Sqlite::prepare(m_db.get(), "DELETE FROM events WHERE COALESCE(ended, seen) < ?")) {
            sqlite3_bind_int64(statement.get(), 1, seconds);
            sqlite3_step(statement.get());
        }
        // The hourly prune also keeps the write-ahead log from growing without bound.
        Sqlite::exec(m_db.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    });
    m_stored.invalidate(unusedAfter);
    if (m_lastFinished && m_lastFinished->endedAt && *m_lastFinished->endedAt < cutoff)
        findLastFinished();
    if (m_onChange)
        m_onChange();
}

void EventStore::compact()
{
    m_queue.async([this] { Sqlite::exec(m_db.get(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"); });
}

void EventStore::deleteAll(const QDateTime &now)
{
    for (Open &open : m_open) {
        ProblemEvent restarted = open.event;
        restarted.level = open.level;
        restarted.startedAt = now;
        restarted.endedAt.reset();
        restarted.warningSeconds = 0;
        restarted.criticalSeconds = 0;
        open.event = restarted;
        open.lastTick = m_clock.monotonicSeconds();
        open.lastSaved = open.lastTick;
        open.isDirty = true;
    }
    m_interrupted.clear();
    const qint64 seconds = Sqlite::seconds(now);
    m_queue.async([this, seconds] {
        sqlite3 *db = m_db.get();
        m_unsaved.clear();
        Sqlite::exec(db, "DELETE FROM events");
        if (auto since = Sqlite::prepare(db, "INSERT OR REPLACE INTO meta(key, value) VALUES ('since', ?)")) {
            sqlite3_bind_int64(since.get(), 1, seconds);
            sqlite3_step(since.get());
        }
        Sqlite::exec(db, "VACUUM");
    });
    m_stored.removeAll();
    m_lastFinished.reset();
    QList<ProblemEvent> open;
    for (const Open &o : std::as_const(m_open))
        open.append(o.event);
    std::stable_sort(open.begin(), open.end(),
                     [](const ProblemEvent &a, const ProblemEvent &b) { return a.startedAt > b.startedAt; });
    if (open != m_ongoing) {
        m_ongoing = open;
        Q_EMIT ongoingChanged();
    }
    if (m_onChange)
        m_onChange();
}

void EventStore::dropAfter(qint64 limit)
{
    m_queue.async([this, limit] {
        if (auto drop = Sqlite::prepare(m_db.get(), "DELETE FROM events WHERE started > ?")) {
            sqlite3_bind_int64(drop.get(), 1, limit);
            sqlite3_step(drop.get());
        }
        if (auto clamp = Sqlite::prepare(m_db.get(), "UPDATE events SET ended = ?1 WHERE ended > ?1")) {
            sqlite3_bind_int64(clamp.get(), 1, limit);
            sqlite3_step(clamp.get());
        }
        m_unsaved.removeIf([limit](const auto &unsaved) { return Sqlite::seconds(unsaved.value().first.startedAt) > limit; });
    });
    m_stored.invalidate(unusedAfter);
    if (m_lastFinished && Sqlite::seconds(m_lastFinished->startedAt) > limit)
        findLastFinished();
    if (m_onChange)
        m_onChange();
}

std::optional<qint64> EventStore::newestStamp()
{
    std::optional<qint64> newest;
    m_queue.sync([&] { newest = Sqlite::singleInteger(m_db.get(), newestEvent); });
    return newest;
}

std::optional<qint64> EventStore::fact(const QString &key)
{
    std::optional<qint64> value;
    m_queue.sync([&] {
        auto statement = Sqlite::prepare(m_db.get(), "SELECT value FROM meta WHERE key = ?");
        if (!statement)
            return;
        Sqlite::bindText(statement.get(), 1, key);
        if (sqlite3_step(statement.get()) == SQLITE_ROW)
            value = sqlite3_column_int64(statement.get(), 0);
    });
    return value;
}

void EventStore::setFact(const QString &key, qint64 value)
{
    m_queue.async([this, key, value] {
        if (auto statement = Sqlite::prepare(m_db.get(), "INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)")) {
            Sqlite::bindText(statement.get(), 1, key);
            sqlite3_bind_int64(statement.get(), 2, value);
            sqlite3_step(statement.get());
        }
    });
}

quint64 EventStore::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
}

} // namespace Orlicat
