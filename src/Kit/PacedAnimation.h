#pragma once

#include <QVariantAnimation>

namespace Orlicat {

// A value animation that moves on at most once every `frameMs` rather than at
// each of the display's frames: for a few pixels that change colour or
// opacity (a level's dot, its edge, a chevron), where the eye cannot tell 20
// steps a second from 60 and each step is a repaint sent to the display. It
// starts, first moves and ends when a plain animation does; a jump
// (setCurrentTime) moves it at once.
class PacedAnimation final : public QVariantAnimation
{
public:
    // Fast enough for a fade of 0.15 s to show steps; a fade of 0.3 s repaints 7 times, not 18.
    static constexpr int indicatorFrameMs = 50;

    explicit PacedAnimation(int frameMs = indicatorFrameMs, QObject *parent = nullptr);

protected:
    void updateCurrentTime(int msecs) override;
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

private:
    int m_frameMs;
    // The step last shown since the start; none yet: -1.
    int m_shownStep = -1;
};

} // namespace Orlicat
