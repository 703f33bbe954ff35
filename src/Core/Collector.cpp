#include "Core/Collector.h"

#include "Core/SamplingTimer.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <numeric>
#include <utility>

namespace Orlicat {

using namespace std::chrono_literals;

// The pass side waits here for the armed beat's time, or for a pass of its
// own posted between beats, and leaves the batches for the main thread.
struct Collector::PassSide
{
    std::mutex mutex;
    std::condition_variable woken;
    bool stopped = false;  // the collector is gone
    bool serving = false;  // a serve() is on the queue
    Clock::duration beatLength{}; // zero while nothing is scheduled
    std::deque<Pass> between;     // passes posted between beats: at once, in order
    std::optional<Pass> armed;    // the next beat's reads
    Clock::time_point due;        // ... and their time
    bool now = false;             // ... brought forward
    Clock::time_point sleepsUntil = Clock::time_point::max(); // while serve() waits
    quint64 lastOrder = 0;
    std::vector<Batch> ready; // in the order the passes ran
};

namespace {

Collector *sharedCollector = nullptr; // main thread only

int milliseconds(double interval)
{
    const double ms = std::isfinite(interval) ? interval * 1000.0 : 1000.0;
    return int(std::clamp(std::lround(ms), 1L, long(INT_MAX)));
}

// The collector taken at construction, or else one of the owner's own.
Collector &collectorFor(QPointer<Collector> &collector, QObject *owner)
{
    if (!collector)
        collector = new Collector(Collector::Role::Own, owner);
    return *collector;
}

} // namespace

Collector::Collector(Role role, QObject *parent)
    : QObject(parent)
    , m_role(role)
    , m_side(std::make_shared<PassSide>())
{
    if (m_role == Role::Shared)
        m_previousShared = std::exchange(sharedCollector, this);
}

Collector::~Collector()
{
    if (sharedCollector == this)
        sharedCollector = m_previousShared;
    {
        const std::lock_guard lock(m_side->mutex);
        m_side->stopped = true;
    }
    m_side->woken.notify_all();
    m_queue.abandon();
}

Collector *Collector::shared()
{
    return sharedCollector;
}

quint64 Collector::schedule(int intervalMs, std::function<void()> tick, bool afterPass)
{
    Entry entry;
    entry.id = ++m_lastId;
    entry.intervalMs = intervalMs;
    entry.tick = std::move(tick);
    entry.afterPass = afterPass;
    m_entries.push_back(std::move(entry));
    if (!retime()) {
        Entry &added = m_entries.back();
        added.every = added.intervalMs / m_beatMs;
        added.due = m_beat + added.every;
    }
    return m_lastId;
}

void Collector::unschedule(quint64 id)
{
    std::erase_if(m_entries, [id](const Entry &entry) { return entry.id == id; });
    retime();
}

// The beat is the greatest common divisor of the intervals, so that each
// source keeps its own cadence; a new beat starts every source's count anew
// from now (they are started together, when the sampling plan changes).
bool Collector::retime()
{
    int beatMs = 0;
    for (const Entry &entry : m_entries)
        beatMs = std::gcd(beatMs, entry.intervalMs);
    if (beatMs == m_beatMs)
        return false;
    m_beatMs = beatMs;
    ++m_schedules;
    m_origin = Clock::now();
    m_beat = 0;
    m_armed = 0;
    m_armedPass = 0;
    {
        const std::lock_guard lock(m_side->mutex);
        m_side->beatLength = std::chrono::milliseconds(beatMs);
        // Reads already armed go now: their sources wait for them.
        if (m_side->armed)
            m_side->now = true;
    }
    m_side->woken.notify_all();
    for (Entry &entry : m_entries) {
        entry.every = entry.intervalMs / m_beatMs;
        entry.due = entry.every;
    }
    if (beatMs > 0) {
        wakeAt(timeOf(nextBeat())); // the first beat's ticks run at it, as the main thread's own
    } else {
        delete m_wake; // nothing wakes the program once nothing is scheduled
        m_wake = nullptr;
    }
    return true;
}

bool Collector::isPassUnderWay() const
{
    // The armed beat's pass is not under way before its time.
    const bool armedWaits = m_armedPass != 0 && !m_armedNow && Clock::now() < m_armedDue;
    return m_beatPassesOut - (armedWaits ? 1 : 0) > 0;
}

Collector::Clock::time_point Collector::timeOf(qint64 beat) const
{
    return m_origin + std::chrono::milliseconds(m_beatMs) * beat;
}

qint64 Collector::nextBeat() const
{
    qint64 beat = std::numeric_limits<qint64>::max();
    for (const Entry &entry : m_entries)
        beat = std::min(beat, entry.due);
    // A main thread held up past beats runs the one at hand, not each it missed.
    const qint64 atHand = m_beatMs > 0 ? qint64((Clock::now() - m_origin) / std::chrono::milliseconds(m_beatMs)) : 0;
    return std::max({beat, m_beat + 1, atHand});
}

void Collector::arm(qint64 beat)
{
    const quint64 schedules = m_schedules;
    m_mainKeepsBeats = false;
    m_armed = beat;
    m_armedPass = 0;
    m_armedNow = false;
    std::vector<quint64> due;
    for (const Entry &entry : m_entries)
        if (!entry.afterPass && entry.due <= beat)
            due.push_back(entry.id);
    m_gathering.emplace();
    for (const quint64 id : due) {
        // A tick may stop or start sources: look each one up again.
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (entry == m_entries.end())
            continue;
        entry->due = beat + entry->every;
        const std::function<void()> tick = entry->tick;
        tick();
    }
    std::vector<Read> reads = std::move(*m_gathering);
    m_gathering.reset();
    if (schedules != m_schedules) {
        // A tick changed the beat: what it gathered goes at once.
        for (Read &read : reads)
            post(std::move(read));
        return;
    }
    if (reads.empty()) {
        wakeAt(timeOf(beat));
        return;
    }
    bool start = false;
    bool wake = false;
    {
        const std::lock_guard lock(m_side->mutex);
        if (m_side->armed) {
            // Not doubled: behind a pass held up, the last beat's reads still
            // wait, due already; this beat's join them.
            m_armedPass = m_side->armed->id;
            for (Read &read : reads)
                m_side->armed->reads.push_back(std::move(read));
        } else {
            m_armedPass = ++m_lastPass;
            ++m_beatPassesOut;
            m_side->armed = Pass{m_armedPass, true, std::move(reads)};
            m_side->due = timeOf(beat);
            m_side->now = false;
        }
        m_armedDue = m_side->due;
        // A pass side that already sleeps until then needs no wake.
        wake = m_side->sleepsUntil != m_side->due;
        start = !std::exchange(m_side->serving, true);
    }
    if (wake)
        m_side->woken.notify_all();
    if (start)
        serveOnQueue();
    // The pass's hand-back ends the beat; held up, the steps wait no longer than this.
    wakeAt(timeOf(beat) + std::chrono::milliseconds(longestStepWait), Qt::CoarseTimer);
}

void Collector::serveOnQueue()
{
    m_queue.async(m_side, [](PassSide &side, QPointer<Collector> guard) { serve(side, std::move(guard)); },
                  QPointer<Collector>(this));
}

void Collector::next()
{
    if (m_beatMs == 0 || m_armed != 0)
        return;
    if (m_beatPassesOut > 0) {
        // A pass is held up: the main thread keeps the beats until it is back.
        m_mainKeepsBeats = true;
        wakeAt(timeOf(nextBeat()));
        return;
    }
    arm(nextBeat());
}

void Collector::woken()
{
    if (m_armed == 0) {
        // The first beat after the beat changed, or one while a pass is held up.
        const qint64 beat = nextBeat();
        arm(beat);
        if (m_armed != beat || m_armedPass != 0)
            return;
    }
    // A beat that reads nothing, or whose pass is held up past the steps' wait.
    if (endBeat())
        next();
}

void Collector::beat()
{
    if (m_beatMs == 0)
        return;
    // The beat before, brought by hand too, waits for its pass no longer.
    if (m_armed != 0 && m_armedNow && endBeat())
        next();
    const qint64 beat = m_beat + 1;
    if (m_armed == 0) {
        qint64 due = std::numeric_limits<qint64>::max();
        for (const Entry &entry : m_entries)
            due = std::min(due, entry.due);
        if (due > beat) {
            m_beat = beat; // nothing falls due at it
            return;
        }
        arm(beat);
        if (m_armed != beat)
            return;
    }
    if (m_armed > beat) {
        m_beat = beat;
        return;
    }
    if (m_armedPass == 0) {
        if (endBeat())
            next();
        return;
    }
    m_armedNow = true;
    {
        const std::lock_guard lock(m_side->mutex);
        m_side->now = true;
    }
    m_side->woken.notify_all();
    wakeAt(Clock::now() + std::chrono::milliseconds(longestStepWait), Qt::CoarseTimer);
}

bool Collector::endBeat()
{
    const quint64 schedules = m_schedules;
    const qint64 beat = std::exchange(m_armed, 0);
    m_armedPass = 0;
    m_armedNow = false;
    m_beat = std::max(m_beat, beat);
    std::vector<quint64> steps;
    for (Entry &entry : m_entries) {
        if (entry.afterPass && entry.due <= beat) {
            entry.due = beat + entry.every;
            steps.push_back(entry.id);
        }
    }
    for (const quint64 id : steps)
        run(id);
    return schedules == m_schedules;
}

void Collector::run(quint64 id)
{
    // A step may stop or start others: each is looked up when it runs.
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
    if (entry == m_entries.end())
        return;
    const std::function<void()> step = entry->tick;
    step();
}

void Collector::wakeAt(Clock::time_point when, std::optional<Qt::TimerType> type)
{
    if (!m_wake) {
        m_wake = new QTimer(this);
        m_wake->setSingleShot(true);
        connect(m_wake, &QTimer::timeout, this, &Collector::woken);
    }
    // A beat's own wake keeps the beat timer's type: whole seconds fall on
    // the second, as every sampling timer's do.
    m_wake->setTimerType(type.value_or(samplingTimerType(m_beatMs)));
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
    m_wake->start(int(std::clamp<qint64>(wait.count(), 0, INT_MAX)));
}

void Collector::post(Read read)
{
    if (m_gathering) {
        m_gathering->push_back(std::move(read));
        return;
    }
    std::vector<Read> reads;
    reads.push_back(std::move(read));
    bool start = false;
    {
        const std::lock_guard lock(m_side->mutex);
        m_side->between.push_back(Pass{++m_lastPass, false, std::move(reads)});
        start = !std::exchange(m_side->serving, true);
    }
    m_side->woken.notify_all();
    if (start)
        serveOnQueue();
}

// The pass side: runs each pass when it falls due and hands its batch back
// with one wake of the main thread. Between beats it sleeps until the next
// beat's time (a beat after the last, until the main thread arms another),
// and it ends once nothing is scheduled.
void Collector::serve(PassSide &side, QPointer<Collector> guard)
{
    std::unique_lock lock(side.mutex);
    Clock::time_point expected = Clock::time_point::max(); // the next beat, as the last one's time tells
    for (;;) {
        if (side.stopped)
            break;
        std::optional<Pass> pass;
        if (!side.between.empty()) {
            pass = std::move(side.between.front());
            side.between.pop_front();
        } else if (side.armed && (side.now || Clock::now() >= side.due)) {
            pass = std::exchange(side.armed, std::nullopt);
            expected = side.now ? Clock::time_point::max() : side.due + side.beatLength;
            side.now = false;
        } else if (!side.armed && side.beatLength == Clock::duration::zero()) {
            break;
        }
        if (!pass) {
            side.sleepsUntil = side.armed ? side.due : expected;
            if (side.sleepsUntil == Clock::time_point::max())
                side.woken.wait(lock);
            else if (side.woken.wait_until(lock, side.sleepsUntil) == std::cv_status::timeout && !side.armed)
                expected = Clock::time_point::max(); // the main thread is late: it wakes this side when it arms
            side.sleepsUntil = Clock::time_point::max();
            continue;
        }
        const quint64 order = ++side.lastOrder;
        lock.unlock();
        Batch batch{pass->id, order, pass->fromBeat, {}};
        batch.results.reserve(pass->reads.size());
        for (Read &read : pass->reads) {
            if (*read.alive)
                batch.results.push_back(read.run());
            read = {}; // what it shares goes before the next read starts
        }
        pass.reset();
        lock.lock();
        side.ready.push_back(std::move(batch));
        lock.unlock();
        SerialQueue::postToMainThread([guard] {
            if (guard)
                guard->fetch();
        });
        lock.lock();
    }
    side.serving = false;
}

void Collector::fetch()
{
    for (;;) {
        std::vector<Batch> batches;
        {
            const std::lock_guard lock(m_side->mutex);
            batches = std::exchange(m_side->ready, {});
        }
        if (batches.empty())
            break;
        for (Batch &batch : batches)
            apply(batch);
    }
    // A pass held up is back: the pass side keeps the beats again.
    if (m_mainKeepsBeats && m_beatPassesOut == 0)
        next();
}

void Collector::apply(Batch &batch)
{
    if (batch.fromBeat)
        --m_beatPassesOut;
    if (batch.order > m_lastApplied) {
        m_lastApplied = batch.order;
        for (const std::function<void()> &result : batch.results)
            result();
    }
    // The steps of the beat see its readings, before anyone hears the pass is in.
    const bool ends = m_armed != 0 && batch.id == m_armedPass;
    const bool timed = !ends || endBeat();
    if (batch.fromBeat)
        Q_EMIT passApplied();
    // Then the next beat's ticks, so that their reads wait for it on the pass side.
    if (ends && timed)
        next();
}

CollectedReads::CollectedReads(QObject *owner)
    : m_owner(owner)
    , m_collector(Collector::shared())
{
}

CollectedReads::~CollectedReads()
{
    *m_alive = false;
    stop();
}

Collector &CollectedReads::collector()
{
    return collectorFor(m_collector, m_owner);
}

void CollectedReads::start(double interval, std::function<void()> tick)
{
    stop();
    m_scheduled = collector().schedule(milliseconds(interval), std::move(tick));
}

void CollectedReads::stop()
{
    if (m_scheduled && m_collector)
        m_collector->unschedule(m_scheduled);
    m_scheduled = 0;
}

CollectedStep::CollectedStep(QObject *parent)
    : QObject(parent)
    , m_collector(Collector::shared())
{
}

CollectedStep::~CollectedStep()
{
    stop();
}

void CollectedStep::start(double interval, std::function<void()> step)
{
    stop();
    m_intervalMs = milliseconds(interval);
    m_scheduled = collectorFor(m_collector, this).schedule(m_intervalMs, std::move(step), true);
}

void CollectedStep::stop()
{
    if (m_scheduled && m_collector)
        m_collector->unschedule(m_scheduled);
    m_scheduled = 0;
    m_intervalMs = 0;
}

} // namespace Orlicat
