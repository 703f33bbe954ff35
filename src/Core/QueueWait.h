#pragma once

#include "Core/AbandonableQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace Orlicat::QueueWait {

// Whether an item has run, for the caller that waits for it.
class Ran
{
public:
    void mark();
    bool waitFor(std::chrono::milliseconds wait);

private:
    std::mutex m_mutex;
    std::condition_variable m_ran;
    bool m_done = false;
};

// What is left until `by`; nothing once it has passed. For a close that
// waits no later than a quit's deadline.
inline std::chrono::milliseconds leftUntil(std::chrono::steady_clock::time_point by)
{
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(by - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds(0));
}

// Queues `work(values...)` and waits for it at most `wait`; whether it ran in
// time. For the last steps of a quit, where a folder that stopped answering
// must not hold the process: work still queued or running then is left to
// end by itself, which is why it takes only owned work.
template <typename Work, typename... Values>
    requires QueueWork::Owned<Work, Values...>
bool runWithin(AbandonableQueue &queue, std::chrono::milliseconds wait, Work work, Values... values)
{
    if (*queue.abandoned())
        return false;
    if (queue.isCurrent()) {
        work(std::move(values)...);
        return true;
    }
    const auto ran = std::make_shared<Ran>();
    queue.async(ran, [](Ran &ran, Work work, Values... values) {
        work(std::move(values)...);
        ran.mark();
    }, work, std::move(values)...);
    return ran->waitFor(wait);
}

} // namespace Orlicat::QueueWait
