#include "Core/Collector.h"

#include "Core/SamplingTimer.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <numeric>
#include <utility>

namespace Orlicat {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

struct Collector::Handback
{
    std::mutex mutex;
    std::vector<Batch> ready;  // in the order the passes ended, which is their posting order
    bool wanted = false;       // the main thread came for a pass before it ended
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
    , m_handback(std::make_shared<Handback>())
{
    if (m_role == Role::Shared)
        m_previousShared = std::exchange(sharedCollector, this);
}

Collector::~Collector()
{
    if (sharedCollector == this)
        sharedCollector = m_previousShared;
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
    m_beat = 0;
    delete m_timer;
    m_timer = nullptr;
    if (beatMs > 0) {
        m_timer = new QTimer(this);
        m_timer->setInterval(beatMs);
        m_timer->setTimerType(samplingTimerType(beatMs));
        connect(m_timer, &QTimer::timeout, this, &Collector::beat);
        m_timer->start();
    }
    for (Entry &entry : m_entries) {
        entry.every = entry.intervalMs / m_beatMs;
        entry.due = entry.every;
    }
    return true;
}

void Collector::beat()
{
    // Steps still waiting for the last beat's pass wait no longer than this beat.
    runHeldSteps();
    ++m_beat;
    std::vector<quint64> due;
    std::vector<quint64> steps;
    for (Entry &entry : m_entries) {
        if (entry.due > m_beat)
            continue;
        if (entry.afterPass) {
            entry.due = m_beat + entry.every;
            steps.push_back(entry.id);
        } else {
            due.push_back(entry.id);
        }
    }
    m_gathering.emplace();
    for (const quint64 id : due) {
        // A tick may stop or start sources: look each one up again.
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (entry == m_entries.end())
            continue;
        entry->due = m_beat + entry->every;
        const std::function<void()> tick = entry->tick;
        tick();
    }
    std::vector<Read> reads = std::move(*m_gathering);
    m_gathering.reset();
    const bool passPosted = !reads.empty();
    if (passPosted)
        send(std::move(reads), true);
    if (!steps.empty())
        runOrHoldSteps(std::move(steps), passPosted);
}

void Collector::runOrHoldSteps(std::vector<quint64> steps, bool passPosted)
{
    if (!passPosted) {
        for (const quint64 id : steps)
            run(id);
        return;
    }
    m_heldSteps = std::move(steps);
    m_heldForPass = m_lastPass;
    if (!m_stepWait) {
        m_stepWait = new QTimer(this);
        m_stepWait->setSingleShot(true);
        m_stepWait->setInterval(longestStepWait);
        connect(m_stepWait, &QTimer::timeout, this, &Collector::runHeldSteps);
    }
    m_stepWait->start();
}

void Collector::runHeldSteps()
{
    if (m_stepWait)
        m_stepWait->stop();
    const std::vector<quint64> steps = std::exchange(m_heldSteps, {});
    for (const quint64 id : steps)
        run(id);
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

void Collector::post(Read read)
{
    if (m_gathering) {
        m_gathering->push_back(std::move(read));
        return;
    }
    std::vector<Read> reads;
    reads.push_back(std::move(read));
    send(std::move(reads), false);
}

void Collector::send(std::vector<Read> reads, bool fromBeat)
{
    const quint64 pass = ++m_lastPass;
    if (fromBeat) {
        ++m_beatPassesUnderWay;
        if (!m_fetch) {
            m_fetch = new QTimer(this);
            m_fetch->setSingleShot(true);
            m_fetch->setTimerType(Qt::PreciseTimer);
            connect(m_fetch, &QTimer::timeout, this, &Collector::fetch);
        }
        if (!m_fetch->isActive())
            m_fetch->start(fetchWait());
    }
    QPointer<Collector> guard(this);
    m_queue.async(
        m_handback,
        [](Handback &handback, std::vector<Read> reads, quint64 pass, bool fromBeat, SteadyClock::time_point posted,
           QPointer<Collector> guard) {
            Batch batch{pass, fromBeat, {}, {}};
            batch.results.reserve(reads.size());
            for (Read &read : reads) {
                if (*read.alive)
                    batch.results.push_back(read.run());
                read = {}; // what it shares goes before the next read starts
            }
            batch.length = SteadyClock::now() - posted;
            bool wake = false;
            {
                const std::lock_guard lock(handback.mutex);
                handback.ready.push_back(std::move(batch));
                wake = handback.wanted || !fromBeat;
                if (wake)
                    handback.wanted = false;
            }
            if (wake) {
                SerialQueue::postToMainThread([guard] {
                    if (guard)
                        guard->fetch();
                });
            }
        },
        std::move(reads), pass, fromBeat, SteadyClock::now(), guard);
}

std::chrono::milliseconds Collector::fetchWait() const
{
    // Well inside the steps' wait, so that a step held for the pass sees it.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_passLength * 5 / 4) + 2ms;
    return std::clamp<std::chrono::milliseconds>(wait, 1ms, std::chrono::milliseconds(longestStepWait / 2));
}

void Collector::fetch()
{
    for (;;) {
        std::vector<Batch> batches;
        {
            const std::lock_guard lock(m_handback->mutex);
            batches = std::exchange(m_handback->ready, {});
            if (batches.empty()) {
                // The pass still out wakes the main thread once it ends.
                m_handback->wanted = m_beatPassesUnderWay > 0;
                return;
            }
        }
        for (const Batch &batch : batches)
            apply(batch);
    }
}

void Collector::apply(const Batch &batch)
{
    if (batch.fromBeat) {
        --m_beatPassesUnderWay;
        // Lately the longest: one slow pass is forgotten within a few beats.
        m_passLength = std::max(batch.length, m_passLength * 3 / 4);
    }
    if (batch.pass > m_lastApplied) {
        m_lastApplied = batch.pass;
        for (const std::function<void()> &result : batch.results)
            result();
    }
    // The steps of the beat see its readings, before anyone hears the pass is in.
    if (!m_heldSteps.empty() && batch.pass >= m_heldForPass)
        runHeldSteps();
    if (batch.fromBeat)
        Q_EMIT passApplied();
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
