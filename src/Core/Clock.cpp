#include "Core/Clock.h"

#include <ctime>

namespace Orlicat {

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

double SystemClock::monotonicSeconds() const
{
    // CLOCK_MONOTONIC stops during suspend: a result from before a night's
    // sleep would still look a second old.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace Orlicat
