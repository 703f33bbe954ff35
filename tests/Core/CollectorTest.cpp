// The collector: one beat reads every due source in turn on one thread and
// hands the readings back together; longer intervals fall on their beats; a
// pass held up is not doubled and the next waits behind it, never coming back
// first; a source that is gone is not read, and its read left running holds
// what it touches; the main thread wakes once a beat.

#include "Core/Collector.h"
#include "fakes/Reads/StuckReads.h"
#include "support/MainThreadPosts.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

constexpr double hour = 3600; // a beat no test waits for: beats are run by hand

// What the reads of a test share with the test: who read, on which thread.
struct Trace
{
    std::vector<int> reads;
    std::vector<QThread *> threads;
    std::vector<int> applied;
    StuckReads *stuck = nullptr; // holds the reads of source 0 when set
};

// A source that records its reads (on the collector's thread) and its
// applies (on the main thread); as the monitors, it asks for one read at a
// time and lets a tick pass while its read is out.
class Source final : public QObject
{
public:
    Source(int number, std::shared_ptr<Trace> trace) : m_number(number), m_trace(std::move(trace)) {}
    void start(double interval)
    {
        m_reads.start(interval, [this] {
            ++ticks;
            read();
        });
    }
    void read()
    {
        if (m_reading)
            return;
        m_reading = true;
        m_reads.async(
            this, m_trace,
            [](Trace &trace, int number) {
                if (number == 0 && trace.stuck)
                    trace.stuck->wait();
                trace.reads.push_back(number);
                trace.threads.push_back(QThread::currentThread());
                return number;
            },
            [this](int number) {
                m_reading = false;
                m_trace->applied.push_back(number);
                if (onApply)
                    onApply();
            },
            m_number);
    }
    std::function<void()> onApply;
    int ticks = 0;

private:
    int m_number;
    std::shared_ptr<Trace> m_trace;
    bool m_reading = false;
    CollectedReads m_reads{this};
};

bool passBack(const Collector &collector)
{
    return spinUntil([&] { return !collector.isPassUnderWay(); });
}

// Counts the timer events of an object's timers: each one a wake-up of its thread.
class TimerWakes final : public QObject
{
public:
    explicit TimerWakes(const QObject &owner) : m_owner(owner) { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerWakes() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // It sees work the pass posts too, before its receiver.
        PostedWork::takeOver(event);
        if (event->type() == QEvent::Timer && watched->parent() == &m_owner)
            ++m_count;
        return false;
    }

private:
    const QObject &m_owner;
    int m_count = 0;
};

} // namespace

TEST(Collector, OneBeatReadsEverySourceInTurnOnOneThreadAndAppliesThemInOneTurn)
{
    Collector collector(Collector::Role::Shared);
    auto trace = std::make_shared<Trace>();
    std::vector<std::unique_ptr<Source>> sources;
    for (int i = 0; i < 3; ++i) {
        sources.push_back(std::make_unique<Source>(i, trace));
        sources.back()->start(hour);
    }
    // Whether the main thread's turn that applied the first reading is over
    // when the others are applied.
    bool turnOver = false;
    std::vector<bool> turnOverAt;
    // The marker's post goes with the test: it must not land in a later one.
    QObject turn;
    sources[0]->onApply = [&] {
        QMetaObject::invokeMethod(&turn, [&] { turnOver = true; }, Qt::QueuedConnection);
    };
    sources[1]->onApply = sources[2]->onApply = [&] { turnOverAt.push_back(turnOver); };

    collector.beat();
    EXPECT_TRUE(collector.isPassUnderWay());
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(trace->reads, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(trace->threads.size(), 3u);
    EXPECT_NE(trace->threads[0], QThread::currentThread());
    EXPECT_EQ(trace->threads[1], trace->threads[0]);
    EXPECT_EQ(trace->threads[2], trace->threads[0]);
    EXPECT_EQ(trace->applied, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(turnOverAt, (std::vector<bool>{false, false}));
}

// Each source keeps its own interval on a beat that divides them all.
TEST(Collector, ASourceTicksOnTheBeatsItsIntervalFallsOn)
{
    struct Case
    {
        double interval;
        std::vector<int> beats;
    };
    const std::vector<Case> cases = {
        {2 * hour, {2, 4, 6, 8, 10}},
        {3 * hour, {3, 6, 9}},
        {5 * hour, {5, 10}},
    };
    Collector collector(Collector::Role::Shared);
    auto trace = std::make_shared<Trace>();
    std::vector<std::unique_ptr<Source>> sources;
    for (size_t i = 0; i < cases.size(); ++i) {
        sources.push_back(std::make_unique<Source>(int(i), trace));
        sources.back()->start(cases[i].interval);
    }
    EXPECT_EQ(collector.beatMilliseconds(), 3'600'000);
    std::vector<std::vector<int>> beats(cases.size());
    for (int beat = 1; beat <= 10; ++beat) {
        trace->applied.clear();
        collector.beat();
        ASSERT_TRUE(passBack(collector));
        for (const int number : trace->applied)
            beats[size_t(number)].push_back(beat);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].interval);
        EXPECT_EQ(beats[i], cases[i].beats);
    }

    // Stopped, a source no longer ticks; the last one stopped stops the beat.
    sources.clear();
    EXPECT_EQ(collector.beatMilliseconds(), 0);
}

// A pass held up in the kernel: the beats meanwhile still tick, but the
// source it holds is not read again, and a pass of the others waits behind it
// and comes back after it.
TEST(Collector, APassHeldUpIsNotDoubledAndTheNextWaitsBehindIt)
{
    Collector collector(Collector::Role::Shared);
    StuckReads stuck;
    auto trace = std::make_shared<Trace>();
    trace->stuck = &stuck;
    Source held(0, trace);
    Source other(1, trace);
    held.start(hour);
    other.start(2 * hour);

    collector.beat();
    ASSERT_TRUE(spinUntil([&] { return stuck.isHolding(); }));
    collector.beat(); // the other's first beat
    collector.beat();
    QCoreApplication::processEvents();
    EXPECT_EQ(held.ticks, 3);
    EXPECT_EQ(other.ticks, 1);
    EXPECT_EQ(stuck.enteredSoFar(), 1);
    EXPECT_TRUE(trace->applied.empty());

    stuck.release();
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(trace->reads, (std::vector<int>{0, 1}));
    EXPECT_EQ(trace->applied, (std::vector<int>{0, 1})) << "a later pass came back first";

    // Back, the held source is read again at its next beat.
    collector.beat();
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(trace->applied, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(stuck.enteredSoFar(), 2);
}

// Sources that go while a pass is held up: one whose read has not begun is
// not read; one whose read runs is left to it, which still holds what it
// shares; neither is applied.
TEST(Collector, ASourceThatIsGoneIsNotReadAndItsReadLeftRunningHoldsWhatItTouches)
{
    Collector collector(Collector::Role::Shared);
    StuckReads stuck;
    auto trace = std::make_shared<Trace>();
    trace->stuck = &stuck;
    const std::weak_ptr<Trace> heldTrace = trace;
    const auto waitingTrace = std::make_shared<Trace>();
    auto held = std::make_unique<Source>(0, std::move(trace)); // the source alone holds its trace
    auto waiting = std::make_unique<Source>(1, waitingTrace);
    held->start(hour);
    waiting->start(hour);

    collector.beat();
    ASSERT_TRUE(spinUntil([&] { return stuck.isHolding(); }));
    held.reset();
    waiting.reset();
    EXPECT_FALSE(heldTrace.expired()) << "the read under way lost what it touches";

    stuck.release();
    ASSERT_TRUE(passBack(collector));
    EXPECT_TRUE(spinUntil([&] { return heldTrace.expired(); })) << "what the read held was kept after it";
    EXPECT_TRUE(waitingTrace->reads.empty()) << "a source that was gone was read";
    EXPECT_TRUE(waitingTrace->applied.empty());

    // The next beat still serves a source made since.
    const auto stayingTrace = std::make_shared<Trace>();
    Source staying(2, stayingTrace);
    staying.start(hour);
    collector.beat();
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(stayingTrace->applied, std::vector<int>{2});
}

// A step (the heartbeat) runs on the readings of the beat it falls on: after
// that beat's pass is applied, whether it was scheduled before the sources or
// after them; on a beat that reads nothing, at the beat itself.
TEST(Collector, AStepRunsOnTheReadingsOfItsBeat)
{
    struct Case
    {
        const char *name;
        bool stepFirst;
        double sourceInterval;
        std::vector<size_t> seen; // readings applied when the step ran, at beats 1…4
        std::vector<bool> atBeat; // whether it ran within the beat itself
    };
    const std::vector<Case> cases = {
        {"scheduled before the source", true, hour, {1, 2, 3, 4}, {false, false, false, false}},
        {"scheduled after the source", false, hour, {1, 2, 3, 4}, {false, false, false, false}},
        {"beats without reads", true, 2 * hour, {0, 1, 1, 2}, {true, false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Collector collector(Collector::Role::Shared);
        auto trace = std::make_shared<Trace>();
        Source source(0, trace);
        CollectedStep step;
        std::vector<size_t> seen;
        const auto start = [&] { step.start(hour, [&] { seen.push_back(trace->applied.size()); }); };
        if (c.stepFirst)
            start();
        source.start(c.sourceInterval);
        if (!c.stepFirst)
            start();

        std::vector<bool> atBeat;
        for (size_t beat = 1; beat <= c.seen.size(); ++beat) {
            collector.beat();
            atBeat.push_back(seen.size() == beat);
            ASSERT_TRUE(spinUntil([&] { return seen.size() == beat; }));
            ASSERT_TRUE(passBack(collector));
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(atBeat, c.atBeat);
    }
}

// A pass held up in the kernel holds the step no longer than the collector's
// wait: it runs on what was applied so far, and not again when the pass comes
// back; at the next beat it waits for that beat's pass again.
TEST(Collector, APassHeldUpHoldsAStepNoLongerThanItsWait)
{
    Collector collector(Collector::Role::Shared);
    StuckReads stuck;
    auto trace = std::make_shared<Trace>();
    trace->stuck = &stuck;
    Source held(0, trace);
    held.start(hour);
    std::vector<size_t> seen;
    CollectedStep step;
    step.start(hour, [&] { seen.push_back(trace->applied.size()); });

    collector.beat();
    EXPECT_TRUE(seen.empty()) << "the step did not wait for its beat's pass";
    ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }));
    EXPECT_TRUE(stuck.isHolding());
    EXPECT_TRUE(collector.isPassUnderWay());
    EXPECT_EQ(seen, std::vector<size_t>{0});

    stuck.release();
    ASSERT_TRUE(passBack(collector));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(seen, std::vector<size_t>{0}) << "the late pass ran the step again";

    collector.beat();
    EXPECT_EQ(seen.size(), 1u);
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(seen, (std::vector<size_t>{0, 2}));

    // Stopped, the step no longer runs.
    step.stop();
    collector.beat();
    ASSERT_TRUE(passBack(collector));
    EXPECT_EQ(seen.size(), 2u);
}

// The main thread wakes once a beat: the pass side keeps the beat's time and
// hands its batch back with one wake, in which the main thread applies it,
// runs the beat's steps and the next beat's ticks. Over the schedules the
// sampling plans make (the beat is the divisor of their intervals, so some
// beats read little or nothing), a beat whose pass reads nothing wakes it
// once by itself, and a read asked for between beats once more; only the
// first beat after the schedule starts wakes it by itself as well. The
// program's seconds are shortened to `unit` here: what the test counts is
// wakes, not time.
TEST(Collector, TheMainThreadWakesOnceABeat)
{
    constexpr double unit = 0.04;
    struct Case
    {
        const char *plan;
        std::vector<int> intervals; // the sources', in the program's seconds
        int step;                   // the heartbeat's
        bool readBetween;           // a read asked for between two beats
    };
    const std::vector<Case> cases = {
        {"every second", {1, 2, 3, 10, 5}, 1, false},
        {"every second, pinging every second", {1, 2, 3, 10, 5, 1}, 1, true},
        {"every two seconds", {2, 2, 3, 10, 5}, 2, false},
        {"every five seconds, pinging every fifteen", {5, 5, 5, 10, 5, 15}, 5, true},
        {"power saving", {5, 10, 5, 30, 30}, 5, false},
        {"power saving, pinging every second", {5, 10, 5, 30, 30, 1}, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plan);
        ASSERT_TRUE(TestSupport::drainEvents()); // what the case before left posted
        Collector collector(Collector::Role::Shared);
        auto trace = std::make_shared<Trace>();
        std::vector<std::unique_ptr<Source>> sources;
        for (size_t i = 0; i < c.intervals.size(); ++i)
            sources.push_back(std::make_unique<Source>(int(i), trace));
        // What wakes the main thread for the collector: the pass side's
        // posts and the collector's own timers.
        TestSupport::MainThreadPosts posts;
        TimerWakes timers(collector);
        constexpr int steps = 6;
        std::vector<int> wakesAtStep;
        CollectedStep step;
        step.start(c.step * unit, [&] {
            wakesAtStep.push_back(posts.count() + timers.count());
            if (c.readBetween && wakesAtStep.size() == 3)
                sources[0]->read(); // between beats: a pass of its own
        });
        for (size_t i = 0; i < c.intervals.size(); ++i)
            sources[i]->start(c.intervals[i] * unit);
        ASSERT_TRUE(spinUntil([&] { return wakesAtStep.size() >= steps; }));

        // The beats up to the last step's, and those at which anything falls due.
        int beat = c.step;
        for (const int interval : c.intervals)
            beat = std::gcd(beat, interval);
        const int last = steps * c.step / beat;
        int due = 0;
        for (int b = 1; b <= last; ++b) {
            const auto falls = [&](int interval) { return (b * beat) % interval == 0; };
            if (falls(c.step) || std::any_of(c.intervals.begin(), c.intervals.end(), falls))
                ++due;
        }
        const int expected = due + 1 + (c.readBetween ? 1 : 0);
        EXPECT_LE(wakesAtStep.back(), expected)
            << "beats with anything due: " << due << " of " << last << "; wakes at each step: "
            << ::testing::PrintToString(wakesAtStep);
    }
}
