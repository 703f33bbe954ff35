#pragma once

#include "Alerts/NotificationKind.h"
#include "Alerts/Pillar.h"
#include "History/ProblemEvent.h"
#include "History/StoredSeries.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class AbandonableQueue;
struct EventLogFile;
struct PillarStatus;

// The problems open now, one event per pillar, with the time counted at each
// level and what became of the notification; the newest finished event; and
// the numbering of this run's events (provisional, below zero, until the log
// tells its largest id). Main thread; saves go to the event log's queue.
class OpenProblems final : public QObject
{
    Q_OBJECT

public:
    static constexpr double saveInterval = 60; // an unchanged open event is rewritten this often
    static constexpr double countedGap = 30;        // longer heartbeat gaps are not counted
    static constexpr double continuationWindow = 300; // a problem back this soon continues its old event

    // `finished` is the cache of stored events, `changed` runs after each change.
    OpenProblems(const Clock &clock, AbandonableQueue &queue, std::shared_ptr<EventLogFile> file,
                 StoredSeriesCache<QList<ProblemEvent>> &finished, std::function<void()> changed);

    void note(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &at);
    void noteDelivery(EventDelivery delivery, Pillar pillar);
    void advance(const QDateTime &now);

    // The open events, newest start first.
    const QList<ProblemEvent> &ongoing() const { return m_ongoing; }
    const std::optional<ProblemEvent> &lastFinished() const { return m_lastFinished; }
    // The open events with their time counted up to this moment, newest start first.
    QList<ProblemEvent> ongoingSnapshot() const;

    // Takes over what the log's open found: events an earlier run left open,
    // the newest finished one and the largest id stored.
    void adopt(const QList<ProblemEvent> &interrupted, const std::optional<ProblemEvent> &lastFinished,
               qint64 idBase);
    // Looks up the newest finished event again, without waiting for the queue.
    void findLastFinished();
    // After the log was emptied: the open problems start again at `now`, with nothing counted.
    void restart(const QDateTime &now);
    // After the log was emptied: nothing finished is left, and the restarted events are shown.
    void showRestarted();

Q_SIGNALS:
    void ongoingChanged();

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
        double ticked = 0; // seconds counted by the ticks since it was opened
    };

    // Renumbers this run's provisional ids after `base`, the largest id stored.
    void adoptIdBase(qint64 base);
    qint64 takeID();
    void update(const PillarStatus &status, const QDateTime &at);
    void reopen(ProblemEvent event, const PillarStatus &status, const QDateTime &since, const QDateTime &at);
    void write(const ProblemEvent &event, const QDateTime &seen);
    void publish();
    static void applyTickRule(Open &open, double uptime);
    static void raiseLevel(ProblemEvent &event, const PillarStatus &status);

    const Clock &m_clock;
    AbandonableQueue &m_queue;
    const std::shared_ptr<EventLogFile> m_file; // queue only
    StoredSeriesCache<QList<ProblemEvent>> &m_finished;
    std::function<void()> m_changed;

    QList<ProblemEvent> m_ongoing;
    QHash<Pillar, Open> m_open;
    QHash<Pillar, ProblemEvent> m_interrupted;
    std::optional<ProblemEvent> m_lastFinished;
    // Known once the file is open; until then ids are provisional: -1, -2, ...
    std::optional<qint64> m_nextID;
    qint64 m_provisionalIDs = 0;
};

} // namespace Orlicat
