#pragma once

#include <QDateTime>

namespace Orlicat {

// The source of "now" for every component that reads the time, so that tests
// can set it. Wall time is UTC; monotonic time is for measuring intervals.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Seconds on a clock that never jumps (not related to wall time).
    virtual double monotonicSeconds() const = 0;

    // The real clock, shared by the whole program.
    static const Clock &system();
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    double monotonicSeconds() const override;
};

} // namespace Orlicat
