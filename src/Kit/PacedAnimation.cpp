#include "Kit/PacedAnimation.h"

#include <algorithm>

namespace Orlicat {

PacedAnimation::PacedAnimation(int frameMs, QObject *parent)
    : QVariantAnimation(parent)
    , m_frameMs(std::max(frameMs, 1))
{
}

void PacedAnimation::updateCurrentTime(int msecs)
{
    const int step = msecs / m_frameMs;
    // Within a step already shown the value waits; the end always shows.
    if (state() == QAbstractAnimation::Running && step == m_shownStep && msecs < duration())
        return;
    m_shownStep = step;
    QVariantAnimation::updateCurrentTime(msecs);
}

void PacedAnimation::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    if (newState == QAbstractAnimation::Running && oldState == QAbstractAnimation::Stopped)
        m_shownStep = -1;
    QVariantAnimation::updateState(newState, oldState);
}

} // namespace Orlicat
