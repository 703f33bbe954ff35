#include "Flows/ProgramFixture.h"

#include "UI/Popover/PopoverHost.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowShell.h"
#include "UI/Window/WindowSidebar.h"

#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;

// The popover's "Open Window" opens the window and the popover makes way for it;
// every row of the sidebar then shows its own page.
TEST(WindowFlows, EverySidebarSectionOpensItsPage)
{
    Program program;
    ASSERT_TRUE(program.openWindow());
    EXPECT_FALSE(program.isPopoverShown());

    QStringList titles;
    for (SidebarRow *row : program.shell()->sidebar()->rows())
        titles.append(row->row().title);
    ASSERT_GE(titles.size(), 5);
    for (const QString &title : std::as_const(titles)) {
        SCOPED_TRACE(title.toStdString());
        const QWidget *before = program.page();
        const bool wasShown = program.shell()->sidebar()->row(program.controller->model().section())->row().title == title;
        ASSERT_TRUE(program.openSection(title));
        // The section shown keeps its page; another gets a fresh one.
        EXPECT_EQ(program.page() == before, wasShown);
        EXPECT_TRUE(program.shell()->sidebar()->row(program.controller->model().section())->isCurrent());
    }
    // The user at the sidebar's foot opens this computer's page.
    ASSERT_TRUE(click(program.shell()->sidebar()->userButton()));
    EXPECT_EQ(program.controller->model().section().kind, WindowSection::Kind::machine);
}

