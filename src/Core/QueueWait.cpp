/*
 * A latch that one thread sets and another awaits for a bounded time.
 */
#include "Core/QueueWait.h"

namespace Orlicat::QueueWait {

void Ran::mark()
{
    const std::lock_guard lock(m_mutex);
    m_done = true;
    m_ran.notify_all();
}

bool Ran::waitFor(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    // The flag is tested before sleeping, so an earlier mark() still counts.
    return m_ran.wait_for(lock, wait, [this] { return m_done; });
}

} // namespace Orlicat::QueueWait
