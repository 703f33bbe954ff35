#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <mutex>

namespace Orlicat {

// Folds a burst of signals from any thread into one run of an action on the
// main thread. A signal that arrives once a run has started schedules one
// more run, so the last change is always followed by a complete run.
class CoalescedMainAction final
{
public:
    using Work = std::function<void()>;
    using Enqueue = std::function<void(Work)>;

    // Runs on the event loop of `context`'s thread, queued; nothing once it is gone.
    static Enqueue queuedOn(QObject *context)
    {
        return [guard = QPointer<QObject>(context)](Work work) {
            if (guard)
                QMetaObject::invokeMethod(guard.data(), std::move(work), Qt::QueuedConnection);
        };
    }

    CoalescedMainAction(Enqueue enqueue, Work action) : m_enqueue(std::move(enqueue)), m_action(std::move(action)) {}

    // Any thread. `enqueue` and the action are never called with the lock held.
    void signal()
    {
        {
            const std::lock_guard lock(m_lock);
            if (m_isPending)
                return;
            m_isPending = true;
        }
        m_enqueue([this] {
            {
                const std::lock_guard lock(m_lock);
                m_isPending = false;
            }
            m_action();
        });
    }

private:
    std::mutex m_lock;
    bool m_isPending = false;
    Enqueue m_enqueue;
    Work m_action;
};

} // namespace Orlicat
