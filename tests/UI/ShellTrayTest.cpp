#include "ShellFixture.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Window/NoTrayBanner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using TestSupport::spinUntil;

namespace {

// What the tray host reports of a click on the item.
void activate(Shell &shell, QSystemTrayIcon::ActivationReason reason)
{
    Q_EMIT shell.item().embedded().trayIcon().activated(reason);
}

// A key press as the window system delivers it: shortcuts first. The keys
// are let go after, or Control would stay held for the clicks that follow.
void pressCtrlQ(QWidget *receiver)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    QApplication::sendEvent(receiver, &press);
    QTest::keyRelease(receiver, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyRelease(receiver, Qt::Key_Control);
}

// Where a tray lives and, once it has gone, zeros: whatever writes into a
// tray that has gone shows.
class TrayPlace
{
public:
    ShellTray *make() { return new (m_bytes.data()) ShellTray([] {}); }
    void leave(ShellTray *tray)
    {
        tray->~ShellTray();
        m_bytes.fill(std::byte{0});
    }
    bool untouched() const
    {
        return std::all_of(m_bytes.cbegin(), m_bytes.cend(), [](std::byte b) { return b == std::byte{0}; });
    }

private:
    alignas(ShellTray) std::array<std::byte, sizeof(ShellTray)> m_bytes{};
};

} // namespace

// Clicks enter where the tray host reports them: a click toggles the popover,
// a context click closes it and opens the menu, and the menu opening by any
// way closes it.
TEST(ShellTray, TrayClicksOpenThePopoverOrTheMenu)
{
    Shell shell;
    ASSERT_NE(shell.tray.statusItem(), nullptr);
    ASSERT_NE(shell.tray.popover(), nullptr);
    // Shown at once, though this desktop has no tray: it joins the first that comes.
    EXPECT_TRUE(shell.item().isVisible());
    EXPECT_FALSE(shell.popover().isShown());

    activate(shell, QSystemTrayIcon::Trigger);
    EXPECT_TRUE(shell.popover().isShown());
    // A quick second click reports only a double click.
    activate(shell, QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(shell.popover().isShown());
    activate(shell, QSystemTrayIcon::Trigger);
    EXPECT_TRUE(shell.popover().isShown());

    activate(shell, QSystemTrayIcon::Context);
    EXPECT_FALSE(shell.popover().isShown());
    EXPECT_TRUE(spinUntil([&] { return shell.menu().isVisible(); }, 5000));
    shell.menu().hide();

    // Afterwards a plain click opens the popover again.
    activate(shell, QSystemTrayIcon::Trigger);
    EXPECT_TRUE(shell.popover().isShown());
    EXPECT_FALSE(shell.menu().isVisible());
    // A host of StatusNotifierItems shows the menu itself.
    Q_EMIT shell.menu().aboutToShow();
    EXPECT_FALSE(shell.popover().isShown());
}

// "Quit Orlicat" shows Ctrl+Q: it quits from the popover and from the open menu.
TEST(ShellTray, CtrlQQuitsFromThePopoverAndTheOpenMenu)
{
    Shell shell;
    EXPECT_EQ(shell.menu().quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    activate(shell, QSystemTrayIcon::Trigger);
    PopoverWindow *window = &shell.popover().window();
    ASSERT_TRUE(spinUntil([&] { return QApplication::activeWindow() == window; }, 5000));
    pressCtrlQ(window);
    EXPECT_EQ(shell.quits, 1);

    activate(shell, QSystemTrayIcon::Context);
    ASSERT_TRUE(spinUntil([&] { return shell.menu().isVisible(); }, 5000));
    pressCtrlQ(&shell.menu());
    EXPECT_EQ(shell.quits, 2);
    EXPECT_FALSE(shell.menu().isVisible());

    // The menu rebuilt for showing keeps the one quit action the popover holds.
    Q_EMIT shell.menu().aboutToShow();
    EXPECT_EQ(shell.menu().actions().last(), shell.menu().quitAction());
    EXPECT_TRUE(window->actions().contains(shell.menu().quitAction()));
}

// The first-run guide goes on at its page when the popover closes and opens
// again (its content is made anew at each opening), and starts over only
// after it has ended.
TEST(ShellTray, TheGuideGoesOnAtItsPageAcrossClosings)
{
    Shell shell({}, true);
    auto openGuide = [&]() -> OnboardingView * {
        // A first launch may open the guide by itself.
        if (!shell.popover().isShown())
            activate(shell, QSystemTrayIcon::Trigger);
        PopoverWindow *window = &shell.popover().window();
        QApplication::setActiveWindow(window);
        if (!spinUntil([&] { return QApplication::activeWindow() == window && window->findChild<OnboardingView *>(); },
                       5000))
            return nullptr;
        return window->findChild<OnboardingView *>();
    };
    OnboardingView *guide = openGuide();
    ASSERT_NE(guide, nullptr);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(guide->page(), 3);

    const QPointer<OnboardingView> closed(guide);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !shell.popover().isShown() && closed.isNull(); }, 5000))
        << "the closed popover kept its content";
    guide = openGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->page(), 3) << "the guide started over";
    EXPECT_EQ(QApplication::focusWidget(), guide->advanceButton());
    EXPECT_FALSE(shell.delegate->defaults().boolValue(SettingsKey::hasCompletedOnboarding));
}

// The no-tray notice is the program's, a tray is not: the guide a window
// still shows when the tray goes is deleted later, and touches nothing of
// that tray then.
TEST(ShellTray, AGuideLeftInAWindowKeepsNothingOfAGoneTray)
{
    NoTrayBanner window(NoTrayNotice::shared());
    TrayPlace place;
    QPointer<QWidget> guide;
    {
        DelegateFixture fixture;
        ShellTray *tray = place.make();
        std::unique_ptr<Application> delegate = fixture.make([tray](Application::Platform &p) {
            p.makeStatusItem = [tray](Application &d) { return tray->makeStatusItem(trayContext(d)); };
            p.makePopover = [tray](Application &d) { return tray->makePopover(trayContext(d)); };
        });
        delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, false);
        tray->setLaunch(ShellTray::Launch::window);
        delegate->applicationDidFinishLaunching();
        tray->popover()->showTrayAdviceUnlessInTray(0);
        guide = window.guide();
        ASSERT_NE(guide, nullptr) << "no tray, first launch: the window runs the guide";
        // The program's order: the delegate goes, then the tray.
        delegate.reset();
        place.leave(tray);
    }
    EXPECT_FALSE(NoTrayNotice::shared().runsGuide());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guide.isNull());
    EXPECT_TRUE(place.untouched()) << "the guide wrote into the tray that had gone";
}
