#pragma once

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

// Runs posted work one item at a time, in order, on a thread of its own named
// after the queue's label (for example "me.orlicat.history"). Results return to
// the main thread through a context object: if the context is gone by then,
// the result is dropped. The destructor finishes the work already queued,
// unless the queue was abandoned: then nothing more is awaited.
class SerialQueue final
{
public:
    enum class Priority { Utility, Default, UserInitiated };

    // How long an owner that goes away waits for work it abandoned.
    static constexpr std::chrono::milliseconds abandonWait{250};

    explicit SerialQueue(const QString &label, Priority priority = Priority::Utility);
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

    // Runs `work` on the queue and waits for it. Runs it directly when called
    // from the queue itself. Never call it from a thread the queue waits on.
    void sync(const std::function<void()> &work);

    // Waits until everything queued so far has run.
    void waitUntilIdle();

    // Whether the caller runs on this queue's thread.
    bool isCurrent() const;

    // Stops the queue without waiting: work not yet started is dropped, work
    // that looks at `abandoned()` between its steps stops early, and the
    // thread ends after the running item. Later async() and sync() calls do
    // nothing. Work that may outlive its owner this way must own (or share)
    // everything it touches.
    void abandon();
    // Waits until an abandoned queue's thread has ended, at most until
    // `deadline`; whether it ended. A thread still busy then is left to end
    // by itself (with its last item) and is not waited for again.
    bool join(std::chrono::steady_clock::time_point deadline);
    // Abandons and joins within `wait`.
    bool abandon(std::chrono::milliseconds wait);
    // Raised by abandon(); shared so that work may keep it.
    std::shared_ptr<const std::atomic_bool> abandoned() const { return m_abandoned; }
    // Whether the queue the caller runs on was abandoned (false off every
    // queue): for work whose steps are written without knowing their queue.
    static bool isCurrentAbandoned();

    // Queues `fn` on the main thread's event loop (dropped when there is none).
    static void postToMainThread(std::function<void()> fn);

private:
    QString m_label;
    QThread *m_thread = nullptr;
    QObject *m_receiver = nullptr; // lives on m_thread; posted work is invoked on it
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);
    bool m_joined = false;
    bool m_waited = false;
};

} // namespace Orlicat
