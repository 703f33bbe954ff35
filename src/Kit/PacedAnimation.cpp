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
    // The first frame after the start moves at once, as a plain fade does;
    // then the value waits within each step already shown. The end always shows.
    const int step = (msecs + m_frameMs - 1) / m_frameMs;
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
