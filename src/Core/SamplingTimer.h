#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orlicat {

// The timer type for a sampling period of `ms`. Whole seconds fire on the
// second's boundary (a very coarse timer), so that every timer of the same
// period wakes the program once between them, not once each at its own phase;
// shorter or uneven periods keep a coarse timer's tolerance of about 5 %.
inline Qt::TimerType samplingTimerType(int ms)
{
    return ms >= 1000 && ms % 1000 == 0 ? Qt::VeryCoarseTimer : Qt::CoarseTimer;
}

// Starts a repeating timer owned by `owner` that calls `tick` every `interval`
// seconds. Monitors tolerate a tenth of the interval or more, hence a coarse
// timer. The caller takes the first sample itself when it wants one at once.
template <typename Tick>
QTimer *startSamplingTimer(QObject *owner, double interval, Tick tick)
{
    auto *timer = new QTimer(owner);
    const double ms = std::isfinite(interval) ? interval * 1000.0 : 1000.0;
    timer->setInterval(int(std::clamp(std::lround(ms), 1L, long(INT_MAX))));
    timer->setTimerType(samplingTimerType(timer->interval()));
    QObject::connect(timer, &QTimer::timeout, owner, tick);
    timer->start();
    return timer;
}

} // namespace Orlicat
