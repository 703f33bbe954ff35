/*
 * Keeps the problem event log by splitting the work between the main thread, which holds the open
 * problems and the cached reads, and a queue that runs the file's SQL. Calls from the main thread
 * change the in-memory state, queue an item with copies of what it needs, then refresh the cache
 * and report the change. Items run in the order queued, so the open comes first and a read queued
 * after a delete sees its result. The queue and file are held by shared pointers, so an item left
 * running at close still has both.
 */
#include "History/EventStore.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <future>
#include <utility>

// Defined outside the namespace because EventLogFile.cpp declares the same category at global
// scope and logs through it.
Q_LOGGING_CATEGORY(lcEvents, "com.ketterby.Orlicat.events")

namespace Orlicat {

// The members are built in the order the header declares them, and the open problems come after
// the file, queue and cache they are handed. The change callback is declared later still, so it
// must not be called while this constructor is initialising members.
EventStore::EventStore(const QString &url, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_file(std::make_shared<EventLogFile>(url, clock))
    , m_queue(std::make_shared<AbandonableQueue>(QStringLiteral("me.orlicat.events")))
    , m_loads(clock)
    , m_stored(QList<ProblemEvent>{}, m_loads, clock)
    , m_problems(clock, *m_queue, m_file, m_stored, [this] {
        if (m_onChange)
            m_onChange();
    })
{
    // Called on the queue: the main thread learns it there.
    m_file->onReopened = [self = QPointer<EventStore>(this)] {
        SerialQueue::postToMainThread([self] {
            if (self)
                self->m_hasConnection = true;
        });
    };
    // The queue's first item: everything the store queues later finds the file open.
    m_queue->async(
        this, m_file, [](EventLogFile &file, const QDateTime &now) { return file.open(now); },
        [this](Opened opened) { becomeReady(std::move(opened)); }, clock.now());
}

EventStore::~EventStore()
{
    // A check still running would hold the queue, and the last write behind it would use up the
    // closing wait.
    stopCheck();
    // The last write waits a moment at most; a folder that does not answer keeps it, not the program.
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    m_queue->async(m_file, [](EventLogFile &file, const std::shared_ptr<std::promise<void>> &written) {
        file.writeUnsaved();
        file.store.close();
        written->set_value();
    }, written);
    const auto by = m_closeBy.value_or(std::chrono::steady_clock::now() + closeWait);
    // A store already marked as stalled is not waited for at all. Otherwise the wait ends at the
    // deadline set by closeBy(), or 5 seconds from now if none was set.
    if (m_stalled || done.wait_until(by) != std::future_status::ready) {
        qCWarning(lcEvents) << "the event log's last write did not end; left behind";
        m_queue->abandon();
    }
}

void EventStore::checkFile()
{
    // Allowed here at once rather than inside the queued item, so a stopCheck() that comes before
    // the item runs is not undone by it.
    m_file->store.check().allow();
    m_queue->async(m_file, [](EventLogFile &file) { file.store.checkIfDue(Sqlite::seconds(file.clock.now())); });
}

void EventStore::stopCheck()
{
    m_file->store.check().stop();
}

void EventStore::setOnSetAside(QueueWork::OwnedCall<void(const QString &)> onSetAside)
{
    m_queue->async(m_file, [](EventLogFile &file, QueueWork::OwnedCall<void(const QString &)> &&onSetAside) {
        file.store.setOnSetAside(std::move(onSetAside));
    }, std::move(onSetAside));
}

void EventStore::becomeReady(Opened opened)
{
    // Both flags are set before the signal and the change callback, so their receivers already see
    // the store as ready.
    m_ready = true;
    m_hasConnection = opened.hasConnection;
    // Without a file, numbered from 1: a file opened later stores them after its own rows.
    m_problems.adopt(opened.interrupted, opened.lastFinished, opened.idBase.value_or(0));
    Q_EMIT ready(opened);
    if (m_onChange)
        m_onChange();
}

bool EventStore::flushNow(const QDateTime &now, std::chrono::steady_clock::time_point deadline)
{
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> done = written->get_future();
    flushSoon(now, HistoryStore::fulfils(written));
    if (HistoryStore::writtenBy(done, deadline))
        return true;
    // Remembered so that the destructor does not wait a second time for the same queue.
    m_stalled = true;
    return false;
}

void EventStore::flushSoon(const QDateTime &now, QueueWork::OwnedCall<void()> written)
{
    stopCheck();
    // The problems are brought up to `now` before the snapshot is taken. The queue gets that copy
    // and never reads the main thread's list.
    m_problems.advance(now);
    m_queue->async(m_file, [](EventLogFile &file, const QList<ProblemEvent> &events, const QDateTime &now,
                             const QueueWork::OwnedCall<void()> &written) {
        file.save(events, now, true);
        written();
    }, m_problems.ongoingSnapshot(), now, std::move(written));
}

EventStore::Recent EventStore::recent(int limit)
{
    const QString key = QStringLiteral("recent|") + QString::number(limit);
    // The limit is part of the key, so lists of different lengths are cached apart.
    auto entry = m_stored.series(key, cacheLifetime, 0, *m_queue, [](const std::shared_ptr<EventLogFile> &file, int limit) {
        return file->readNewest(limit);
    }, m_file, limit);
    Recent result;
    const QList<ProblemEvent> &ongoing = m_problems.ongoing();
    result.events = ongoing;
    for (const ProblemEvent &event : entry->value()) {
        // The cached read may hold an event that is also in the ongoing list; the ongoing version
        // is the one shown.
        const bool isOngoing = std::any_of(ongoing.cbegin(), ongoing.cend(),
                                           [&](const ProblemEvent &o) { return o.id == event.id; });
        if (!isOngoing)
            result.events.append(event);
    }
    // Ongoing events come first and so survive the cut: with a limit of 5, 2 ongoing and 5
    // finished, the 3 newest finished remain. A negative limit cuts nothing, as SQLite reads it as
    // no limit too.
    if (limit >= 0 && result.events.size() > limit)
        result.events.resize(limit);
    result.isLoaded = entry->isLoaded();
    result.entry = std::move(entry);
    return result;
}

QList<ProblemEvent> EventStore::Share::readEvents(const QDateTime &from, const QDateTime &to,
                                                  std::optional<int> limit) const
{
    QList<ProblemEvent> events;
    queue->sync([&] { events = file->readEvents(from, to, limit); });
    return events;
}

std::optional<QDateTime> EventStore::Share::readLogStart() const
{
    std::optional<QDateTime> since;
    queue->sync([&] {
        const auto seconds = file->readInteger(Sqlite::prepare(file->db(), "SELECT value FROM meta WHERE key = 'since'"));
        if (seconds)
            since = Sqlite::date(*seconds);
    });
    return since;
}

void EventStore::prune(const QDateTime &now, qint64 retentionSeconds)
{
    // The file may use an earlier cutoff than this one. With a retention of 100 and `now` at 1000
    // it is asked for 900, but if the newest event is at 700 it deletes only what is older than
    // 600.
    const QDateTime cutoff = now.addSecs(-retentionSeconds);
    m_queue->async(m_file, [](EventLogFile &file, qint64 requested, qint64 retentionSeconds) {
        file.prune(requested, retentionSeconds);
    }, Sqlite::seconds(cutoff), retentionSeconds);
    m_stored.invalidate(unusedAfter);
    const std::optional<ProblemEvent> &lastFinished = m_problems.lastFinished();
    if (lastFinished && lastFinished->endedAt && *lastFinished->endedAt < cutoff)
        m_problems.findLastFinished();
    if (m_onChange)
        m_onChange();
}

void EventStore::compact()
{
    // In WAL mode the vacuum writes its pages to the write-ahead log; the checkpoint then moves
    // them into the main file and empties the log.
    m_queue->async(m_file, [](EventLogFile &file) { Sqlite::exec(file.db(), "VACUUM; PRAGMA wal_checkpoint(TRUNCATE)"); });
}

void EventStore::deleteAll(const QDateTime &now)
{
    m_problems.restart(now);
    const qint64 seconds = Sqlite::seconds(now);
    m_queue->async(m_file, [](EventLogFile &file, qint64 seconds) {
        sqlite3 *db = file.db();
        // Rows waiting after a failed write would otherwise be written back into the emptied
        // table.
        file.unsaved.clear();
        Sqlite::exec(db, "DELETE FROM events");
        // Replaces the log's start, where noteLogStart() keeps an existing one. The other facts in
        // the table stay.
        if (auto since = Sqlite::prepare(db, "INSERT OR REPLACE INTO meta(key, value) VALUES ('since', ?)")) {
            sqlite3_bind_int64(since.get(), 1, seconds);
            sqlite3_step(since.get());
        }
        Sqlite::exec(db, "VACUUM");
    }, seconds);
    m_stored.removeAll();
    m_problems.showRestarted();
    if (m_onChange)
        m_onChange();
}

void EventStore::dropAfter(qint64 limit)
{
    m_queue->async(m_file, [](EventLogFile &file, qint64 limit) {
        if (auto drop = Sqlite::prepare(file.db(), "DELETE FROM events WHERE started > ?")) {
            sqlite3_bind_int64(drop.get(), 1, limit);
            sqlite3_step(drop.get());
        }
        // With a limit of 1000, a row from 1200 is deleted above and one from 900 to 1300 now ends
        // at 1000. Open rows keep their null end, since a comparison with null matches nothing.
        if (auto clamp = Sqlite::prepare(file.db(), "UPDATE events SET ended = ?1 WHERE ended > ?1")) {
            sqlite3_bind_int64(clamp.get(), 1, limit);
            sqlite3_step(clamp.get());
        }
        file.unsaved.removeIf([limit](const auto &unsaved) { return Sqlite::seconds(unsaved.value().first.startedAt) > limit; });
    }, limit);
    m_stored.invalidate(unusedAfter);
    const std::optional<ProblemEvent> &lastFinished = m_problems.lastFinished();
    if (lastFinished && Sqlite::seconds(lastFinished->startedAt) > limit)
        m_problems.findLastFinished();
    if (m_onChange)
        m_onChange();
}

// Facts share their table with the log's start, so the key `since` would overwrite it.
void EventStore::setFact(const QString &key, qint64 value)
{
    m_queue->async(m_file, [](EventLogFile &file, const QString &key, qint64 value) {
        if (auto statement = Sqlite::prepare(file.db(), "INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)")) {
            Sqlite::bindText(statement.get(), 1, key);
            sqlite3_bind_int64(statement.get(), 2, value);
            sqlite3_step(statement.get());
        }
    }, key, value);
}

// Measures the main database file alone; rows still in the write-ahead log are not counted. It
// reads just the constant path, so it needs no turn on the queue.
quint64 EventStore::fileSizeBytes() const
{
    const QFileInfo info(m_file->url);
    return info.exists() ? quint64(info.size()) : 0;
}

} // namespace Orlicat
