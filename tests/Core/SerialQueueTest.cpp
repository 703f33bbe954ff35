#include "Core/SerialQueue.h"
#include "Core/AbandonableQueue.h"
#include "Core/LeftWork.h"
#include "Core/SerialQueuePool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "support/QueueGate.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

// A line of a thread's /proc status ("State", "voluntary_ctxt_switches").
std::string statusField(pid_t tid, const std::string &field)
{
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ':', 0) == 0)
            return line.substr(line.find_first_not_of(" \t", field.size() + 1));
    }
    return {};
}

long switches(pid_t tid, const std::string &kind)
{
    const std::string count = statusField(tid, kind + "_ctxt_switches");
    return count.empty() ? -1 : std::stol(count);
}

long voluntarySwitches(pid_t tid)
{
    return switches(tid, "voluntary");
}

// Waits for `done` asleep, looking after each nap, as the main thread sleeps
// between beats: a thread that never sleeps uses up its turn on the processor
// and is put aside for any thread that wakes, whatever that thread is.
template <typename Pred>
bool sleepUntil(Pred done)
{
    const QDeadlineTimer deadline(10'000);
    bool held = false;
    do {
        ::usleep(500);
        held = done();
    } while (!held && !deadline.hasExpired());
    return held;
}

bool asleep(pid_t tid)
{
    return statusField(tid, "State").rfind('S', 0) == 0;
}

// Whether `tid`, asleep, is an idle thread of the pool: those go by the
// pool's name, while a queue's own thread keeps the queue's.
bool idleInThePool(pid_t tid)
{
    return statusField(tid, "Name") == "queues";
}

// Every thread of the process on the processor the caller runs on, for one
// scope: a thread woken there runs at once, ahead of the one that woke it.
class OneProcessor
{
public:
    OneProcessor()
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        forEachThread(one);
    }
    ~OneProcessor() { forEachThread(m_before); }
    OneProcessor(const OneProcessor &) = delete;
    OneProcessor &operator=(const OneProcessor &) = delete;

private:
    static void forEachThread(const cpu_set_t &set)
    {
        for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(tid.toInt(), sizeof set, &set);
    }
    cpu_set_t m_before;
};

// A thread that takes items as an idle pooled thread does at best: batch
// scheduled, asleep on a condition variable, woken once the poster has let its
// lock go. How often a post to it gives the processor away is what the rest of
// the machine's load does to any hand-over: a busy processor is handed on at
// the first chance the kernel gets, and a wake-up is one.
class BareBatchThread
{
public:
    BareBatchThread()
        : m_thread([this] { run(); })
    {
        spinUntil([this] { return m_tid != 0; });
    }
    ~BareBatchThread()
    {
        {
            const std::lock_guard lock(m_lock);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    BareBatchThread(const BareBatchThread &) = delete;
    BareBatchThread &operator=(const BareBatchThread &) = delete;

    pid_t tid() const { return m_tid; }
    void post(std::function<void()> item)
    {
        {
            const std::lock_guard lock(m_lock);
            m_item = std::move(item);
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        const sched_param normal{};
        ::sched_setscheduler(0, SCHED_BATCH, &normal);
        std::unique_lock lock(m_lock);
        m_tid = pid_t(::gettid());
        while (!m_done) {
            if (std::function<void()> item = std::exchange(m_item, {})) {
                lock.unlock();
                item();
                lock.lock();
                continue;
            }
            m_wake.wait(lock);
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::function<void()> m_item;
    bool m_done = false;
    std::atomic<pid_t> m_tid = 0;
    std::thread m_thread;
};

} // namespace

TEST(SerialQueue, RunsWorkInOrderOffTheMainThreadAndReturnsResultsOnIt)
{
    SerialQueue queue(QStringLiteral("me.orlicat.test"));
    std::vector<int> order;
    QThread *workThread = nullptr;
    for (int i = 0; i < 100; ++i)
        queue.async([&order, &workThread, i] {
            order.push_back(i);
            workThread = QThread::currentThread();
        });
    queue.waitUntilIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_NE(workThread, QThread::currentThread());
    EXPECT_EQ(workThread->objectName(), QStringLiteral("test"));

    QObject context;
    int result = 0;
    QThread *resultThread = nullptr;
    queue.async(&context, [] { return 42; }, [&](int value) {
        result = value;
        resultThread = QThread::currentThread();
    });
    ASSERT_TRUE(spinUntil([&] { return result == 42; }));
    EXPECT_EQ(resultThread, QThread::currentThread());
}

TEST(SerialQueue, DropsTheResultWhenItsContextIsGone)
{
    SerialQueue queue(QStringLiteral("me.orlicat.test"));
    auto *context = new QObject;
    bool delivered = false;
    std::atomic<bool> ran = false;
    queue.async(context, [&] { ran = true; return 1; }, [&](int) { delivered = true; });
    queue.waitUntilIdle();
    delete context;
    ASSERT_TRUE(TestSupport::drainEvents()); // the result was posted before the queue went idle
    EXPECT_TRUE(ran);
    EXPECT_FALSE(delivered);
}

TEST(SerialQueue, SyncFromTheQueueItselfDoesNotDeadlockAndDestructionFinishesQueuedWork)
{
    std::atomic<int> count = 0;
    {
        SerialQueue queue(QStringLiteral("me.orlicat.test"));
        queue.sync([&] { queue.sync([&] { ++count; }); });
        for (int i = 0; i < 50; ++i)
            queue.async([&] { QThread::usleep(100); ++count; });
    }
    EXPECT_EQ(count, 51);
}

// A queue with a thread of its own runs its items there, in order, and hands
// what they make back to the main thread; its destructor finishes what was
// queued. Both hand-overs pass through Qt's event queue, which the
// thread-checked build sees only because the queue says so.
TEST(SerialQueue, AQueueWithAThreadOfItsOwnRunsItemsThereAndHandsResultsBack)
{
    constexpr int count = 20;
    QObject context;
    std::vector<std::vector<int>> results;
    std::atomic<int> finished = 0;
    {
        SerialQueue queue(QStringLiteral("me.orlicat.test.own"), SerialQueue::Priority::Utility,
                          SerialQueue::Thread::Own);
        std::vector<QThread *> threads;
        for (int i = 0; i < count; ++i)
            queue.async(&context, [&threads, i] {
                threads.push_back(QThread::currentThread());
                return std::vector<int>(size_t(i) + 1, i);
            }, [&results](std::vector<int> made) { results.push_back(std::move(made)); });
        ASSERT_TRUE(spinUntil([&] { return results.size() == size_t(count); }));
        queue.waitUntilIdle();
        ASSERT_EQ(threads.size(), size_t(count));
        for (QThread *thread : threads)
            EXPECT_EQ(thread, threads.front());
        EXPECT_NE(threads.front(), QThread::currentThread());
        EXPECT_EQ(threads.front()->objectName(), QStringLiteral("test.own"));
        for (int i = 0; i < count; ++i)
            queue.async([&finished] { ++finished; });
    }
    EXPECT_EQ(finished, count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(results[size_t(i)], std::vector<int>(size_t(i) + 1, i));
}

// Given no work, a queue with a thread of its own still starts and ends it.
// What the thread took at its start goes on that thread: had it gone with the
// QThread, after a wait the thread-checked build cannot see, it would report it.
TEST(SerialQueue, AnUnusedQueueWithAThreadOfItsOwnEndsIt)
{
    const SerialQueue queue(QStringLiteral("me.orlicat.test.unused"), SerialQueue::Priority::Utility,
                            SerialQueue::Thread::Own);
}

// Where waits are forbidden (the GUI thread), a destructor that waits for an
// item still running is a wait like sync()'s: reported, and fatal for the
// test suite; so is abandoning a queue with a wait for its running item. The
// item here ends by itself after ten seconds, so that a wait unreported ends
// and fails the test rather than hanging it.
TEST(SerialQueueDeathTest, ADestructorThatWaitsWhereWaitsAreForbiddenIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(qgetenv("ORLICAT_QUEUE_WAITS"), "fatal");
    const auto destroyWhileItRuns = [] {
        const TestSupport::QueueGate gate;
        SerialQueue::forbidWaitsOnThisThread(true);
        {
            SerialQueue queue(QStringLiteral("me.orlicat.held"));
            queue.async([gate] { gate.hold(); });
            gate.waitUntilHeld();
        }
        SerialQueue::forbidWaitsOnThisThread(false);
    };
    EXPECT_DEATH(destroyWhileItRuns(), "must not wait waited for the queue me.orlicat.held");
    const auto abandonWithAWait = [] {
        const TestSupport::QueueGate gate;
        AbandonableQueue queue(QStringLiteral("me.orlicat.abandoned"));
        gate.holdOn(queue);
        SerialQueue::forbidWaitsOnThisThread(true);
        queue.abandon(std::chrono::seconds(10));
        SerialQueue::forbidWaitsOnThisThread(false);
    };
    EXPECT_DEATH(abandonWithAWait(), "must not wait waited for the queue me.orlicat.abandoned");
}

// Where waits are forbidden, a queue with nothing to wait for is destroyed
// without a wait, and a queue that may be left behind is left, its held item
// counted as left work, without a report (which would end this test program).
TEST(SerialQueue, ADestructorWhereWaitsAreForbiddenWaitsOnlyForWhatCannotBeLeft)
{
    const TestSupport::QueueGate gate;
    const int leftBefore = LeftWork::count();
    SerialQueue::forbidWaitsOnThisThread(true);
    { SerialQueue idle(QStringLiteral("me.orlicat.idle")); }
    {
        AbandonableQueue left(QStringLiteral("me.orlicat.left"));
        gate.holdOn(left);
        left.async([] { ADD_FAILURE() << "work queued behind the held item ran after its queue was left"; });
    }
    SerialQueue::forbidWaitsOnThisThread(false);
    EXPECT_EQ(LeftWork::count(), leftBefore + 1);
    gate.release();
    EXPECT_FALSE(gate.heldToTheLimit()) << "the destructor waited for the held item";
    EXPECT_TRUE(spinUntil([&] { return LeftWork::count() == leftBefore; }));
}

// Queues share threads: each queue still runs its items in order, one at a
// time, as itself (isCurrent, thread name), whichever thread it lands on.
TEST(SerialQueue, SharedThreadsKeepEachQueueInOrderAndOneAtATime)
{
    constexpr int queueCount = 12;
    constexpr int itemCount = 400;
    std::vector<std::unique_ptr<SerialQueue>> queues;
    for (int q = 0; q < queueCount; ++q)
        queues.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.q%1").arg(q)));
    struct Seen
    {
        std::vector<int> order;
        std::atomic<int> running = 0;
        std::atomic<bool> overlapped = false;
        std::atomic<bool> foreign = false;
    };
    std::vector<Seen> seen(queueCount);
    for (int i = 0; i < itemCount; ++i) {
        for (int q = 0; q < queueCount; ++q) {
            queues[size_t(q)]->async([&, q, i] {
                Seen &mine = seen[size_t(q)];
                if (++mine.running != 1)
                    mine.overlapped = true;
                char name[16] = {};
                prctl(PR_GET_NAME, name);
                const SerialQueue &other = *queues[size_t((q + 1) % queueCount)];
                if (!queues[size_t(q)]->isCurrent() || other.isCurrent() || QByteArray(name) != "q" + QByteArray::number(q))
                    mine.foreign = true;
                if (i % 50 == 0)
                    QThread::usleep(200); // lets other queues take the threads meanwhile
                mine.order.push_back(i);
                --mine.running;
            });
        }
    }
    for (auto &queue : queues)
        queue->waitUntilIdle();
    for (int q = 0; q < queueCount; ++q) {
        SCOPED_TRACE(q);
        const Seen &mine = seen[size_t(q)];
        EXPECT_FALSE(mine.overlapped);
        EXPECT_FALSE(mine.foreign);
        ASSERT_EQ(mine.order.size(), size_t(itemCount));
        for (int i = 0; i < itemCount; ++i)
            EXPECT_EQ(mine.order[size_t(i)], i);
    }
}

// An item stuck for good (a read the kernel never answers) holds only its own
// thread: however many are stuck, other queues still run.
TEST(SerialQueue, StuckItemsDoNotStopOtherQueues)
{
    constexpr int stuckCount = 24;
    struct Stuck
    {
        std::atomic<bool> release = false;
        std::atomic<int> count = 0;
    };
    const auto stuck = std::make_shared<Stuck>();
    for (int q = 0; q < stuckCount; ++q) {
        auto *queue = new AbandonableQueue(QStringLiteral("me.orlicat.stuck"));
        queue->async(stuck, [](Stuck &stuck) {
            ++stuck.count;
            while (!stuck.release)
                QThread::msleep(5);
            --stuck.count;
        });
        ASSERT_TRUE(spinUntil([&] { return stuck->count == q + 1; }));
        EXPECT_FALSE(queue->abandon(std::chrono::milliseconds(0)));
        delete queue; // left running, as owners leave a stuck queue
    }

    std::atomic<int> ran = 0;
    {
        SerialQueue other(QStringLiteral("me.orlicat.other"));
        for (int i = 0; i < 10; ++i)
            other.async([&] { ++ran; });
        EXPECT_TRUE(spinUntil([&] { return ran == 10; }));
    }
    stuck->release = true;
    ASSERT_TRUE(spinUntil([&] { return stuck->count == 0; }));
    EXPECT_EQ(ran, 10);
}

// Every busy queue waits in sync() on one more queue: that queue still gets a
// thread, so none of them deadlocks.
TEST(SerialQueue, SyncAcrossQueuesWhileAllOthersAreBusyDoesNotDeadlock)
{
    constexpr int callerCount = 24;
    SerialQueue target(QStringLiteral("me.orlicat.target"));
    std::atomic<int> waiting = 0;
    std::atomic<int> ran = 0;
    std::atomic<int> returned = 0;
    // Busy until every caller is in (or about to be in) its sync().
    target.async([&] {
        while (waiting < callerCount)
            QThread::msleep(1);
    });
    std::vector<std::unique_ptr<SerialQueue>> callers;
    for (int c = 0; c < callerCount; ++c) {
        callers.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.caller")));
        callers.back()->async([&] {
            ++waiting;
            target.sync([&] { ++ran; });
            ++returned;
        });
    }
    ASSERT_TRUE(spinUntil([&] { return returned == callerCount; }));
    EXPECT_EQ(ran, callerCount);
}

// Idle threads stay for the next burst, a few of them: a burst over as many
// queues at once as the pool keeps starts no thread the second time, however
// long the pool sat idle in between, while threads beyond those end.
TEST(SerialQueue, ThePoolKeepsAFewIdleThreadsForTheNextBurst)
{
    constexpr int width = 4;
    std::vector<std::unique_ptr<SerialQueue>> queues;
    for (int q = 0; q < width; ++q)
        queues.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.burst%1").arg(q)));
    // Each item waits until all of them run: one thread each. Whether they
    // ran on the pool's threads (all of them busy at once).
    const auto burst = [&queues] {
        std::atomic<int> running = 0;
        std::atomic<bool> pooled = false;
        for (auto &queue : queues) {
            queue->async([&running, &pooled] {
                ++running;
                while (running < width)
                    QThread::usleep(100);
                const SerialQueuePool::Counts counts = SerialQueuePool::counts();
                if (counts.threads - counts.idle >= width)
                    pooled = true;
            });
        }
        for (auto &queue : queues)
            queue->waitUntilIdle();
        return bool(pooled);
    };
    if (!burst())
        GTEST_SKIP() << "this thread is in other namespaces than the process started in: its queues have threads "
                        "of their own";
    SerialQueuePool::setSurplusIdleLife(std::chrono::milliseconds(20));
    EXPECT_TRUE(spinUntil([] { return SerialQueuePool::counts().idle >= width; }));
    const int started = SerialQueuePool::counts().started;
    // Well past a surplus thread's life, the kept ones are still there ...
    EXPECT_FALSE(spinUntil([] { return SerialQueuePool::counts().idle < width; }, 300));
    // ... and take the next burst.
    EXPECT_TRUE(burst());
    EXPECT_EQ(SerialQueuePool::counts().started, started);
    SerialQueuePool::setSurplusIdleLife(SerialQueuePool::surplusIdleLife);
}

// A burst grows the pool; once it is over, a queue that keeps working every
// moment (the heartbeat) keeps running on a kept thread, and the burst's
// extra threads end: they are not kept alive by that work, and none is
// started for it.
TEST(SerialQueue, ABurstsExtraThreadsEndWhileASteadyQueueKeepsWorking)
{
    constexpr int width = int(SerialQueuePool::keptIdle) + 4;
    SerialQueuePool::setSurplusIdleLife(std::chrono::milliseconds(50));
    std::vector<std::unique_ptr<SerialQueue>> queues;
    for (int q = 0; q < width; ++q)
        queues.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.burst%1").arg(q)));
    std::atomic<int> running = 0;
    std::atomic<bool> pooled = false;
    for (auto &queue : queues) {
        queue->async([&running, &pooled] {
            ++running;
            while (running < width)
                QThread::usleep(100);
            if (SerialQueuePool::counts().threads >= width)
                pooled = true;
        });
    }
    for (auto &queue : queues)
        queue->waitUntilIdle();
    if (!pooled)
        GTEST_SKIP() << "this thread is in other namespaces than the process started in: its queues have threads "
                        "of their own";

    SerialQueue steady(QStringLiteral("me.orlicat.steady"));
    steady.waitUntilIdle();
    const int started = SerialQueuePool::counts().started;
    // Work far more often than a surplus thread's life, for long enough that every extra thread could end.
    EXPECT_TRUE(spinUntil([&] {
        steady.waitUntilIdle();
        QThread::msleep(5);
        return SerialQueuePool::counts().threads == int(SerialQueuePool::keptIdle);
    }));
    EXPECT_EQ(SerialQueuePool::counts().started, started);
    SerialQueuePool::setSurplusIdleLife(SerialQueuePool::surplusIdleLife);
}

// A burst's extra threads already counting out the regular idle life obey a
// shorter one set later at once: they do not sleep out the life they began
// with (as the threads that an earlier test left idle would).
TEST(SerialQueue, ANewIdleLifeReachesThreadsAlreadyIdle)
{
    constexpr int width = int(SerialQueuePool::keptIdle) + 4;
    std::vector<std::unique_ptr<SerialQueue>> queues;
    for (int q = 0; q < width; ++q)
        queues.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.burst%1").arg(q)));
    std::atomic<int> running = 0;
    std::atomic<bool> pooled = false;
    for (auto &queue : queues) {
        queue->async([&running, &pooled] {
            ++running;
            while (running < width)
                QThread::usleep(100);
            if (SerialQueuePool::counts().threads >= width)
                pooled = true;
        });
    }
    for (auto &queue : queues)
        queue->waitUntilIdle();
    if (!pooled)
        GTEST_SKIP() << "this thread is in other namespaces than the process started in: its queues have threads "
                        "of their own";
    // Every extra thread idle under the regular life ...
    ASSERT_TRUE(spinUntil([] { return SerialQueuePool::counts().idle >= width; }));
    // ... ends under the short one, long before the regular one is over.
    SerialQueuePool::setSurplusIdleLife(std::chrono::milliseconds(20));
    EXPECT_TRUE(spinUntil([] { return SerialQueuePool::counts().threads == int(SerialQueuePool::keptIdle); }));
    SerialQueuePool::setSurplusIdleLife(SerialQueuePool::surplusIdleLife);
}

// An idle pooled thread given an item wakes once for it: it does not wake
// only to wait for a lock the poster still holds, then wake again when the
// poster lets it go. On one processor, where the woken thread may run before
// the poster has returned, such a second wake shows.
TEST(SerialQueue, AnIdlePooledThreadWakesOnceForEachItem)
{
    SerialQueue queue(QStringLiteral("me.orlicat.handover"));
    queue.waitUntilIdle();
    const OneProcessor pinned;
    struct Run
    {
        pid_t tid = 0;
        long switchesAtStart = 0;
        long switchesAtEnd = 0;
    };
    constexpr int items = 40;
    std::vector<Run> runs(items);
    std::atomic<int> ran = 0;
    for (int i = 0; i < items; ++i) {
        // The thread of the last item is asleep: this item is a hand-over.
        // Waiting for it, this thread spins: it uses up its turn, and the
        // thread it wakes runs at once, before this one has let go of anything.
        if (i > 0) {
            const pid_t last = runs[i - 1].tid;
            ASSERT_TRUE(spinUntil([last] { return asleep(last); }));
        }
        queue.async([&runs, &ran, i] {
            const pid_t tid = pid_t(::gettid());
            runs[i] = {tid, voluntarySwitches(tid), 0};
            runs[i].switchesAtEnd = voluntarySwitches(tid);
            ++ran;
        });
        ASSERT_TRUE(spinUntil([&ran, i] { return ran == i + 1; }));
    }
    const pid_t last = runs.back().tid;
    ASSERT_TRUE(sleepUntil([last] { return asleep(last); }));
    if (!idleInThePool(last))
        GTEST_SKIP() << "this thread is in other namespaces than the process started in: its queues have threads "
                        "of their own";
    int handOvers = 0;
    long wakes = 0;
    for (int i = 1; i < items; ++i) {
        if (runs[i].tid != runs[i - 1].tid)
            continue; // another thread took it: no count of its own before
        ++handOvers;
        wakes += runs[i].switchesAtStart - runs[i - 1].switchesAtEnd;
    }
    ASSERT_GT(handOvers, items / 2);
    // One sleep per hand-over; a rare extra one (a lock another test thread
    // holds for a moment) is no fault, one in most hand-overs is.
    EXPECT_LE(double(wakes) / handOvers, 1.25) << wakes << " sleeps in " << handOvers << " hand-overs";
}

// Work handed to the pool waits for the poster's turn to end rather than
// taking the processor from it: the main thread posts its reads and goes on
// with its beat, instead of being put aside once for each queue it wakes. On
// a processor other programs keep busy, any hand-over gives it away now and
// then: the pool is held to about what a bare batch thread, woken alternately
// with it, gets on the same processor at the same time.
TEST(SerialQueue, AnIdlePooledThreadGivenWorkDoesNotTakeThePostersProcessor)
{
    if (TestSupport::threadChecked)
        GTEST_SKIP() << "ThreadSanitizer's work inside each post takes the ticks this test counts";
    SerialQueue queue(QStringLiteral("me.orlicat.handover"));
    queue.waitUntilIdle();
    BareBatchThread bare;
    const OneProcessor pinned;
    constexpr int items = 40;
    std::atomic<pid_t> worker = 0;
    std::atomic<int> ran = 0;
    std::atomic<int> bareRan = 0;
    long putAside = 0;
    long bareAside = 0;
    bool waited = true;
    // Posted from a thread that has only ever slept between posts, as the
    // main thread does between beats: the test's own thread has run the
    // tests before this one, which the scheduler remembers.
    pid_t poster = 0;
    std::thread([&] {
        poster = pid_t(::gettid());
        // How often one post to a sleeping thread gives the poster's processor away.
        const auto aside = [&](pid_t sleeper, const std::function<void()> &post) {
            waited = waited && (sleeper == 0 || sleepUntil([sleeper] { return asleep(sleeper); }));
            const long before = switches(poster, "nonvoluntary");
            post();
            return switches(poster, "nonvoluntary") - before;
        };
        for (int i = 0; i < items && waited; ++i) {
            bareAside += aside(bare.tid(), [&] { bare.post([&bareRan] { ++bareRan; }); });
            waited = waited && sleepUntil([&bareRan, i] { return bareRan == i + 1; });
            putAside += aside(worker, [&] {
                queue.async([&worker, &ran] {
                    worker = pid_t(::gettid());
                    ++ran;
                });
            });
            waited = waited && sleepUntil([&ran, i] { return ran == i + 1; });
        }
    }).join();
    ASSERT_TRUE(waited);
    const pid_t last = worker;
    ASSERT_TRUE(sleepUntil([last] { return asleep(last); }));
    if (!idleInThePool(last))
        GTEST_SKIP() << "this thread is in other namespaces than the process started in: its queues have threads "
                        "of their own";
    // A tick may still fall within a post now and then; the pool's longer
    // post meets a busy processor's hand-on somewhat more often.
    EXPECT_LE(putAside, bareAside * 3 / 2 + items / 10)
        << putAside << " of " << items << " posts gave the processor away, " << bareAside
        << " to a bare batch thread";
}
