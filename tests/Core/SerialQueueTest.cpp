#include "Core/SerialQueue.h"

#include <QCoreApplication>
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
    spinUntil([] { return false; }, 200);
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
