#pragma once

#include "Core/OwnedWork.h"
#include "Core/SerialQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace Orlicat {

// A serial queue its owner may leave behind while an item still runs.
//
// An owner that cannot wait (a quit's deadline, a folder that stopped
// answering) abandons its queue, and the running item then outlives the
// owner. So this queue takes only work that owns or shares all it touches:
// `work(values...)` or `work(*shared, values...)`, where `work` captures
// nothing and the item keeps its own copies of the values and its own share
// of `shared`. A queue that may be abandoned is always one of these; a plain
// SerialQueue cannot be abandoned.
class AbandonableQueue final
{
public:
    explicit AbandonableQueue(const QString &label, SerialQueue::Priority priority = SerialQueue::Priority::Utility,
                              SerialQueue::Thread thread = SerialQueue::Thread::Pooled)
        : m_queue(label, priority, thread)
    {
    }
    // Where waits are forbidden (the GUI thread) it is never waited for:
    // destroyed there, it is abandoned, and an item still running (or only
    // still returning) is left behind.
    ~AbandonableQueue()
    {
        if (SerialQueue::waitsForbiddenOnThisThread())
            m_queue.abandon();
    }

    AbandonableQueue(const AbandonableQueue &) = delete;
    AbandonableQueue &operator=(const AbandonableQueue &) = delete;

    QString label() const { return m_queue.label(); }

    // Queues `work(values...)`; returns at once.
    template <typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(Work work, Values... values)
    {
        m_queue.async([work, ... values = std::move(values)]() mutable { work(std::move(values)...); });
    }
    // Queues `work(*shared, values...)`.
    template <typename Shared, typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(std::shared_ptr<Shared> shared, Work work, Values... values)
    {
        m_queue.async([shared = std::move(shared), work, ... values = std::move(values)]() mutable {
            work(*shared, std::move(values)...);
        });
    }
    // The same with a result, handed to `done` on the main thread unless
    // `context` was destroyed meanwhile (`done` may touch the owner: it runs
    // only while the context lives).
    template <typename Work, typename Done, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(QObject *context, Work work, Done done, Values... values)
    {
        m_queue.async(context, [work, ... values = std::move(values)]() mutable { return work(std::move(values)...); },
                      std::move(done));
    }
    template <typename Shared, typename Work, typename Done, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(QObject *context, std::shared_ptr<Shared> shared, Work work, Done done, Values... values)
    {
        m_queue.async(context,
                      [shared = std::move(shared), work, ... values = std::move(values)]() mutable {
                          return work(*shared, std::move(values)...);
                      },
                      std::move(done));
    }

    // Runs `work` on the queue and waits for it (nothing once abandoned):
    // the caller holds what `work` touches for as long as it waits.
    void sync(const std::function<void()> &work) { m_queue.sync(work); }
    void waitUntilIdle() { m_queue.waitUntilIdle(); }

    bool isCurrent() const { return m_queue.isCurrent(); }

    // See SerialQueue: work not yet started is dropped, the running item is
    // told through abandoned() and left to end by itself.
    void abandon() { m_queue.abandon(); }
    bool join(std::chrono::steady_clock::time_point deadline) { return m_queue.join(deadline); }
    bool abandon(std::chrono::milliseconds wait) { return m_queue.abandon(wait); }
    std::shared_ptr<const std::atomic_bool> abandoned() const { return m_queue.abandoned(); }

private:
    SerialQueue m_queue;
};

} // namespace Orlicat
