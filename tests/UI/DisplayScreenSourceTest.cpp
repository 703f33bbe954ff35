/*
 * Checks the screen source field by field against Qt's own screen list, then feeds it to a display
 * monitor and compares the display that comes out with the primary screen.
 */
#include "UI/Platform/QtScreenSource.h"

#include "Monitors/System/DisplayMonitor.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;

TEST(DisplayScreenSource, DescribesTheApplicationsScreens)
{
    const QList<ScreenDescription> screens = QtScreenSource().screens();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());
    // Two empty lists would pass the size check, and constFirst() below needs an element.
    ASSERT_FALSE(screens.isEmpty());
    const QScreen *primary = QGuiApplication::screens().constFirst();
    EXPECT_EQ(screens.constFirst().connector, primary->name());
    EXPECT_EQ(screens.constFirst().geometry, primary->geometry());
    EXPECT_EQ(screens.constFirst().devicePixelRatio, primary->devicePixelRatio());
}

TEST(DisplayScreenSource, MonitorListsTheOffscreenScreen)
{
    DisplayMonitor monitor(std::make_unique<QtScreenSource>(),
                           SysRoot(TestSupport::fixturePath(QStringLiteral("disk-drm"))), 0.01);
    monitor.start();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(2000);
    // The deadline is a Qt timer, so it too expires only while this loop processes events. After
    // 2000 ms without a display the loop ends and the size check below fails, instead of the test
    // hanging.
    while (monitor.displays().isEmpty() && deadline.isActive())
        loop.processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(monitor.displays().size(), 1);
    const DisplayInfo &display = monitor.displays().constFirst();
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(display.current.width, geometry.width());
    EXPECT_EQ(display.current.height, geometry.height());
    // The offscreen output matches no connector: an external display without modes.
    EXPECT_FALSE(display.isBuiltIn);
    EXPECT_FALSE(display.nativeWidth);
    EXPECT_FALSE(display.name.isEmpty());
}
