#pragma once

#include "Alerts/NotificationKind.h"
#include "Alerts/Pillar.h"
#include "Core/SerialQueue.h"
#include "History/ChartLoads.h"
#include "History/DatabaseReopen.h"
#include "History/ProblemEvent.h"
#include "History/Sqlite.h"
#include "History/StoredSeries.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Orlicat {

class Clock;
struct PillarStatus;

// The log of problem events in events.sqlite: one row per problem of a pillar,
// with the time counted at warning and at critical level, its texts, the
// process blamed and what became of its notification. Open events live in
// memory (main thread) and are saved, together in one transaction, when they
// change, at least every minute, when they end and at quit; the
// connection is used only on the store's queue.
//
// The file is opened by the queue's first item, so that a folder that does
// not answer never holds the launch: until `ready`, events are numbered
// provisionally (below zero) and renumbered after the ids already stored.
class EventStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr double saveInterval = 60; // an unchanged open event is rewritten this often
    static constexpr double countedGap = 30;        // longer heartbeat gaps are not counted
    static constexpr double continuationWindow = 300; // a problem back this soon continues its old event
    static constexpr double cacheLifetime = 3600;
    static constexpr double unusedAfter = 600;

    static QString fileName() { return QStringLiteral("events.sqlite"); }
    static QString fileURL();
    static const char *schema();

    // What the open found, handed over with `ready`.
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
        // The table of facts (see fact()).
        QHash<QString, qint64> facts;
    };

    // How long closing waits for the last write before it leaves it behind.
    static constexpr std::chrono::milliseconds closeWait{5000};

    explicit EventStore(const QString &url, const Clock &clock, QObject *parent = nullptr);
    ~EventStore() override;

    bool isReady() const { return m_ready; }

    void note(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &at);
    void noteDelivery(EventDelivery delivery, Pillar pillar);
    void advance(const QDateTime &now);
    // Writes the open events and waits for the write until `deadline`; whether it was written.
    bool flushNow(const QDateTime &now,
                  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // The same without waiting; `written` runs on the store's queue afterwards.
    void flushSoon(const QDateTime &now, std::function<void()> written);

    // The open events, newest start first.
    const QList<ProblemEvent> &ongoing() const { return m_ongoing; }
    const std::optional<ProblemEvent> &lastFinished() const { return m_lastFinished; }
    // The open events with their time counted up to this moment, newest start first.
    QList<ProblemEvent> ongoingSnapshot() const;

    struct Recent
    {
        QList<ProblemEvent> events;
        bool isLoaded = false;
        StoredSeriesCache<QList<ProblemEvent>>::Entry entry; // observe it for the finished part
    };
    Recent recent(int limit);

    // Finished events that started in [from, to), newest first; synchronous,
    // for the store's queue or another queue, never the main thread.
    QList<ProblemEvent> readEvents(const QDateTime &from, const QDateTime &to, std::optional<int> limit = {});
    // Every event (open rows too) that started in [from, to], oldest first,
    // through a read-only connection of its own; the error text on failure.
    std::optional<QString> forEachEvent(const QDateTime &from, const QDateTime &to,
                                        const std::function<void(const ProblemEvent &)> &body) const;
    // The same over the events file at `url`; needs no store, so that a reader
    // off the main thread never touches one.
    static std::optional<QString> forEachEvent(const QString &url, const QDateTime &from, const QDateTime &to,
                                               const std::function<void(const ProblemEvent &)> &body);
    std::optional<QDateTime> readLogStart();

    // Deletes events that ended (or were last saved) more than
    // `retentionSeconds` before `now`, but never one newer than the newest
    // stored event minus the retention.
    void prune(const QDateTime &now, qint64 retentionSeconds);
    void compact();
    void deleteAll(const QDateTime &now);
    // Deletes events that start after `limit` and ends none later than it:
    // rows a clock running ahead wrote. Seconds since 1970.
    void dropAfter(qint64 limit);
    // The newest end or save stored; synchronous.
    std::optional<qint64> newestStamp();
    // Small facts of the history as a whole, kept beside the log's start;
    // synchronous read (the open hands them over with `ready`), scheduled write.
    std::optional<qint64> fact(const QString &key);
    void setFact(const QString &key, qint64 value);
    quint64 fileSizeBytes() const;

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Called on the store's queue with the new path when a file found damaged
    // during the run was set aside (the store goes on in a new file).
    void setOnSetAside(std::function<void(const QString &)> onSetAside) { m_onSetAside = std::move(onSetAside); }

    QString url() const { return m_url; }
    bool hasConnection() const { return m_hasConnection; }
    // Where a damaged file was set aside when the store opened.
    const std::optional<QString> &setAside() const { return m_setAside; }
    // Events whose last write failed and waits for the next one; for tests.
    qsizetype unsavedCount();
    SerialQueue &queue() { return m_queue; }

Q_SIGNALS:
    void ongoingChanged();
    // The file is open (or could not be): once, after the launch.
    void ready(const Orlicat::EventStore::Opened &opened);

private:
    // An open event with the pillar's current level and its counting state.
    // Time is counted on the clock's monotonic seconds, so that a wall clock
    // set back or forward neither stops nor inflates it.
    struct Open
    {
        ProblemEvent event;
        AlertLevel level = AlertLevel::warning;
        double lastTick = 0;
        double lastSaved = 0;
        bool isDirty = false;
    };

    // Queue only: the open, the store's first item.
    Opened openDatabase(const QDateTime &now);
    void becomeReady(Opened opened);
    // Renumbers this run's provisional ids after `base`, the largest id stored.
    void adoptIdBase(qint64 base);
    // The id an event is stored under. Queue only.
    qint64 storedID(qint64 id) const;
    qint64 takeID();
    // Looks up the newest finished event again, without waiting for the queue.
    void findLastFinished();
    void noteLogStart(const QDateTime &now);
    // Opens a file that could not be opened before; whether there is a connection.
    bool reopenDatabase(bool now);
    void update(const PillarStatus &status, const QDateTime &at);
    void reopen(ProblemEvent event, const PillarStatus &status, const QDateTime &since, const QDateTime &at);
    void write(const ProblemEvent &event, const QDateTime &seen);
    // Queue only: keeps the events as unsaved and writes all that are, in one
    // transaction, once the file is open (tried at once when `reopenNow`).
    void save(const QList<ProblemEvent> &events, const QDateTime &seen, bool reopenNow);
    void writeUnsaved();
    bool insertRow(const ProblemEvent &event, const QDateTime &seen);
    void publish();
    static void applyTickRule(Open &open, double uptime);
    static void raiseLevel(ProblemEvent &event, const PillarStatus &status);
    static std::optional<ProblemEvent> event(sqlite3_stmt *row);
    QList<ProblemEvent> readEventsOnQueue(const QDateTime &from, const QDateTime &to, std::optional<int> limit);

    const Clock &m_clock;
    QString m_url;
    SerialQueue m_queue;
    ChartLoads m_loads; // nothing reads it
    StoredSeriesCache<QList<ProblemEvent>> m_stored;

    // Main thread.
    QList<ProblemEvent> m_ongoing;
    QHash<Pillar, Open> m_open;
    QHash<Pillar, ProblemEvent> m_interrupted;
    std::optional<ProblemEvent> m_lastFinished;
    // Known once the file is open; until then ids are provisional: -1, -2, ...
    std::optional<qint64> m_nextID;
    qint64 m_provisionalIDs = 0;
    std::function<void()> m_onChange;
    bool m_ready = false;
    bool m_hasConnection = false;
    std::optional<QString> m_setAside;
    // A write that did not end in time: closing leaves the queue behind.
    bool m_stalled = false;

    // Queue only.
    SqliteConnection m_db;
    std::function<void(const QString &)> m_onSetAside;
    // Rows whose write failed, newest version per event id, written again
    // before the next row; an ended event is otherwise never written again.
    QHash<qint64, std::pair<ProblemEvent, QDateTime>> m_unsaved;
    static constexpr std::chrono::seconds reopenInterval{60};
    DatabaseReopen m_reopen;
    // The largest id stored before this run's first write; provisional ids
    // (below zero) are stored after it.
    std::optional<qint64> m_idBase;
    // Added to the ids of a run that opened the file late (see reopenDatabase).
    qint64 m_idOffset = 0;
};

} // namespace Orlicat
