#include "Core/QueueWait.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Orlicat::QueueWait {

bool runWithin(SerialQueue &queue, std::function<void()> work, std::chrono::milliseconds wait)
{
    if (*queue.abandoned())
        return false;
    if (queue.isCurrent()) {
        work();
        return true;
    }
    struct Done
    {
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    };
    const auto state = std::make_shared<Done>();
    queue.async([state, work = std::move(work)] {
        work();
        const std::lock_guard lock(state->mutex);
        state->done = true;
        state->ran.notify_all();
    });
    std::unique_lock lock(state->mutex);
    return state->ran.wait_for(lock, wait, [&] { return state->done; });
}

} // namespace Orlicat::QueueWait
