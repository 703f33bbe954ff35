#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orlicat {

// Starts a repeating timer owned by `owner` that calls `tick` every `interval`
// seconds. Monitors tolerate a tenth of the interval or more, hence a coarse
// timer. The caller takes the first sample itself when it wants one at once.
template <typename Tick>
QTimer *startSamplingTimer(QObject *owner, double interval, Tick tick)
{
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::CoarseTimer);
    const double ms = std::isfinite(interval) ? interval * 1000.0 : 1000.0;
    timer->setInterval(int(std::clamp(std::lround(ms), 1L, long(INT_MAX))));
    QObject::connect(timer, &QTimer::timeout, owner, tick);
    timer->start();
    return timer;
}

} // namespace Orlicat
