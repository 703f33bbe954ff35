#include "Core/SerialQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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

// An abandoned queue drops what has not started, tells the running work
// through the flag, and waits for it only as long as it was told; the work
// left running ends by itself.
TEST(SerialQueue, AbandonedWorkIsToldDroppedAndWaitedForOnlyBriefly)
{
    std::atomic<bool> release = false;
    std::atomic<bool> started = false;
    std::atomic<bool> sawAbandoned = false;
    std::atomic<bool> finished = false;
    std::atomic<int> later = 0;
    auto *queue = new SerialQueue(QStringLiteral("me.orlicat.test"));
    EXPECT_FALSE(SerialQueue::isCurrentAbandoned());
    queue->async([&] {
        started = true;
        while (!release)
            QThread::msleep(5);
        sawAbandoned = SerialQueue::isCurrentAbandoned();
        finished = true;
    });
    for (int i = 0; i < 10; ++i)
        queue->async([&] { ++later; });
    ASSERT_TRUE(spinUntil([&] { return bool(started); }));

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(queue->abandon(std::chrono::milliseconds(50)));
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_TRUE(*queue->abandoned());
    queue->async([&] { ++later; }); // after abandon: dropped
    queue->sync([&] { ++later; });  // returns without running
    delete queue;                   // does not wait again

    release = true;
    ASSERT_TRUE(spinUntil([&] { return bool(finished); }));
    EXPECT_TRUE(sawAbandoned);
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(later, 0);

    // Joined in time, the queue is gone for good.
    SerialQueue idle(QStringLiteral("me.orlicat.test"));
    idle.waitUntilIdle();
    EXPECT_TRUE(idle.abandon(std::chrono::milliseconds(1000)));
}
