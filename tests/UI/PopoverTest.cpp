#include "UI/Popover/PopoverHost.h"
#include "UI/Popover/PopoverWindow.h"

#include "Settings/SettingsKey.h"
#include "fakes/Alerts/EngineFixture.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(PopoverOrigin, BelowTheItemAtThePointerOrInsideTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(300, 400);
    struct Case
    {
        const char *name;
        QRect anchor;
        QPoint pointer;
        QPoint expected;
    };
    const QList<Case> cases{
        {"centred below the item", QRect(1000, 0, 24, 24), {}, QPoint(1012 - 150, 24)},
        {"unknown place: below the pointer", QRect(), QPoint(500, 300), QPoint(350, 300)},
        {"kept inside the right edge", QRect(1900, 0, 20, 24), {}, QPoint(1620, 24)},
        {"kept inside the left edge", QRect(0, 0, 20, 24), {}, QPoint(0, 24)},
        {"above a tray at the bottom", QRect(1000, 1056, 24, 24), {}, QPoint(862, 656)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(popoverOrigin(c.anchor, size, screen, c.pointer), c.expected) << c.name;
}

namespace {

// A popover host over a real engine and settings, with hooks that count.
struct HostFixture
{
    EngineFixture engine;
    int contextMenus = 0;
    int mainWindows = 0;
    int trayAdvice = 0; // the window opened with the advice on a missing tray
    int readyChecks = 0;
    int readyAfter = 0; // checks before the tray is ready
    QRect anchor{100, 0, 24, 24};
    QList<bool> contents;  // forcesAdvanced of each content made
    PopoverHost host{*engine.engine, *engine.defaults,
                     PopoverHost::Hooks{
                         [this] { return anchor; },
                         [this] { return ++readyChecks > readyAfter; },
                         [this](bool advanced) {
                             contents.append(advanced);
                             return new QLabel(QStringLiteral("content"));
                         },
                         [this] { ++mainWindows; },
                         [this] { ++contextMenus; },
                         [this] { ++trayAdvice; },
                         {},
                         {},
                     }};

    QString sort() const { return engine.defaults->stringValue(SettingsKey::processSort).value_or(QString()); }
};

} // namespace

TEST(PopoverHost, ControlClickOpensTheMenuNeverThePopover)
{
    HostFixture f;
    f.host.statusItemClicked(true);
    EXPECT_EQ(f.contextMenus, 1);
    EXPECT_FALSE(f.host.isShown());

    f.host.statusItemClicked(false);
    EXPECT_TRUE(f.host.isShown());
    EXPECT_EQ(f.host.window().pos(), QPoint(112 - f.host.window().width() / 2, 24));
    f.host.statusItemClicked(false);
    EXPECT_FALSE(f.host.isShown());

    // The menu closes an open popover first.
    f.host.showPopover();
    f.host.statusItemClicked(true);
    EXPECT_FALSE(f.host.isShown());
    EXPECT_EQ(f.contextMenus, 2);
}

TEST(PopoverHost, ContentIsBuiltOnShowAndDroppedAfterClose)
{
    HostFixture f;
    f.host.showPopover();
    f.host.showPopover(); // already shown: nothing new
    EXPECT_EQ(f.contents, QList{false});
    QPointer<QWidget> content = f.host.window().content();
    ASSERT_TRUE(content);

    f.host.closePopover();
    EXPECT_TRUE(spinUntil([&] { return content.isNull(); }));
    EXPECT_EQ(f.host.window().content(), nullptr);
    f.host.showPopover();
    EXPECT_EQ(f.contents, (QList{false, false}));
}

TEST(PopoverHost, HighlightSortsForThePillarAndRestoresTheUsersSort)
{
    HostFixture f;
    f.engine.defaults->setValue(SettingsKey::processSort, QStringLiteral("energy"));

    f.host.showPopover(qint32(4242), Pillar::memory);
    EXPECT_EQ(f.sort(), QStringLiteral("memory"));
    EXPECT_EQ(f.engine.engine->highlightedPID(), 4242);
    EXPECT_EQ(f.contents, QList{true});

    // A second notification keeps the sort saved by the first.
    f.host.showPopover(qint32(7), Pillar::cpu);
    EXPECT_EQ(f.sort(), QStringLiteral("cpu"));
    EXPECT_EQ(f.engine.engine->highlightedPID(), 7);

    f.host.closePopover();
    EXPECT_EQ(f.sort(), QStringLiteral("energy"));
    EXPECT_EQ(f.engine.engine->highlightedPID(), std::nullopt);
    EXPECT_EQ(f.host.sortBeforeHighlight(), std::nullopt);

    // Without a process nothing is highlighted or sorted.
    f.host.showPopover(std::nullopt, Pillar::memory);
    EXPECT_EQ(f.sort(), QStringLiteral("energy"));
}

TEST(PopoverHost, OpenWindowClosesThePopoverFirst)
{
    HostFixture f;
    f.host.showPopover();
    f.host.openMainWindow();
    EXPECT_FALSE(f.host.isShown());
    EXPECT_EQ(f.mainWindows, 1);
}

// After onboarding, a launch opens nothing when the item is in a tray, and
// the window when no tray shows it: a launch always shows something.
TEST(PopoverHost, ALaunchWithoutATrayOpensTheWindow)
{
    HostFixture inTray;
    inTray.host.showTrayAdviceUnlessInTray(2);
    spin(600);
    EXPECT_FALSE(inTray.host.isShown());
    EXPECT_EQ(inTray.trayAdvice, 0);

    HostFixture noTray;
    noTray.readyAfter = 1000;
    noTray.host.showTrayAdviceUnlessInTray(2);
    EXPECT_TRUE(spinUntil([&] { return noTray.trayAdvice == 1; }));
    spin(300);
    EXPECT_EQ(noTray.trayAdvice, 1);
    EXPECT_FALSE(noTray.host.isShown());
}

TEST(PopoverHost, OnboardingWaitsForTheTray)
{
    HostFixture f;
    f.readyAfter = 3;
    f.host.showOnboardingWhenMenuBarIsReady(25);
    EXPECT_FALSE(f.host.isShown());
    EXPECT_TRUE(spinUntil([&] { return f.host.isShown(); }));
    EXPECT_EQ(f.readyChecks, 4);

    // A tray that never comes: the attempts run out and the window opens
    // instead, once; the popover never does.
    HostFixture never;
    never.readyAfter = 1000;
    never.host.showOnboardingWhenMenuBarIsReady(2);
    EXPECT_TRUE(spinUntil([&] { return never.readyChecks == 3; }));
    spin(300);
    EXPECT_EQ(never.readyChecks, 3);
    EXPECT_FALSE(never.host.isShown());
    EXPECT_EQ(never.trayAdvice, 1);
    EXPECT_EQ(f.trayAdvice, 0);

    // In a tray but with no place yet: it waits for the place, never opening
    // at a corner of the screen; a tray that never tells the place gets the
    // popover at the pointer after the last attempt.
    HostFixture unplaced;
    unplaced.anchor = QRect();
    unplaced.host.showOnboardingWhenMenuBarIsReady(2);
    EXPECT_FALSE(unplaced.host.isShown());
    EXPECT_TRUE(spinUntil([&] { return unplaced.readyChecks == 2; }));
    EXPECT_FALSE(unplaced.host.isShown());
    unplaced.anchor = QRect(600, 0, 24, 24);
    EXPECT_TRUE(spinUntil([&] { return unplaced.host.isShown(); }));
    EXPECT_EQ(unplaced.readyChecks, 3);
    EXPECT_EQ(unplaced.host.window().pos().y(), 24);

    HostFixture untold;
    untold.anchor = QRect();
    untold.host.showOnboardingWhenMenuBarIsReady(2);
    EXPECT_TRUE(spinUntil([&] { return untold.host.isShown(); }));
    EXPECT_EQ(untold.readyChecks, 3);
}

// A host of StatusNotifierItems tells no place before a click: the guide
// shows at the pointer as soon as the item is registered, without waiting out
// the attempts for a place that never comes.
TEST(PopoverHost, OnboardingShowsAtOnceWhereTheTrayTellsNoPlace)
{
    HostFixture f;
    f.anchor = QRect();
    f.readyAfter = 2; // registered at the third check
    bool tellsPlace = false;
    PopoverHost::Hooks hooks{[&] { return f.anchor; }, [&] { return ++f.readyChecks > f.readyAfter; },
                             [](bool) { return new QLabel(QStringLiteral("content")); }, {}, {}, {}, {},
                             [&] { return tellsPlace; }};
    PopoverHost host(*f.engine.engine, *f.engine.defaults, std::move(hooks));
    host.showOnboardingWhenMenuBarIsReady(25);
    EXPECT_TRUE(spinUntil([&] { return host.isShown(); }));
    EXPECT_EQ(f.readyChecks, 3);
}

TEST(PopoverWindow, ClosesWhenOrlicatLosesTheFocusNotForItsOwnDialog)
{
    PopoverWindow popover;
    popover.setContent(makePillarRows());
    popover.popUp(QRect(10, 0, 20, 20));
    ASSERT_TRUE(popover.isVisible());

    QDialog dialog;
    dialog.show();
    Q_EMIT qGuiApp->focusWindowChanged(dialog.windowHandle());
    EXPECT_TRUE(popover.isVisible());

    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_FALSE(popover.isVisible());

    // Not transient: stays open.
    popover.setTransient(false);
    popover.popUp(QRect());
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_TRUE(popover.isVisible());
}

TEST(PopoverWindow, PillarRowsListTheSevenPillars)
{
    std::unique_ptr<QWidget> rows(makePillarRows());
    QStringList texts;
    for (const QLabel *label : rows->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_EQ(texts, (QStringList{"Internet", "Processor", "Memory", "Disk", "Graphics", "Battery", "Thermal state"}));
}

// Content that fills in after the popover opened (the Advanced blocks) grows
// it away from the tray: above a bottom panel its bottom edge stays on the
// item, below a top panel its top does, and it stays on the screen.
TEST(PopoverWindow, GrowingContentIsPlacedAgainOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QRect anchor;
    };
    const Case cases[] = {
        {"top panel", QRect(available.center().x(), available.top(), 24, 24)},
        {"bottom panel", QRect(available.center().x(), available.bottom() - 23, 24, 24)},
    };
    for (const Case &c : cases) {
        PopoverWindow popover;
        auto *content = new QWidget;
        content->setFixedSize(300, 120);
        popover.setContent(content);
        popover.popUp(c.anchor);
        ASSERT_TRUE(popover.isVisible()) << c.name;

        const int grown = available.height() / 2;
        content->setFixedSize(300, grown);
        ASSERT_TRUE(spinUntil([&] { return popover.height() == grown; }, 2000)) << c.name;
        spin(50);
        const QRect placed = popover.geometry();
        EXPECT_TRUE(available.contains(placed)) << c.name << ": " << placed.y() << "+" << placed.height();
        if (c.anchor.top() == available.top())
            EXPECT_EQ(placed.top(), c.anchor.bottom() + 1) << c.name;
        else
            EXPECT_EQ(placed.bottom(), c.anchor.top() - 1) << c.name;
        EXPECT_EQ(placed.center().x(), c.anchor.center().x()) << c.name;
    }
}

// The popover's size is fixed at its content's, and follows it: tiling
// compositors float a window that cannot be resized instead of tiling it. It
// carries a title of its own.
TEST(PopoverWindow, ItsSizeIsFixedAtItsContentsAndItHasItsOwnTitle)
{
    PopoverWindow popover;
    auto *content = new QWidget;
    content->setFixedSize(300, 120);
    popover.setContent(content);
    popover.popUp(QRect(100, 0, 24, 24));
    ASSERT_TRUE(popover.windowHandle());
    EXPECT_EQ(popover.windowHandle()->minimumSize(), QSize(300, 120));
    EXPECT_EQ(popover.windowHandle()->maximumSize(), QSize(300, 120));
    EXPECT_EQ(popover.windowTitle(), QStringLiteral("Orlicat status"));

    content->setFixedSize(300, 200);
    ASSERT_TRUE(spinUntil([&] { return popover.height() == 200; }, 2000));
    EXPECT_EQ(popover.windowHandle()->minimumSize(), QSize(300, 200));
    EXPECT_EQ(popover.windowHandle()->maximumSize(), QSize(300, 200));
}

// The window manager may still be handing the focus over when the popover
// has just opened (a first mapping after a click on the icon): a focus loss
// before any of Orlicat's windows had the focus since the opening leaves it
// open; once it had the focus, losing it closes the popover as before.
TEST(PopoverWindow, AFocusLossBeforeItHadTheFocusLeavesItOpen)
{
    PopoverWindow popover;
    popover.setContent(makePillarRows());
    popover.popUp(QRect(10, 0, 20, 20));
    ASSERT_TRUE(popover.isVisible());
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_TRUE(popover.isVisible()) << "closed by a focus loss that came before its focus";

    Q_EMIT qGuiApp->focusWindowChanged(popover.windowHandle());
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_FALSE(popover.isVisible());

    // Each opening waits for its own focus again.
    popover.popUp(QRect(10, 0, 20, 20));
    Q_EMIT qGuiApp->focusWindowChanged(nullptr);
    EXPECT_TRUE(popover.isVisible());
}

// The first-run guide opens by itself once the icon is in the tray, often
// just as the user clicks the icon: that first click leaves it open, and
// only a later one closes it. A popover the user opened closes at once.
TEST(PopoverHost, TheFirstClickOnAGuideThatOpenedByItselfLeavesItOpen)
{
    HostFixture f;
    f.host.showOnboardingWhenMenuBarIsReady(0);
    ASSERT_TRUE(f.host.isShown());
    f.host.statusItemClicked(false);
    EXPECT_TRUE(f.host.isShown()) << "the first click closed the guide that opened by itself";
    f.host.statusItemClicked(false);
    EXPECT_FALSE(f.host.isShown());

    f.host.statusItemClicked(false);
    ASSERT_TRUE(f.host.isShown());
    f.host.statusItemClicked(false);
    EXPECT_FALSE(f.host.isShown());
}
