/*
 * Follows each pillar's problem from its report to its end and keeps the event log up to date with
 * it. `note` opens, updates or closes the pillar's entry in `m_open`, or continues an earlier
 * event when the fault came back soon. `advance`, run on the heartbeat, counts the time at the
 * current level and hands due events to the queue, while `publish` refreshes the list shown and
 * tells the owner. Events can start before the log's largest id is known, so they carry negative
 * ids until `adopt` brings it.
 */
#include "History/OpenProblems.h"

#include "Alerts/PillarStatus.h"
#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "Core/Translations.h"
#include "History/EventLogFile.h"
#include "History/EventStore.h"

#include <algorithm>
#include <utility>

namespace Orlicat {
namespace {

// Negative when `to` is the earlier one, which happens after the wall clock was set back; the two
// counting functions below ignore such a span.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// Counts `seconds` of the problem at `level` in the event.
void countTime(ProblemEvent &event, AlertLevel level, double seconds)
{
    if (seconds <= 0)
        return;
    if (level == AlertLevel::critical)
        event.criticalSeconds += seconds;
    else
        event.warningSeconds += seconds;
}

// Takes back `seconds` counted at `level`: a calm counted while it could still
// have been a lull in the fault.
void uncountTime(ProblemEvent &event, AlertLevel level, double seconds)
{
    // A negative span must not add time here, and the floor at zero keeps rounding or a short
    // count from leaving a negative total.
    if (seconds <= 0)
        return;
    double &counted = level == AlertLevel::critical ? event.criticalSeconds : event.warningSeconds;
    counted = std::max(0.0, counted - seconds);
}

// The event takes the status's level and its words, in the language shown now.
void describe(ProblemEvent &event, const PillarStatus &status)
{
    event.level = status.level;
    event.title = status.title;
    event.message = status.message;
    event.language = translationLanguage();
    // A status that names no culprit leaves the one found earlier in place.
    if (status.culprit)
        event.culprit = status.culprit->name;
}

} // namespace

// The clock, the queue and the cache are held by reference, so they have to outlive this object;
// the file is shared with the queued saves.
OpenProblems::OpenProblems(const Clock &clock, AbandonableQueue &queue, std::shared_ptr<EventLogFile> file,
                           StoredSeriesCache<QList<ProblemEvent>> &finished, std::function<void()> changed)
    : m_clock(clock)
    , m_queue(queue)
    , m_file(std::move(file))
    , m_finished(finished)
    , m_changed(std::move(changed))
{
}

void OpenProblems::adopt(const QList<ProblemEvent> &interrupted, const std::optional<ProblemEvent> &lastFinished,
                         qint64 idBase)
{
    for (const ProblemEvent &event : interrupted) {
        // A problem this run noted meanwhile is its own event.
        if (!m_open.contains(event.pillar))
            m_interrupted.insert(event.pillar, event);
    }
    // A problem that already finished in this run is newer than the one the log found, so it
    // stays.
    if (!m_lastFinished)
        m_lastFinished = lastFinished;
    adoptIdBase(idBase);
}

// Each event keeps its id and words, but its level falls back to the pillar's level now, since the
// highest level belonged to the time that was wiped. Marking it dirty makes the next `advance`
// write it into the emptied log. Interrupted events are forgotten because the rows they would
// continue are gone.
void OpenProblems::restart(const QDateTime &now)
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
        open.ticked = 0;
    }
    m_interrupted.clear();
}

void OpenProblems::showRestarted()
{
    m_lastFinished.reset();
    QList<ProblemEvent> open;
    for (const Open &o : std::as_const(m_open))
        open.append(o.event);
    std::stable_sort(open.begin(), open.end(),
                     [](const ProblemEvent &a, const ProblemEvent &b) { return a.startedAt > b.startedAt; });
    // Compares whole events, unlike `publish`: a restart changes the start and the counted times
    // but can leave id, level, delivery and title as they were.
    if (open != m_ongoing) {
        m_ongoing = open;
        Q_EMIT ongoingChanged();
    }
}

qint64 OpenProblems::takeID()
{
    if (m_nextID)
        return (*m_nextID)++;
    // Incremented before it is negated, so the first provisional id is -1 and zero is never given
    // out.
    return -(++m_provisionalIDs);
}

void OpenProblems::adoptIdBase(qint64 base)
{
    if (m_nextID)
        return;
    // The queue stores provisional ids the same way (storedID), before and after this.
    const auto renumber = [base](ProblemEvent &event) {
        // With base 40, the ids -1 and -2 become 41 and 42. Ids that came from the log are not
        // negative and stay as they are.
        if (event.id < 0)
            event.id = base - event.id;
    };
    for (Open &open : m_open)
        renumber(open.event);
    if (m_lastFinished)
        renumber(*m_lastFinished);
    // Skips the numbers the provisional ids now occupy: with base 40 and two of them, the next new
    // event gets 43.
    m_nextID = base + m_provisionalIDs + 1;
    m_finished.invalidate(EventStore::unusedAfter);
    publish();
}

// Counts the time since the last tick at the level held during it. A gap of 20 s is counted in
// full; one of 31 s, as after a sleep, is not counted at all. The tick moves on either way, so a
// skipped gap is not picked up by the next call.
void OpenProblems::applyTickRule(Open &open, double uptime)
{
    const double gap = uptime - open.lastTick;
    if (gap <= 0)
        return;
    if (gap <= countedGap) {
        countTime(open.event, open.level, gap);
        open.ticked += gap;
    }
    open.lastTick = uptime;
}

void OpenProblems::raiseLevel(ProblemEvent &event, const PillarStatus &status)
{
    // A link that keeps dropping is described by its count of drops, kept current.
    if (event.level < status.level || status.drops > 0)
        describe(event, status);
}

void OpenProblems::note(const PillarStatus &status, const ProblemPhase &phase, const QDateTime &at)
{
    const Pillar pillar = status.pillar;
    switch (phase.kind) {
    case ProblemPhase::Kind::began: {
        if (m_open.contains(pillar)) {
            update(status, at);
            return;
        }
        // A start later than the report is pulled back to it. Without a valid start the problem
        // begins at the report, with nothing counted yet.
        const QDateTime start = phase.since.isValid() ? std::min(phase.since, at) : at;
        // Taken out whether or not it can be continued, so a later problem of the pillar is not
        // measured against it again. An interrupted event without an end cannot be continued, and
        // a new event begins instead.
        const std::optional<ProblemEvent> candidate = m_interrupted.contains(pillar)
            ? std::optional(m_interrupted.take(pillar))
            : std::nullopt;
        if (candidate && candidate->endedAt) {
            // A fault starting 200 s after the old end continues that event, one starting after
            // 301 s becomes a new one. A negative distance is refused too.
            const double sinceEnd = secondsBetween(*candidate->endedAt, start);
            if (sinceEnd >= 0 && sinceEnd <= continuationWindow) {
                reopen(*candidate, status, start, at);
                publish();
                return;
            }
        }
        // A fault that began before the pillar's last event ended (a link that
        // kept dropping, its first drop recorded alone) continues that event;
        // a wall clock set back since that end tells nothing of it.
        if (m_lastFinished && m_lastFinished->pillar == pillar && m_lastFinished->endedAt
            && start < *m_lastFinished->endedAt && *m_lastFinished->endedAt <= at) {
            // Counting resumes at the old end, not at `start`, because the stretch before that end
            // is already in the event. With an end at 12:05 and a report at 12:07, two minutes are
            // added.
            reopen(*m_lastFinished, status, *m_lastFinished->endedAt, at);
            publish();
            return;
        }
        ProblemEvent event;
        event.id = takeID();
        event.pillar = pillar;
        describe(event, status);
        event.startedAt = start;
        // The report can come well after the fault began, so that time is counted at once: a start
        // 30 s back gives 30 s at the reported level. It stays out of `ticked`, so a calm at the
        // end cannot take it back.
        countTime(event, status.level, secondsBetween(start, at));
        if (phase.inCooldown)
            event.delivery = EventDelivery::cooldown;
        const double uptime = m_clock.monotonicSeconds();
        // Entered as dirty, so the next `advance` makes the first save; nothing is written from
        // here.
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
        // Counts up to this moment first, so that the calm taken back below has been counted in
        // full. If the calm began 40 s ago and the ticks counted 120 s, 40 s go; if they counted
        // only 10 s, no more than 10 s go.
        applyTickRule(open, m_clock.monotonicSeconds());
        // Ended at the start of a calm that has lasted: the calm is no part of it.
        uncountTime(open.event, open.level, std::min(open.ticked, secondsBetween(at, m_clock.now())));
        // A wall clock set back since the start must not end it before it began.
        open.event.endedAt = std::max(at, open.event.startedAt);
        write(open.event, at);
        m_finished.invalidate(EventStore::unusedAfter);
        // Problems of different pillars can overlap. One that started before the event kept here
        // does not replace it, even if it ended later.
        if (!m_lastFinished || m_lastFinished->id == open.event.id
            || m_lastFinished->startedAt <= open.event.startedAt)
            m_lastFinished = open.event;
        publish();
        return;
    }
    }
}

void OpenProblems::update(const PillarStatus &status, const QDateTime &at)
{
    auto it = m_open.find(status.pillar);
    if (it == m_open.end())
        return;
    // Must run before the level changes: the time up to now belongs to the old level. A warning
    // that turns critical 12 s after the last tick gets those 12 s as warning time.
    applyTickRule(*it, m_clock.monotonicSeconds());
    it->level = status.level;
    raiseLevel(it->event, status);
    it->isDirty = true;
}

// Puts a finished event back among the open ones under its old id, so the log row is continued.
// The quiet between the old end and `since` is not counted. It is saved at once, hence the clean
// flag, and it leaves `m_lastFinished` so that it is not both open and finished.
void OpenProblems::reopen(ProblemEvent event, const PillarStatus &status, const QDateTime &since, const QDateTime &at)
{
    event.endedAt.reset();
    raiseLevel(event, status);
    countTime(event, status.level, secondsBetween(since, at));
    const double uptime = m_clock.monotonicSeconds();
    m_open.insert(status.pillar, Open{event, status.level, uptime, uptime, false});
    write(event, at);
    m_finished.invalidate(EventStore::unusedAfter);
    if (m_lastFinished && m_lastFinished->id == event.id)
        m_lastFinished.reset();
}

// A refusal by the system replaces whatever was noted before. Otherwise a delivery, once made,
// stands, and an unknown outcome changes nothing. A notification held back by snooze, quiet hours
// or focus and then delivered is noted as delivered later; in the remaining cases the incoming
// outcome is taken.
void OpenProblems::noteDelivery(EventDelivery incoming, Pillar pillar)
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

// Ticks each open event on every call but saves only when one has changed or was last saved 60 s
// ago. If two were saved 60 s and 10 s ago, both are written now and both fall due together from
// then on.
void OpenProblems::advance(const QDateTime &now)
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
    m_queue.async(m_file, [](EventLogFile &file, const QList<ProblemEvent> &due, const QDateTime &now) {
        file.save(due, now, false);
    }, due, now);
}

void OpenProblems::write(const ProblemEvent &event, const QDateTime &seen)
{
    m_queue.async(m_file, [](EventLogFile &file, const ProblemEvent &event, const QDateTime &seen) {
        file.save({event}, seen, false);
    }, event, seen);
}

void OpenProblems::publish()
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
        // Counted time is left out on purpose of the comparison, so a tick alone sends no signal;
        // `ongoingSnapshot` gives the current seconds.
        differs = a.id != b.id || a.level != b.level || a.delivery != b.delivery || a.title != b.title;
    }
    if (differs) {
        m_ongoing = open;
        Q_EMIT ongoingChanged();
    }
    m_changed();
}

QList<ProblemEvent> OpenProblems::ongoingSnapshot() const
{
    const double uptime = m_clock.monotonicSeconds();
    QList<ProblemEvent> events;
    // Works on copies, so the time up to now is added to the result only. The stored tick stays
    // put and the next `advance` counts the same stretch for real.
    for (Open open : m_open) {
        applyTickRule(open, uptime);
        events.append(open.event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ProblemEvent &a, const ProblemEvent &b) { return a.startedAt > b.startedAt; });
    return events;
}

void OpenProblems::findLastFinished()
{
    // Read after the queue's earlier work (the prune), answered on this thread:
    // an event that finished meanwhile is newer and stays.
    const auto idOf = [](const std::optional<ProblemEvent> &event) {
        return event ? std::optional(event->id) : std::nullopt;
    };
    m_queue.async(
        this, m_file, [](EventLogFile &file) { return file.readNewest(1); },
        [this, idOf, asked = idOf(m_lastFinished)](const QList<ProblemEvent> &last) {
            if (idOf(m_lastFinished) != asked)
                return;
            m_lastFinished = last.isEmpty() ? std::nullopt : std::optional(last.first());
            m_changed();
        });
}

} // namespace Orlicat
