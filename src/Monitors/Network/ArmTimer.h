#pragma once

#include "Core/SamplingTimer.h"

#include <QTimer>

#include <algorithm>

namespace Orlicat {

// Starts `timer` every `seconds`, with the precision its interval needs.
inline void armTimer(QTimer *timer, double seconds)
{
    timer->setInterval(std::max(1, int(seconds * 1000.0)));
    timer->setTimerType(samplingTimerType(timer->interval()));
    timer->start();
}

} // namespace Orlicat
