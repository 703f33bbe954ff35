#pragma once

#include <chrono>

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

} // namespace Orlicat::LeftWork
