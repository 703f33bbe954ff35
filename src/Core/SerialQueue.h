#pragma once

#include "Core/OwnedWork.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThread;

namespace Orlicat {

// Runs posted work one item at a time, in order, on a thread named after the
// queue's label (for example "history" for "me.orlicat.history") while the
// item runs. Queues share a pool of threads that grows whenever every thread
// is busy (so a queue never waits for another, nor for an item stuck in the
// kernel) and shrinks when threads stay idle. Results return to the main
// thread through a context object: if the context is gone by then, the result
// is dropped. The destructor finishes the work already queued, a wait like
// sync()'s and reported like it; only an AbandonableQueue may instead be left
// behind, with nothing more awaited.
class SerialQueue final
{
public:
    // Kept for the callers' intent; Linux gives normal threads one static
    // priority, and no queue waits for a thread, so nothing is ordered by it.
    enum class Priority { Utility, Default, UserInitiated };
    // Pooled: the shared threads.
    // Own: a thread of its own with an event loop, for work that leaves
    // objects (sockets, timers) living on the queue's thread; a queue made by
    // a thread inside other namespaces (network, mounts) gets one too, which
    // works inside them.
    enum class Thread { Pooled, Own };

    // How long an owner that goes away waits for work it abandoned.
    static constexpr std::chrono::milliseconds abandonWait{250};

    explicit SerialQueue(const QString &label, Priority priority = Priority::Utility, Thread thread = Thread::Pooled);
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const { return m_label; }

    // Queues `work`; returns at once.
    void async(std::function<void()> work);

    // Queues `work`; its result is handed to `done` on the main thread, unless
    // `context` was destroyed meanwhile.
    template <typename Work, typename Done>
    void async(QObject *context, Work work, Done done)
    {
        QPointer<QObject> guard(context);
        async([guard, work = std::move(work), done = std::move(done)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
                work();
                postToMainThread([guard, done = std::move(done)]() mutable {
                    if (guard)
                        done();
                });
            } else {
                auto result = work();
                postToMainThread([guard, done = std::move(done), result = std::move(result)]() mutable {
                    if (guard)
                        done(std::move(result));
                });
            }
        });
    }

    // The form of AbandonableQueue, for work that must not depend on its owner. Queues
    // `work(*shared, values...)`: the item holds its own share of `shared` and
    // copies of `values`, and `work` holds nothing (a lambda that captures
    // nothing), so an item an abandoned queue leaves running still has all it
    // touches, whatever its owner destroys meanwhile. Values that borrow
    // (pointers, views, std::function) are refused for the same reason.
    template <typename Shared, typename Work, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(std::shared_ptr<Shared> shared, Work work, Values... values)
    {
        async([shared = std::move(shared), work, ... values = std::move(values)]() mutable {
            work(*shared, std::move(values)...);
        });
    }
    // The same with a result: `work(*shared, values...)` runs on the queue,
    // `done(result)` on the main thread, unless `context` was destroyed
    // meanwhile (`done` may touch the owner: it runs only while it lives).
    template <typename Shared, typename Work, typename Done, typename... Values>
        requires QueueWork::Owned<Work, Values...>
    void async(QObject *context, std::shared_ptr<Shared> shared, Work work, Done done, Values... values)
    {
        async(context,
              [shared = std::move(shared), work, ... values = std::move(values)]() mutable {
                  return work(*shared, std::move(values)...);
              },
              std::move(done));
    }

    // Runs `work` on the queue and waits for it. Runs it directly when called
    // from the queue itself. Never call it from a thread the queue waits on.
    void sync(const std::function<void()> &work);

    // Waits until everything queued so far has run.
    void waitUntilIdle();

    // Where waiting for a queue is a fault (the GUI thread once the program
    // runs: a folder that stops answering would stop it). A sync() called
    // there, or a destructor that must wait for an item still running, is
    // reported, and ends the process when the environment holds
    // ORLICAT_QUEUE_WAITS=fatal, as the test suite's does, so that a new
    // one cannot land.
    static void forbidWaitsOnThisThread(bool forbidden);
    static bool waitsForbiddenOnThisThread();

    // Whether the caller runs on this queue (an item of it, or its own thread).
    bool isCurrent() const;

    // Whether the queue the caller runs on was abandoned (false off every
    // queue): for work whose steps are written without knowing their queue.
    static bool isCurrentAbandoned();

    // Queues `fn` on the main thread's event loop (dropped when there is none).
    static void postToMainThread(std::function<void()> fn);

    struct State;

private:
    // Only a queue made to be left behind may be: its items own what they touch.
    friend class AbandonableQueue;

    // Stops the queue without waiting: work not yet started is dropped, work
    // that looks at `abandoned()` between its steps stops early, and the
    // queue ends after the running item. Later async() and sync() calls do
    // nothing.
    void abandon();
    // Waits until an abandoned queue's running item has ended, at most until
    // `deadline`; whether it ended. An item still running then is left to end
    // by itself (it holds one thread of the pool, which makes another) and is
    // not waited for again.
    bool join(std::chrono::steady_clock::time_point deadline);
    // Abandons and joins within `wait`.
    bool abandon(std::chrono::milliseconds wait);
    // Raised by abandon(); shared so that work may keep it.
    std::shared_ptr<const std::atomic_bool> abandoned() const { return m_abandoned; }

    void post(std::function<void()> item);

    QString m_label;
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;   // Thread::Own only
    QObject *m_receiver = nullptr; // lives on m_thread; runs the queue there
    bool m_joined = false;
    bool m_waited = false;
};

} // namespace Orlicat
