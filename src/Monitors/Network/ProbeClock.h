#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

// The probes' shared timing: a clock that never jumps, and time-outs kept
// within a day so that a deadline cannot overflow.
namespace Orlicat::ProbeClock {

inline std::int64_t uptimeNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Callers pass a second or two; anything not finite or negative waits not at all.
inline std::int64_t timeoutNanoseconds(double timeout)
{
    const double seconds = std::isfinite(timeout) ? std::clamp(timeout, 0.0, 86400.0) : 0.0;
    return std::int64_t(seconds * 1e9);
}

} // namespace Orlicat::ProbeClock
