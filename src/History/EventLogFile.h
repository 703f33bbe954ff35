#pragma once

#include "History/ProblemEvent.h"
#include "History/Sqlite.h"
#include "History/StoreFile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

class Clock;

// What the event log's queue works on: the connection to events.sqlite, the
// rows whose write failed and the numbering of this run's ids in the file.
// Lives on the event store's queue; its static functions need no queue.
struct EventLogFile
{
    static QString fileName() { return QStringLiteral("events.sqlite"); }
    static QString fileURL();
    static const char *schema();

    // What the open found, handed over with the store's `ready`.
    struct Opened
    {
        bool hasConnection = false;
        // Where a damaged file was set aside.
        std::optional<QString> setAside;
        // Events an earlier run left open, ended where they were last seen.
        QList<ProblemEvent> interrupted;
        std::optional<ProblemEvent> lastFinished;
        // The largest id stored; this run's provisional ids go after it.
        std::optional<qint64> idBase;
        // The newest end or save stored.
        std::optional<qint64> newestStamp;
        // The table of facts (see EventStore::setFact()).
        QHash<QString, qint64> facts;
    };

    static constexpr std::chrono::seconds reopenInterval{60};
    // The newest time an event was stored at: its end, or its last save while open.
    static constexpr const char *newestEvent = "SELECT MAX(COALESCE(ended, seen)) FROM events";

    EventLogFile(const QString &url, const Clock &clock);

    // The open, the queue's first item.
    Opened open(const QDateTime &now);
    // Opens a file that could not be opened before (at most once a minute
    // unless `now`); whether there is a connection.
    bool reopenDatabase(bool now);
    sqlite3 *db() const { return store.connection(); }
    // After a connection was made during the run.
    void reopened();
    // The id an event is stored under.
    qint64 storedID(qint64 id) const;
    void noteLogStart(const QDateTime &now);
    // Keeps the events as unsaved and writes all that are, in one
    // transaction, once the file is open (tried at once when `reopenNow`).
    void save(const QList<ProblemEvent> &events, const QDateTime &seen, bool reopenNow);
    void writeUnsaved();
    // The first column of `statement`'s first row, if it has one that is not
    // null; damage the step finds is mended.
    std::optional<qint64> readInteger(SqliteStatement statement);
    bool insertRow(const ProblemEvent &event, const QDateTime &seen);
    // Binds an event's columns in the order of the events table (id first).
    static void bindRow(sqlite3_stmt *statement, const ProblemEvent &event, const QDateTime &seen);
    // Finished events that started in [from, to), newest first.
    QList<ProblemEvent> readEvents(const QDateTime &from, const QDateTime &to, std::optional<int> limit);
    // Deletes the events (stored or waiting) last seen before `requested`,
    // but none newer than the newest one minus `retentionSeconds`.
    void prune(qint64 requested, qint64 retentionSeconds);
    // The newest `limit` finished events of all time.
    QList<ProblemEvent> readNewest(int limit);
    // Every event (open rows too) that started in [from, to] of the events
    // file at `url`, oldest first, through a read-only connection of its own,
    // without a store; the error text on failure.
    static std::optional<QString> forEachEvent(const QString &url, const QDateTime &from, const QDateTime &to,
                                               const std::function<void(const ProblemEvent &)> &body);
    static std::optional<ProblemEvent> event(sqlite3_stmt *row);

    const QString url;
    const Clock &clock;
    // The file, its damage mended and its reopen.
    StoreFile store;
    // Called here when a file that could not be opened at launch opened during the run.
    std::function<void()> onReopened;
    // Rows whose write failed, newest version per event id, written again
    // before the next row; an ended event is otherwise never written again.
    QHash<qint64, std::pair<ProblemEvent, QDateTime>> unsaved;
    // The largest id stored before this run's first write; provisional ids
    // (below zero) are stored after it.
    std::optional<qint64> idBase;
    // Added to the ids of a run that opened the file late (see reopenDatabase).
    qint64 idOffset = 0;
};

} // namespace Orlicat
