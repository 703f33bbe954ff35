#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/SerialQueue.h"

#include <chrono>
#include <memory>
#include <type_traits>
#include <utility>

namespace Orlicat::LeftWork {

// Work whose owner went away without waiting for it: a queue's item or a
// reader's thread that still waits in the kernel (a file system or a process
// that does not answer). The program counts it so that its end can tell
// whether a thread may never come back.

// One more piece of work left running; end() once it has returned.
void begin();
void end();
// How many are still running.
int count();
// Waits until none is left or `wait` has passed; whether none is left.
bool waitUntilNone(std::chrono::milliseconds wait);
// One more piece of left work until the last copy is gone: a value for an
// item a queue may drop unrun, so that the count ends with it then too.
std::shared_ptr<void> counted();

// SerialQueue::async(context, work, done) for a call that a folder or a
// process may never answer: `work` counts as left work from now until it
// returns, or until the queue drops it unrun (abandoned), so that such a call
// does not hold the program's end and one never run is not waited for.
template <typename Work, typename Done>
void runOn(SerialQueue &queue, QObject *context, Work work, Done done)
{
    // Ends the count once: when the call returns, or when the item is dropped.
    queue.async(context, [work = std::move(work), token = counted()]() mutable {
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            work();
            token.reset();
        } else {
            auto result = work();
            token.reset();
            return result;
        }
    }, std::move(done));
}

// The same on a queue its owner may abandon: `work(values...)` owns what it
// touches (see AbandonableQueue), and a call the abandoned queue drops unrun
// stops counting then.
template <typename Work, typename Done, typename... Values>
    requires QueueWork::Owned<Work, Values...>
void runOn(AbandonableQueue &queue, QObject *context, Work work, Done done, Values... values)
{
    queue.async(context, [](std::shared_ptr<void> token, Work work, Values... values) {
        if constexpr (std::is_void_v<std::invoke_result_t<Work &, Values...>>) {
            work(std::move(values)...);
            token.reset();
        } else {
            auto result = work(std::move(values)...);
            token.reset();
            return result;
        }
    }, std::move(done), counted(), work, std::move(values)...);
}

} // namespace Orlicat::LeftWork
