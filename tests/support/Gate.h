#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Orlicat::TestSupport {

// A call that does not return until the test opens the gate: a file system or
// a process that stops answering. A hold gives up after `limit`, so that a
// call made where it must not be (the GUI thread) fails the test instead of
// hanging it.
class Gate
{
public:
    explicit Gate(std::chrono::milliseconds limit = std::chrono::seconds(3))
        : m_limit(limit)
    {
    }

    // Blocks the calling thread until open() or the limit.
    void hold()
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            m_onMainThread = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, m_limit, [this] { return m_open; });
    }

    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    int entered() const
    {
        const std::lock_guard lock(m_mutex);
        return m_entered;
    }

    // Whether a hold ever ran on the GUI thread.
    bool heldOnMainThread() const
    {
        const std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    const std::chrono::milliseconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entered = 0;
    bool m_onMainThread = false;
    bool m_open = false;
};

} // namespace Orlicat::TestSupport
