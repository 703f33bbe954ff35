/*
 * Keeps one process-wide count under a mutex: begin() raises it, end() lowers it, and
 * waitUntilNone() sleeps until it reaches zero or time runs out. Each begin() needs exactly one
 * end(), which counted() ties to the lifetime of a shared pointer.
 */
#include "Core/LeftWork.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Orlicat::LeftWork {

namespace {

struct Counter
{
    std::mutex mutex;
    std::condition_variable none;
    int running = 0;
};

Counter &counter()
{
    // Never destroyed: left threads may end after the program's static objects.
    static Counter *const instance = new Counter;
    return *instance;
}

} // namespace

void begin()
{
    const std::lock_guard lock(counter().mutex);
    ++counter().running;
}

void end()
{
    Counter &c = counter();
    const std::lock_guard lock(c.mutex);
    if (--c.running == 0)
        c.none.notify_all();
}

std::shared_ptr<void> counted()
{
    begin();
    // Even with a null pointer the deleter runs, once, when the last copy goes.
    return std::shared_ptr<void>(nullptr, [](void *) { end(); });
}

int count()
{
    const std::lock_guard lock(counter().mutex);
    return counter().running;
}

bool waitUntilNone(std::chrono::milliseconds wait)
{
    Counter &c = counter();
    std::unique_lock lock(c.mutex);
    return c.none.wait_for(lock, wait, [&] { return c.running == 0; });
}

} // namespace Orlicat::LeftWork
