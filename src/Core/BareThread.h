#pragma once

#include "Core/OwnedWork.h"

#include <system_error>
#include <thread>
#include <utility>

#include <sys/prctl.h>

namespace Orlicat::BareThread {

// Runs `work(values...)` on a thread of its own, left to end by itself, that
// takes nothing of Qt's: for the little that must run where the queues cannot.
// Before Qt starts, the first thread that takes Qt's data for threads becomes
// Qt's main thread, and a queue's thread takes it to name itself; and a
// watchdog that ends a stuck process must depend on nothing that may be stuck.
// `name` (at most 15 characters) names the thread. False when no thread could
// be made; `work` has not run then.
template <typename Work, typename... Values>
    requires QueueWork::Owned<Work, Values...>
bool run(const char *name, Work work, Values... values)
{
    try {
        // Detached: what it waits for may never answer.
        std::thread([name, work, ... values = std::move(values)]() mutable {
            prctl(PR_SET_NAME, name);
            work(std::move(values)...);
        }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace Orlicat::BareThread
