#pragma once

namespace Orlicat::ProcessHeap {

// Has every thread allocate from one heap. The C library otherwise gives
// threads heaps of their own, and each keeps the pages its thread freed: in a
// program that runs for weeks with a dozen mostly idle threads, that is
// memory which grows with time and is never used again.
void shareOneHeap();

// Returns the heap's free pages to the system. The C library gives back only
// what lies free at the heap's top: after a spike, what the program freed
// among what it still holds stays its own until then. Costs a walk of the
// heap: for a worker thread, now and then.
void giveBackFreeMemory();

} // namespace Orlicat::ProcessHeap
