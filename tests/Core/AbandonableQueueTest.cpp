// A queue its owner may leave behind takes only work that owns what it
// touches, and an item it leaves running still has all of it after the
// owner is gone.

#include "Core/AbandonableQueue.h"
#include "Core/SerialQueue.h"

#include "support/QueueGate.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

template <typename... Arguments>
concept Posts = requires(AbandonableQueue &queue, Arguments... arguments) { queue.async(arguments...); };

using Plain = decltype([] {});
using OfInt = decltype([](int) {});
using OfIntReference = decltype([](int &) {});
using Answer = decltype([] { return 1; });
using Done = decltype([](int) {});

// What a closure that captures looks like to the queue: a state of its own.
struct Capturing
{
    int *value;
    void operator()() const { ++*value; }
};

// Owned work: a closure without captures, with copied values or a share.
static_assert(Posts<Plain>);
static_assert(Posts<OfInt, int>);
static_assert(Posts<std::shared_ptr<int>, OfIntReference>);
static_assert(Posts<QObject *, Answer, Done>);
static_assert(Posts<QObject *, std::shared_ptr<int>, decltype([](int &value) { return value; }), Done>);
// Refused: whatever may point into its owner.
static_assert(!Posts<std::function<void()>>);
static_assert(!Posts<Capturing>);
static_assert(!Posts<decltype([](int *) {}), int *>);
static_assert(!Posts<decltype([](const int &) {}), std::reference_wrapper<int>>);
static_assert(!Posts<std::shared_ptr<int>, decltype([](int &, int *) {}), int *>);
static_assert(!Posts<QObject *, std::function<int()>, Done>);
static_assert(!Posts<QObject *, std::shared_ptr<int>, Capturing, Done>);
// Only such a queue may be left behind.
template <typename Queue>
concept Abandons = requires(Queue &queue) { queue.abandon(); };
template <typename Queue>
concept AbandonsWithin = requires(Queue &queue) { queue.abandon(std::chrono::milliseconds(1)); };
static_assert(!Abandons<SerialQueue> && !AbandonsWithin<SerialQueue>);
static_assert(Abandons<AbandonableQueue> && AbandonsWithin<AbandonableQueue>);

} // namespace

// Items run one at a time, in order, off the main thread, each form with its
// values; results come back on the main thread.
TEST(AbandonableQueue, RunsEveryFormInOrderAndAnswersOnTheMainThread)
{
    struct Log
    {
        std::vector<int> order;
        bool onMainThread = false;
    };
    const auto log = std::make_shared<Log>();
    AbandonableQueue queue(QStringLiteral("me.orlicat.test.abandonable"));
    QObject context;
    for (int i = 0; i < 50; ++i) {
        queue.async(log, [](Log &log, int i) {
            log.order.push_back(i);
            log.onMainThread = log.onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        }, i);
    }
    std::optional<int> answer;
    std::optional<int> sum;
    queue.async(&context, log, [](Log &log) { return int(log.order.size()); }, [&](int size) { answer = size; });
    queue.async(&context, [](int a, int b) { return a + b; }, [&](int value) { sum = value; }, 40, 2);
    ASSERT_TRUE(spinUntil([&] { return answer && sum; }));
    EXPECT_EQ(*answer, 50);
    EXPECT_EQ(*sum, 42);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(log->order, expected);
    EXPECT_FALSE(log->onMainThread);
}

// An abandoned queue drops what has not started, tells the running work
// through the flag, and waits for it only as long as it was told; the work
// left running ends by itself.
TEST(AbandonableQueue, AbandonedWorkIsToldDroppedAndWaitedForOnlyBriefly)
{
    struct Run
    {
        std::atomic<bool> release = false;
        std::atomic<bool> started = false;
        std::atomic<bool> sawAbandoned = false;
        std::atomic<bool> finished = false;
        std::atomic<int> later = 0;
    };
    const auto run = std::make_shared<Run>();
    const auto later = [](Run &run) { ++run.later; };
    auto *queue = new AbandonableQueue(QStringLiteral("me.orlicat.test"));
    EXPECT_FALSE(SerialQueue::isCurrentAbandoned());
    queue->async(run, [](Run &run) {
        run.started = true;
        while (!run.release)
            QThread::msleep(5);
        run.sawAbandoned = SerialQueue::isCurrentAbandoned();
        run.finished = true;
    });
    for (int i = 0; i < 10; ++i)
        queue->async(run, later);
    ASSERT_TRUE(spinUntil([&] { return bool(run->started); }));

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(queue->abandon(std::chrono::milliseconds(50)));
    EXPECT_LT(waited.elapsed(), 1000);
    EXPECT_TRUE(*queue->abandoned());
    queue->async(run, later);             // after abandon: dropped
    queue->sync([&] { ++run->later; }); // returns without running
    delete queue;                         // does not wait again

    run->release = true;
    ASSERT_TRUE(spinUntil([&] { return bool(run->finished); }));
    EXPECT_TRUE(run->sawAbandoned);
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(run->later, 0);

    // Joined in time, the queue is gone for good.
    AbandonableQueue idle(QStringLiteral("me.orlicat.test"));
    idle.waitUntilIdle();
    EXPECT_TRUE(idle.abandon(std::chrono::milliseconds(1000)));
}

// The owner goes, with its queue and its own share, while an item still
// runs: the item still has the state it was given, which goes only with it.
TEST(AbandonableQueue, AnItemLeftBehindKeepsItsStateAfterItsOwnerIsGone)
{
    struct Outcome
    {
        std::atomic<int> valueAtEnd = -1;
        std::atomic<bool> ended = false;
    };
    struct State
    {
        explicit State(std::shared_ptr<Outcome> outcome) : outcome(std::move(outcome)) {}
        ~State()
        {
            outcome->valueAtEnd = value;
            outcome->ended = true;
        }
        std::shared_ptr<Outcome> outcome;
        int value = 0;
    };
    struct Owner
    {
        std::shared_ptr<State> state;
        AbandonableQueue queue{QStringLiteral("me.orlicat.test.owner")};
    };
    const auto outcome = std::make_shared<Outcome>();
    const TestSupport::QueueGate folder;
    std::weak_ptr<State> watched;
    {
        auto owner = std::make_unique<Owner>();
        owner->state = std::make_shared<State>(outcome);
        watched = owner->state;
        owner->queue.async(owner->state, [](State &state, const TestSupport::QueueGate &folder) {
            folder.hold();
            state.value += 40;
        }, folder);
        folder.waitUntilHeld();
        owner->queue.async(owner->state, [](State &state) { state.value = 1000; }); // never starts
        owner->queue.abandon();
    }
    EXPECT_FALSE(watched.expired()) << "the item's share went with its owner";
    EXPECT_FALSE(outcome->ended);

    folder.release();
    ASSERT_TRUE(spinUntil([&] { return bool(outcome->ended); }));
    EXPECT_EQ(outcome->valueAtEnd, 40);
    EXPECT_FALSE(folder.heldToTheLimit());
}
