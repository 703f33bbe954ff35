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

// Reads the monitors' sources on one timer and one pooled queue: at each beat
// the sources that fall due post their reads, one pass runs them in turn on
// one thread, and their results come back to the main thread in one batch,
// applied in the order they were posted, within one turn of its event loop.
//
// A beat's pass wakes nobody when it ends: the main thread fetches its batch
// as long after the beat as a pass has lately taken, so the pass thread is
// not cut short by the wake it would send. A pass that ends later than that,
// or one posted between beats, wakes the main thread itself.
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

    // One beat: the sources that fall due tick, and what they post is read in
    // one pass. A pass still under way is not doubled: the beat's pass waits
    // behind it on the one queue, with the reads of the sources not already
    // waiting in it (a monitor asks for one read at a time and lets a tick
    // pass while its read is out). So a read held up in the kernel holds the
    // readings behind it, never a pile of them, and the ticks' own work on
    // the main thread goes on.
    void beat();
    // The length of one beat, in milliseconds: the greatest common divisor of
    // the sources' intervals; 0 while none is scheduled.
    int beatMilliseconds() const { return m_beatMs; }
    // Whether a beat's pass is still under way.
    bool isPassUnderWay() const { return m_beatPassesUnderWay > 0; }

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

    // One read of a pass: runs on the queue, returns what applies its result.
    struct Read
    {
        std::shared_ptr<const std::atomic_bool> alive; // false once its source is gone: not read
        std::function<std::function<void()>()> run;
    };
    // What a pass hands back: its results, and when it ended.
    struct Batch
    {
        quint64 pass = 0;
        bool fromBeat = false;
        std::chrono::steady_clock::duration length{}; // from its posting to its end
        std::vector<std::function<void()>> results;
    };
    // Where passes leave their batches for the main thread; shared with them.
    struct Handback;

    struct Entry
    {
        quint64 id = 0;
        int intervalMs = 0;
        int every = 1;     // beats between ticks
        qint64 due = 0;    // the beat it ticks at next
        std::function<void()> tick;
        bool afterPass = false; // a step: runs once the beat's pass is in, not before it
    };

    quint64 schedule(int intervalMs, std::function<void()> tick, bool afterPass = false);
    void unschedule(quint64 id);
    // Joins the pass the beat gathers, or goes in a pass of its own.
    void post(Read read);
    void send(std::vector<Read> reads, bool fromBeat);
    // Applies the batches handed back so far, in order; with a beat's pass
    // still out, asks it to wake the main thread when it ends.
    void fetch();
    void apply(const Batch &batch);
    // When to fetch a beat's pass, from the lengths of the last passes.
    std::chrono::milliseconds fetchWait() const;
    // Sets the beat from the intervals; whether it changed (every count starts anew then).
    bool retime();
    // The steps due at this beat: at once when the beat posted no pass, else
    // once that pass is applied or the wait is over.
    void runOrHoldSteps(std::vector<quint64> steps, bool passPosted);
    void runHeldSteps();
    void run(quint64 id);

    const Role m_role;
    QPointer<Collector> m_previousShared; // the program's before this one, while it lives
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.collector")};
    const std::shared_ptr<Handback> m_handback;
    QTimer *m_fetch = nullptr; // made with the first beat's pass
    std::chrono::steady_clock::duration m_passLength = std::chrono::milliseconds(10); // lately the longest
    QTimer *m_timer = nullptr; // a child while a source is scheduled: none wakes the program otherwise
    std::vector<Entry> m_entries;
    std::optional<std::vector<Read>> m_gathering; // during a beat
    qint64 m_beat = 0;
    int m_beatMs = 0;
    quint64 m_lastId = 0;
    quint64 m_lastPass = 0;    // passes are numbered as they are posted
    quint64 m_lastApplied = 0; // a pass older than the last applied is dropped
    int m_beatPassesUnderWay = 0;
    std::vector<quint64> m_heldSteps; // waiting for pass m_heldForPass
    quint64 m_heldForPass = 0;
    QTimer *m_stepWait = nullptr; // made with the first step held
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
    // already scheduled is replaced.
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
