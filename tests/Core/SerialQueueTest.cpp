#include "Core/SerialQueue.h"
#include "Core/AbandonableQueue.h"
#include "Core/SerialQueuePool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/prctl.h>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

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
    SerialQueuePool::setSurplusIdleLife(std::chrono::seconds(10));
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
    SerialQueuePool::setSurplusIdleLife(std::chrono::seconds(10));
}
