// A call handed to a queue as left work is counted from the moment it is
// queued until it returns, however long that is, and its result still
// reaches the caller's thread as the queue's own calls do.

#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"
#include "support/Gate.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace Orlicat;
using namespace std::chrono_literals;

TEST(LeftWork, ACallIsCountedUntilItReturnsAndItsAnswerArrives)
{
    SerialQueue queue(QStringLiteral("me.orlicat.test.left-work"));
    QObject context;
    TestSupport::Gate stalled(10s);
    const int before = LeftWork::count();

    std::optional<int> answer;
    bool voidDone = false;
    LeftWork::runOn(queue, &context, [&stalled] {
        stalled.hold();
        return 42;
    }, [&answer](int value) { answer = value; });
    LeftWork::runOn(queue, &context, [] {}, [&voidDone] { voidDone = true; });

    // Both count while the first waits in the "kernel"; the end may not wait for them.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return stalled.entered() == 1; }));
    EXPECT_EQ(LeftWork::count(), before + 2);
    EXPECT_FALSE(answer);

    stalled.open();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return answer && voidDone; }));
    EXPECT_EQ(*answer, 42);
    EXPECT_EQ(LeftWork::count(), before);
}

TEST(LeftWork, AnAnswerForAGoneCallerIsDroppedAndTheCountStillEnds)
{
    SerialQueue queue(QStringLiteral("me.orlicat.test.left-work"));
    const int before = LeftWork::count();
    bool answered = false;
    {
        QObject context;
        TestSupport::Gate stalled(10s);
        LeftWork::runOn(queue, &context, [&stalled] { stalled.hold(); return 1; },
                        [&answered](int) { answered = true; });
        ASSERT_TRUE(TestSupport::spinUntil([&] { return stalled.entered() == 1; }));
        stalled.open();
        queue.waitUntilIdle();
    }
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_FALSE(answered);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == before; }))
        << LeftWork::count() - before << " still counted";
}

// A call an abandoned queue never runs (refused, or dropped unstarted behind
// a stalled item) is no work left running: the count ends with it, so the
// program's end does not wait for it.
TEST(LeftWork, ACallAnAbandonedQueueNeverRunsIsNotCounted)
{
    const int before = LeftWork::count();
    const auto ran = std::make_shared<std::atomic<bool>>(false);
    const auto run = [](const std::shared_ptr<std::atomic<bool>> &ran) { *ran = true; };
    {
        AbandonableQueue queue(QStringLiteral("me.orlicat.test.left-work"));
        queue.abandon();
        LeftWork::runOn(queue, nullptr, run, [] {}, ran);
        EXPECT_EQ(LeftWork::count(), before);
    }

    const TestSupport::QueueGate stalled;
    {
        AbandonableQueue queue(QStringLiteral("me.orlicat.test.left-work"));
        stalled.holdOn(queue);
        LeftWork::runOn(queue, nullptr, run, [] {}, ran);
        EXPECT_EQ(LeftWork::count(), before + 1);
        queue.abandon();
    }
    stalled.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == before; }))
        << LeftWork::count() - before << " still counted";
    EXPECT_FALSE(*ran);
}
