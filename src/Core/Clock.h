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
    // Seconds on a clock that never jumps and keeps counting while the
    // computer sleeps (not related to wall time). Intervals and ages are
    // measured on it: a wall clock set back or forward must not stop,
    // stretch or end them.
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
