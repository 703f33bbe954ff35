#include "Core/SamplingTimer.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace Orlicat;

// Timers of whole seconds fire together on the second's boundary, so that
// the monitors and the heartbeat wake the program once a second between them;
// other periods keep their own phase with a coarse tolerance.
TEST(SamplingTimer, WholeSecondsShareTheSecondsBoundary)
{
    const struct
    {
        double seconds;
        Qt::TimerType type;
    } cases[] = {{1, Qt::VeryCoarseTimer}, {5, Qt::VeryCoarseTimer}, {60, Qt::VeryCoarseTimer},
                 {0.1, Qt::CoarseTimer},   {0.5, Qt::CoarseTimer},   {1.5, Qt::CoarseTimer}};
    QObject owner;
    for (const auto &c : cases) {
        std::unique_ptr<QTimer> timer(startSamplingTimer(&owner, c.seconds, [] {}));
        EXPECT_EQ(timer->timerType(), c.type) << c.seconds;
        EXPECT_EQ(timer->interval(), int(c.seconds * 1000)) << c.seconds;
    }
}
