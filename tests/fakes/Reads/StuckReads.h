#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Orlicat {

// A file whose reads cannot be answered (a process or a driver stuck in the
// kernel): each read waits until released, at the latest ten seconds, so
// that a read waited for on the main thread ends and fails its test rather
// than hanging it.
class StuckReads final
{
public:
    void wait()
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        ++m_waiting;
        m_released.wait_for(lock, std::chrono::seconds(10), [&] { return m_open; });
        --m_waiting;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }
    int enteredSoFar()
    {
        const std::lock_guard lock(m_mutex);
        return m_entered;
    }
    // Whether a read is waiting right now.
    bool isHolding()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    int m_entered = 0;
    int m_waiting = 0;
};

} // namespace Orlicat
