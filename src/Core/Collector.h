#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/OwnedWork.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QTimer;

namespace Orlicat {

// Reads the monitors' sources in one pass a beat on one pooled queue, and
// hands their results back to the main thread in one batch, applied in the
// order they were posted, within one turn of its event loop.
//
// The pass side keeps the beat's time: it waits on its own thread for the
// beat and then wakes the main thread once, with the batch. In that one turn
// the main thread applies it, runs the steps of the beat, and runs the ticks
// of the next beat, whose reads wait on the pass side for their time. So an
// idle beat wakes the main thread once. It wakes by itself only at a beat
// that reads nothing, at the first beat after the beat changes, and while a
// pass is held up (at its steps' wait, then at each beat until it is back).
class Collector final : public QObject
{
    Q_OBJECT
public:
    // Shared: the running program's, taken by every source made while it
    // lives; Own: a source's own, for a source made without one.
    enum class Role { Shared, Own };

    explicit Collector(Role role = Role::Own, QObject *parent = nullptr);
    // A pass under way is left to end by itself: its reads own what they touch.
    ~Collector() override;

    // The running program's collector, if one lives (main thread).
    static Collector *shared();

    // The next beat comes now, as its time would bring it (tests beat by
    // hand): the sources due at it tick unless they have already, and what
    // they posted is read in one pass. A pass still under way is not doubled:
    // the beat's pass waits behind it on the one queue, with the reads of the
    // sources not already waiting in it (a monitor asks for one read at a time
    // and lets a tick pass while its read is out). So a read held up in the
    // kernel holds the readings behind it, never a pile of them, and the
    // ticks' own work on the main thread goes on.
    void beat();
    // The length of one beat, in milliseconds: the greatest common divisor of
    // the sources' intervals; 0 while none is scheduled.
    int beatMilliseconds() const { return m_beatMs; }
    // Whether a beat's pass is still under way: its beat has come, its
    // readings are not applied yet.
    bool isPassUnderWay() const;

    // The longest a step waits for its beat's pass, in milliseconds: a pass
    // held up in the kernel holds no step past it.
    static constexpr int longestStepWait = 250;

Q_SIGNALS:
    // A beat's pass is over: its readings were applied (or dropped as older
    // than ones already applied).
    void passApplied();

private:
    friend class CollectedReads;
    friend class CollectedStep;

    using Clock = std::chrono::steady_clock;

    // One read of a pass: runs on the queue, returns what applies its result.
    struct Read
    {
        std::shared_ptr<const std::atomic_bool> alive; // false once its source is gone: not read
        std::function<std::function<void()>()> run;
    };
    // The reads the pass side runs in one pass.
    struct Pass
    {
        quint64 id = 0; // numbered as posted
        bool fromBeat = false;
        std::vector<Read> reads;
    };
    // What a pass hands back.
    struct Batch
    {
        quint64 id = 0;
        quint64 order = 0; // as the passes ran
        bool fromBeat = false;
        std::vector<std::function<void()>> results;
    };
    // The pass side's wait and what passes hand back; shared with it.
    struct PassSide;
    static void serve(PassSide &side, QPointer<Collector> guard);
    void serveOnQueue();

    struct Entry
    {
        quint64 id = 0;
        int intervalMs = 0;
        int every = 1;     // beats between ticks
        qint64 due = 0;    // the beat it ticks (or runs, a step) at next
        std::function<void()> tick;
        bool afterPass = false; // a step: runs once the beat's pass is in, not before it
    };

    quint64 schedule(int intervalMs, std::function<void()> tick, bool afterPass = false);
    void unschedule(quint64 id);
    // Joins the reads the ticks gather, or goes in a pass of its own.
    void post(Read read);
    // Sets the beat from the intervals; whether it changed (every count starts anew then).
    bool retime();

    Clock::time_point timeOf(qint64 beat) const;
    // The next beat anything falls due at, and not one whose time is long gone.
    qint64 nextBeat() const;
    // Runs the ticks due at `beat` and hands their reads to the pass side for its time.
    void arm(qint64 beat);
    // Arms the next beat, or with a pass still out wakes the main thread itself at it.
    void next();
    // The armed beat is over: its steps run, with its pass's readings when they
    // are in; whether the beat is still the same after them.
    bool endBeat();
    // The main thread's own wake (see the class).
    void woken();
    // At a beat (no type: the sampling timers'), or at a held pass's wait.
    void wakeAt(Clock::time_point when, std::optional<Qt::TimerType> type = std::nullopt);
    // Applies the batches handed back so far, in order.
    void fetch();
    void apply(Batch &batch);
    void run(quint64 id);

    const Role m_role;
    QPointer<Collector> m_previousShared; // the program's before this one, while it lives
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.collector")};
    const std::shared_ptr<PassSide> m_side;
    QTimer *m_wake = nullptr; // made with the first beat
    std::vector<Entry> m_entries;
    std::optional<std::vector<Read>> m_gathering; // while ticks run
    int m_beatMs = 0;
    quint64 m_schedules = 0; // a new count of beats starts anew what counted the old
    Clock::time_point m_origin; // the time of beat 0
    qint64 m_beat = 0;          // the last beat over (its steps run)
    qint64 m_armed = 0;         // the beat whose ticks ran, waiting for its time or its pass; 0: none
    quint64 m_armedPass = 0;    // its pass; 0 when it reads nothing
    Clock::time_point m_armedDue; // when the pass side runs it
    bool m_armedNow = false;    // brought forward by hand
    bool m_mainKeepsBeats = false; // while a pass is held up
    quint64 m_lastId = 0;
    quint64 m_lastPass = 0;
    quint64 m_lastApplied = 0; // a pass that ran before the last applied is dropped
    int m_beatPassesOut = 0;   // handed to the pass side, not applied yet (the armed one among them)
};

// A monitor's reads through a collector: its tick at each beat that falls due,
// and the reads it posts. Made while the program's collector lives, it uses
// that one; otherwise a collector of its own, a child of `owner`, runs its passes.
class CollectedReads final
{
public:
    explicit CollectedReads(QObject *owner);
    ~CollectedReads();

    CollectedReads(const CollectedReads &) = delete;
    CollectedReads &operator=(const CollectedReads &) = delete;

    // Calls `tick` every `interval` seconds, from one interval on; a tick
    // already scheduled is replaced. A tick runs ahead of its beat, in the
    // turn that applied the beat before's readings, so that what it posts
    // waits for the beat on the pass side.
    void start(double interval, std::function<void()> tick);
    void stop();
    bool isRunning() const { return m_scheduled != 0; }

    // Queues `work(*shared, values...)` for the pass under way at a beat, or
    // for a pass of its own; `done(result)` runs on the main thread with the
    // rest of that pass, unless `context` was destroyed meanwhile. `work`
    // captures nothing: the read holds its own share of `shared` and copies of
    // `values`, so one left running when its owner goes still has all it touches.
    template <typename Shared, typename Work, typename Done, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(QObject *context, std::shared_ptr<Shared> shared, Work work, Done done, Values... values)
    {
        QPointer<QObject> guard(context);
        collector().post({m_alive, [shared = std::move(shared), work, done = std::move(done), guard,
                                    ... values = std::move(values)]() mutable -> std::function<void()> {
                              if constexpr (std::is_void_v<std::invoke_result_t<Work &, Shared &, Values &...>>) {
                                  work(*shared, std::move(values)...);
                                  return [guard, done]() mutable {
                                      if (guard)
                                          done();
                                  };
                              } else {
                                  auto result = work(*shared, std::move(values)...);
                                  return [guard, done, result = std::move(result)]() mutable {
                                      if (guard)
                                          done(std::move(result));
                                  };
                              }
                          }});
    }

private:
    Collector &collector();

    QObject *const m_owner;
    QPointer<Collector> m_collector;
    const std::shared_ptr<std::atomic_bool> m_alive = std::make_shared<std::atomic_bool>(true);
    quint64 m_scheduled = 0;
};

// A main-thread step on the collector's beats (the heartbeat's): it runs once
// the pass of the beat it falls on is applied, so it sees that beat's
// readings, whichever was scheduled first; at the beat itself when that beat
// reads nothing; and no later than `Collector::longestStepWait` after the beat
// when the pass is held up. Made while the program's collector lives, it uses
// that one; otherwise a collector of its own, its child.
class CollectedStep final : public QObject
{
    Q_OBJECT
public:
    explicit CollectedStep(QObject *parent = nullptr);
    ~CollectedStep() override;

    // Runs `step` every `interval` seconds, from one interval on; a step
    // already scheduled is replaced.
    void start(double interval, std::function<void()> step);
    void stop();
    bool isRunning() const { return m_scheduled != 0; }
    // The interval it was started with; 0 while stopped.
    int intervalMilliseconds() const { return m_intervalMs; }

private:
    QPointer<Collector> m_collector;
    quint64 m_scheduled = 0;
    int m_intervalMs = 0;
};

} // namespace Orlicat
