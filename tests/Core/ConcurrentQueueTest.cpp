// Calls that may wait in the kernel for good run beside one another, and a
// caller waits for one at most its deadline: what it leaves running is
// counted as left work until it returns.

#include "Core/ConcurrentQueue.h"
#include "Core/LeftWork.h"
#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace Orlicat;
using namespace std::chrono_literals;
using TestSupport::QueueGate;

namespace {

ConcurrentQueue &queue()
{
    static ConcurrentQueue *const queue = new ConcurrentQueue(QStringLiteral("me.orlicat.test.concurrent"));
    return *queue;
}

} // namespace

TEST(ConcurrentQueue, ACallThatDoesNotReturnHoldsUpNoOther)
{
    const QueueGate stuck;
    queue().async([](const QueueGate &gate) { gate.hold(); }, stuck);
    stuck.waitUntilHeld();
    const QueueGate second;
    queue().async([](const QueueGate &gate) { gate.hold(); }, second);
    second.waitUntilHeld();

    const auto ran = std::make_shared<std::atomic_int>(0);
    for (int i = 0; i < 3; ++i)
        queue().async([](const std::shared_ptr<std::atomic_int> &ran) { ++*ran; }, ran);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return ran->load() == 3; }));
    // One with a result, which reaches the caller's thread.
    QObject context;
    std::optional<int> answer;
    queue().async(&context, [](int half) { return half * 2; }, [&answer](int value) { answer = value; }, 21);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, 42);
    stuck.release();
    second.release();
    EXPECT_FALSE(stuck.heldToTheLimit());
    EXPECT_FALSE(second.heldToTheLimit());
}

TEST(ConcurrentQueue, ACallerWaitsAtMostItsDeadlineAndWhatItLeavesIsCounted)
{
    const QueueGate gate;
    const int before = LeftWork::count();
    EXPECT_EQ(queue().within(50ms, [](const QueueGate &gate) {
        gate.hold();
        return 7;
    }, gate), std::nullopt);
    EXPECT_EQ(LeftWork::count(), before + 1);
    gate.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return LeftWork::count() == before; }));
    EXPECT_FALSE(gate.heldToTheLimit());

    // One that answers in time is taken, and leaves nothing.
    EXPECT_EQ(queue().within(10s, [](int half) { return half * 2; }, 21), 42);
    EXPECT_EQ(LeftWork::count(), before);
}
