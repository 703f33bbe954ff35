#include "Flows/ProgramFixture.h"

#include "UI/ContextMenu.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverWindow.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orlicat;
using namespace Orlicat::Flows;
using TestSupport::spinUntil;

namespace {

// What a person reads on a button (or hears of it).
QString buttonName(const QAbstractButton *button)
{
    for (const QString &name : {button->accessibleName(), button->text(), button->toolTip(), button->objectName()})
        if (!name.isEmpty())
            return QString(name).remove(u'&');
    return QString::fromLatin1(button->metaObject()->className());
}

// Buttons whose click leads to a confirmation (quitting a process, the speed
// test's consent) or out of the program: their flows are the confirmations' own.
bool leavesTheFlow(const QString &name)
{
    return (name.startsWith(QStringLiteral("Quit")) && name != QStringLiteral("Quit Orlicat"))
        || name.startsWith(QStringLiteral("Force Quit")) || name.contains(QStringLiteral("System Monitor"))
        || name.startsWith(QStringLiteral("Test Speed")) || name.startsWith(QStringLiteral("Test Internet Speed"));
}

// Ends what a click left open (the window, a menu) so that the next flow starts afresh.
void closeEverything(Program &program)
{
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    if (program.window())
        program.window()->close();
    if (program.isPopoverShown())
        program.popover().closePopover();
    settle();
}

// One menu entry: its text, and the text of the entry in its submenu.
struct MenuPath
{
    QString entry;
    QString subentry;
};

// Every entry of `menu`, and of each of its submenus.
QList<MenuPath> menuPaths(QMenu *menu)
{
    QList<MenuPath> paths;
    for (QAction *action : choosableActions(menu)) {
        if (QMenu *sub = action->menu()) {
            Q_EMIT sub->aboutToShow(); // a submenu fills itself as it opens
            for (QAction *inner : choosableActions(sub))
                paths.append({entryText(action), entryText(inner)});
        } else {
            paths.append({entryText(action), {}});
        }
    }
    return paths;
}

// Chooses `path` in the open `menu` with the pointer, as a person does.
void choose(QMenu *menu, const MenuPath &path)
{
    ASSERT_TRUE(clickMenuEntry(menu, path.entry)) << path.entry.toStdString();
    if (path.subentry.isEmpty())
        return;
    QMenu *sub = nullptr;
    for (QAction *action : choosableActions(menu))
        if (entryText(action) == path.entry)
            sub = action->menu();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(spinUntil([&] { return sub->isVisible(); }, 2000));
    ASSERT_TRUE(clickMenuEntry(sub, path.subentry)) << path.subentry.toStdString();
}

// The popover's content, opening the popover when something closed it.
std::function<QWidget *()> popoverContent(Program &program)
{
    return [&program] {
        if (!program.isPopoverShown())
            program.openPopover();
        return program.popoverContent();
    };
}

// The popover's "More" menu: its entries, listed once it is open.
QList<MenuPath> moreMenuPaths(Program &program)
{
    QList<MenuPath> paths;
    EXPECT_TRUE(answerMenuOf(popoverContent(program), QStringLiteral("More"), [&paths](QMenu *menu) {
        paths = menuPaths(menu);
        menu->close();
    }));
    settle();
    return paths;
}

} // namespace

class PopoverFlows : public ::testing::TestWithParam<bool>
{
};

// Every button of the popover, clicked in a popover of its own: whatever it
// opens (the window at a section, a panel inside the popover), the program
// goes on and the popover opens again with its content.
TEST_P(PopoverFlows, EveryButtonCanBeClicked)
{
    Program program;
    program.setAdvanced(GetParam());
    ASSERT_TRUE(program.openPopover());
    QStringList names;
    for (QAbstractButton *button : visibleButtons(program.popoverContent()))
        names.append(buttonName(button));
    ASSERT_FALSE(names.isEmpty());
    closeEverything(program);
    QStringList clicked;

    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString &name = names.at(index);
        if (leavesTheFlow(name) || name == QStringLiteral("More"))
            continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(program.openPopover());
        const QList<QAbstractButton *> buttons = visibleButtons(program.popoverContent());
        // The same popover again, unless the data moved a button meanwhile.
        if (index >= buttons.size() || buttonName(buttons.at(index)) != name)
            continue;
        click(buttons.at(index));
        clicked.append(name);
        settle();
        if (name == QStringLiteral("Open Window")) {
            EXPECT_TRUE(program.window() && program.window()->isVisible());
            EXPECT_FALSE(program.isPopoverShown());
        }
        closeEverything(program);
    }
    ASSERT_TRUE(program.openPopover());
    EXPECT_FALSE(visibleButtons(program.popoverContent()).isEmpty());
    EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u',').toStdString();
    RecordProperty("clicked", clicked.join(QStringLiteral(" | ")).toStdString());
}

// Every entry of the popover's "More" menu, and of its submenus, chosen with
// the pointer in a popover of its own.
TEST_P(PopoverFlows, EveryMoreMenuEntryCanBeChosen)
{
    Program program;
    program.setAdvanced(GetParam());
    ASSERT_TRUE(program.openPopover());
    const QList<MenuPath> paths = moreMenuPaths(program);
    ASSERT_FALSE(paths.isEmpty());
    closeEverything(program);

    int quitsExpected = 0;
    QStringList chosen;
    for (const MenuPath &path : paths) {
        SCOPED_TRACE((path.entry + u'/' + path.subentry).toStdString());
        if (leavesTheFlow(path.entry))
            continue;
        ASSERT_TRUE(program.openPopover());
        ASSERT_TRUE(answerMenuOf(popoverContent(program), QStringLiteral("More"),
                                 [&path](QMenu *menu) { choose(menu, path); }));
        chosen.append(path.subentry.isEmpty() ? path.entry : path.entry + u'/' + path.subentry);
        settle();
        if (path.entry == QStringLiteral("Quit Orlicat"))
            ++quitsExpected;
        if (path.entry == QStringLiteral("Open Window")) {
            EXPECT_TRUE(program.window() && program.window()->isVisible());
        }
        closeEverything(program);
    }
    EXPECT_EQ(program.quits, quitsExpected);
    ASSERT_TRUE(program.openPopover());
    EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u',').toStdString();
    RecordProperty("chosen", chosen.join(QStringLiteral(" | ")).toStdString());
}

// "Trace Route…" opens the network page with the trace under way: nothing
// is left to happen later, which would bring back a window closed at once or
// close a menu opened meanwhile.
TEST(TraceRouteFlow, OpensTheNetworkPageWithTheTraceUnderWay)
{
    Program program;
    program.setAdvanced(true);
    ASSERT_TRUE(program.openPopover());
    const QList<MenuPath> paths = moreMenuPaths(program);
    const MenuPath traceRoute{QStringLiteral("Trace Route\u2026"), {}};
    ASSERT_TRUE(std::any_of(paths.cbegin(), paths.cend(), [&](const MenuPath &path) {
        return path.entry == traceRoute.entry;
    })) << "no trace route entry";
    closeEverything(program);

    ASSERT_TRUE(program.openPopover());
    ASSERT_TRUE(answerMenuOf(popoverContent(program), QStringLiteral("More"),
                             [&](QMenu *menu) { choose(menu, traceRoute); }));
    settle();

    ASSERT_TRUE(program.window() && program.window()->isVisible());
    auto *frame = qobject_cast<PillarPage *>(program.page());
    ASSERT_NE(frame, nullptr);
    auto *page = qobject_cast<NetworkPage *>(frame->page());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->tracerouteBlock()->run().state(), TracerouteRun::State::idle) << "the trace has not started";
    EXPECT_FALSE(program.controller->model().hasTracerouteRequest()) << "a request is left for later";
    page->tracerouteBlock()->run().cancel();
    closeEverything(program);
}

INSTANTIATE_TEST_SUITE_P(SimpleAndAdvanced, PopoverFlows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Advanced" : "Simple";
                         });

// The tray's context menu: each entry chosen with the pointer, the popover
// closed while the menu is open.
TEST(TrayMenuFlows, EveryEntryCanBeChosen)
{
    Program program;
    const auto openMenu = [&program] { return program.openTrayMenu(); };
    ASSERT_TRUE(openMenu());
    const QList<MenuPath> paths = menuPaths(program.tray.contextMenu());
    ASSERT_FALSE(paths.isEmpty());
    closeEverything(program);

    QStringList chosen;
    for (const MenuPath &path : paths) {
        SCOPED_TRACE((path.entry + u'/' + path.subentry).toStdString());
        ASSERT_TRUE(openMenu());
        chosen.append(path.subentry.isEmpty() ? path.entry : path.entry + u'/' + path.subentry);
        choose(program.tray.contextMenu(), path);
        settle();
        if (path.entry == QStringLiteral("Open Window")) {
            EXPECT_TRUE(program.window() && program.window()->isVisible());
        }
        closeEverything(program);
    }
    EXPECT_EQ(program.quits, 1);
    EXPECT_TRUE(program.nestedDialogs.isEmpty()) << program.nestedDialogs.join(u',').toStdString();
    RecordProperty("chosen", chosen.join(QStringLiteral(" | ")).toStdString());
}
