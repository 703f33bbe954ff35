#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThread;

namespace Orlicat {

// Runs posted work one item at a time, in order, on a thread of its own named
// after the queue's label (for example "me.orlicat.history"). Results return to
// the main thread through a context object: if the context is gone by then,
// the result is dropped. The destructor finishes the work already queued.
class SerialQueue final
{
public:
    enum class Priority { Utility, Default, UserInitiated };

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

    // Queues `fn` on the main thread's event loop (dropped when there is none).
    static void postToMainThread(std::function<void()> fn);

private:
    QString m_label;
    QThread *m_thread = nullptr;
    QObject *m_receiver = nullptr; // lives on m_thread; posted work is invoked on it
};

} // namespace Orlicat
