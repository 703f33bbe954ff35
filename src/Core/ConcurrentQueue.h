#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/LeftWork.h"
#include "Core/OwnedWork.h"
#include "Core/QueueWait.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// Runs each item at once, beside those still running: for calls that may wait
// in the kernel for good (a name server, a file system or a process that does
// not answer), which must never hold one another up, and which nobody ever
// waits for beyond a deadline. Each item takes a serial queue of its own from
// those idle (made when none is) and gives it back once it returns; one that
// never returns keeps its queue. Items own what they touch (see
// AbandonableQueue). A queue taken by a thread inside other namespaces
// (network, mounts) works inside them, as the caller would.
//
// Made once for the program and never destroyed: an item may still run when
// the program ends.
class ConcurrentQueue final
{
public:
    explicit ConcurrentQueue(const QString &label, SerialQueue::Priority priority = SerialQueue::Priority::Utility)
        : m_lanes(std::make_shared<Lanes>(label, priority))
    {
    }
    ~ConcurrentQueue() = delete;

    ConcurrentQueue(const ConcurrentQueue &) = delete;
    ConcurrentQueue &operator=(const ConcurrentQueue &) = delete;

    // Queues `work(values...)`; returns at once.
    template <typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(Work work, Values... values)
    {
        std::shared_ptr<AbandonableQueue> lane = m_lanes->take();
        AbandonableQueue &queue = *lane;
        queue.async(m_lanes, [](Lanes &lanes, std::shared_ptr<AbandonableQueue> lane, Work work, Values... values) {
            work(std::move(values)...);
            lanes.giveBack(std::move(lane));
        }, std::move(lane), work, std::move(values)...);
    }

    // Queues `work(values...)`; its result goes to `done` on the main thread
    // unless `context` was destroyed meanwhile. For work a person asked for,
    // which runs to its end: it counts as left work until it returns, so that
    // the program's end does not wait for it.
    template <typename Work, typename Done, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(QObject *context, Work work, Done done, Values... values)
    {
        const std::shared_ptr<AbandonableQueue> lane = m_lanes->take();
        LeftWork::runOn(*lane, context, [](const std::shared_ptr<Lanes> &lanes, std::shared_ptr<AbandonableQueue> lane,
                                           Work work, Values... values) {
            auto result = work(std::move(values)...);
            lanes->giveBack(std::move(lane));
            return result;
        }, std::move(done), m_lanes, lane, work, std::move(values)...);
    }

    // Runs `work(values...)` and waits for its result at most `wait`; none
    // when it has not come by then. A call still running then is left to end
    // by itself, counted as left work until it does.
    template <typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    auto within(std::chrono::milliseconds wait, Work work, Values... values)
        -> std::optional<std::invoke_result_t<Work &, Values...>>
    {
        using Result = std::invoke_result_t<Work &, Values...>;
        const auto answer = std::make_shared<Answer<Result>>();
        async([](std::shared_ptr<Answer<Result>> answer, Work work, Values... values) {
            answer->give(work(std::move(values)...));
        }, answer, work, std::move(values)...);
        return answer->take(wait);
    }

private:
    // The queues of one set of namespaces, idle or not.
    struct Lanes
    {
        Lanes(const QString &label, SerialQueue::Priority priority)
            : label(label)
            , priority(priority)
        {
        }
        std::shared_ptr<AbandonableQueue> take();
        void giveBack(std::shared_ptr<AbandonableQueue> lane);

        const QString label;
        const SerialQueue::Priority priority;
        std::mutex mutex;
        // By the caller's network and mount namespaces.
        std::map<std::pair<ino_t, ino_t>, std::vector<std::shared_ptr<AbandonableQueue>>> idle;
        std::map<const AbandonableQueue *, std::pair<ino_t, ino_t>> madeIn;
    };

    // A result for a caller that waits for it within a deadline.
    template <typename Result>
    class Answer
    {
    public:
        void give(Result result)
        {
            {
                const std::lock_guard lock(m_mutex);
                m_result = std::move(result);
                if (m_left)
                    m_left.reset(); // the left call has returned
            }
            m_came.notify_all();
        }
        std::optional<Result> take(std::chrono::milliseconds wait)
        {
            std::unique_lock lock(m_mutex);
            if (!m_came.wait_for(lock, wait, [this] { return m_result.has_value(); })) {
                m_left = LeftWork::counted();
                return std::nullopt;
            }
            return std::move(m_result);
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_came;
        std::optional<Result> m_result;
        std::shared_ptr<void> m_left; // while the caller has stopped waiting
    };

    const std::shared_ptr<Lanes> m_lanes;
};

} // namespace Orlicat
