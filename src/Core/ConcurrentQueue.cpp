#include "Core/ConcurrentQueue.h"

#include <sys/stat.h>

namespace Orlicat {

namespace {

ino_t namespaceOf(const char *path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 ? status.st_ino : 0;
}

// The calling thread's network and mount namespaces: a queue made inside
// others works inside them, so it serves only callers there.
std::pair<ino_t, ino_t> callersNamespaces()
{
    return {namespaceOf("/proc/thread-self/ns/net"), namespaceOf("/proc/thread-self/ns/mnt")};
}

} // namespace

std::shared_ptr<AbandonableQueue> ConcurrentQueue::Lanes::take()
{
    const std::pair<ino_t, ino_t> namespaces = callersNamespaces();
    {
        const std::lock_guard lock(mutex);
        auto &lanes = idle[namespaces];
        if (!lanes.empty()) {
            std::shared_ptr<AbandonableQueue> lane = std::move(lanes.back());
            lanes.pop_back();
            return lane;
        }
    }
    auto lane = std::make_shared<AbandonableQueue>(label, priority);
    const std::lock_guard lock(mutex);
    madeIn.emplace(lane.get(), namespaces);
    return lane;
}

void ConcurrentQueue::Lanes::giveBack(std::shared_ptr<AbandonableQueue> lane)
{
    const std::lock_guard lock(mutex);
    idle[madeIn.at(lane.get())].push_back(std::move(lane));
}

} // namespace Orlicat
