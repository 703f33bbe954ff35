#pragma once

namespace Orlicat::ProcessHeap {

// Has every thread allocate from one heap. The C library otherwise gives
// threads heaps of their own, and each keeps the pages its thread freed: in a
// program that runs for weeks with a dozen mostly idle threads, that is
// memory which grows with time and is never used again.
void shareOneHeap();

} // namespace Orlicat::ProcessHeap
