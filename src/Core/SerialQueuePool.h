#pragma once

#include <chrono>
#include <cstddef>

namespace Orlicat {

// What the pooled threads of SerialQueue do, for benchmarks and tests.
namespace SerialQueuePool {

struct Counts
{
    int started = 0; // since the process began
    int threads = 0; // alive now
    int idle = 0;    // waiting for work now
};

Counts counts();

// How many idle threads the pool keeps for good: those that went idle last.
inline constexpr std::size_t keptIdle = 4;

// How long an idle thread beyond those the pool keeps waits for work before
// it ends: longer than the program's longest regular period (a minute), so
// that the threads of a burst that comes back every minute (a flush, a look
// at the volumes and accessories, the beat's pass, all on the same second)
// are there the next time, instead of one ending and another starting each time.
inline constexpr std::chrono::milliseconds surplusIdleLife{120'000};
// Tests shorten it.
void setSurplusIdleLife(std::chrono::milliseconds life);

} // namespace SerialQueuePool

} // namespace Orlicat
