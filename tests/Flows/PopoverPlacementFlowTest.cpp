// The popover opened from a tray at the top and at the bottom of the screen,
// in Simple and Advanced: where the tray tells no place for its item (as
// here), it opens at the pointer, grows away from it as its blocks fill in,
// and stays on the screen.

#include "Flows/ProgramFixture.h"

#include "UI/Popover/PopoverWindow.h"
#include "support/TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;

TEST(PopoverPlacementFlows, OpensAtTheTrayAndStaysOnTheScreenAsItFillsIn)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        bool advanced;
        bool bottom;
    };
    const Case cases[] = {
        {"simple, top panel", false, false},
        {"simple, bottom panel", false, true},
        {"advanced, top panel", true, false},
        {"advanced, bottom panel", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        program.setAdvanced(c.advanced);
        // The click on an item in a panel along the edge.
        const QPoint pointer(available.center().x(), c.bottom ? available.bottom() - 10 : available.top() + 10);
        QCursor::setPos(pointer);
        if (QCursor::pos() != pointer)
            GTEST_SKIP() << "this platform cannot move the pointer";
        ASSERT_TRUE(program.openPopover());
        // Its blocks fill in and it takes its full size.
        settle();
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            settle();
            return program.popoverWindow().size() == program.popoverWindow().fittedSize();
        }));
        const QRect placed = program.popoverWindow().geometry();
        EXPECT_TRUE(available.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                                << placed.height();
        if (placed.height() < available.height() - 20) {
            if (c.bottom)
                EXPECT_EQ(placed.bottom(), pointer.y() - 1);
            else
                EXPECT_EQ(placed.top(), pointer.y());
        }
        EXPECT_NE(placed.topLeft(), available.topLeft()) << "never in the corner for want of a place";
    }
}
