#pragma once

#include "Core/SerialQueue.h"

#include <chrono>
#include <functional>

namespace Orlicat::QueueWait {

// Queues `work` and waits for it at most `wait`; whether it ran in time. For
// the last steps of a quit, where a folder that stopped answering must not
// hold the process: work still queued or running then is left to end by
// itself, so it must own (or share) everything it touches.
bool runWithin(SerialQueue &queue, std::function<void()> work, std::chrono::milliseconds wait);

} // namespace Orlicat::QueueWait
