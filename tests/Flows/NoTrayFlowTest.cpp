#include "Flows/ProgramFixture.h"

#include "App/Seams/NotificationSeam.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverHost.h"
#include "Kit/ClampedText.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/NoTrayBanner.h"
#include "UI/Window/WindowShell.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSplitter>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::Flows;

namespace {

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

NoTrayBanner *bannerOf(const Program &program)
{
    return program.shell() ? program.shell()->findChild<NoTrayBanner *>() : nullptr;
}

} // namespace

// Which desktop the advice is for, from what the session tells.
TEST(NoTrayAdvice, NamesWhatFitsTheDesktopFound)
{
    using NoTrayAdvice::Desktop;
    struct Case
    {
        const char *current;
        bool swaySocket;
        Desktop desktop;
        const char *words;
    };
    const Case cases[] = {
        {"GNOME", false, Desktop::gnome, "AppIndicator"},
        {"ubuntu:GNOME", false, Desktop::gnome, "AppIndicator"},
        {"KDE", false, Desktop::kde, "System Tray widget"},
        {"XFCE", false, Desktop::xfce, "Status Tray Plugin"},
        {"sway", false, Desktop::sway, "waybar"},
        {"", true, Desktop::sway, "waybar"},
        {"openbox", false, Desktop::other, "applications menu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(c.current));
        if (c.swaySocket)
            environment.insert(QStringLiteral("SWAYSOCK"), QStringLiteral("/run/user/1000/sway-ipc.sock"));
        EXPECT_EQ(NoTrayAdvice::desktop(environment), c.desktop);
        EXPECT_TRUE(NoTrayAdvice::text(c.desktop).contains(QLatin1String(c.words)));
    }
}

// A plain launch on a desktop with no tray (the offscreen platform has
// none) opens the window, as a person sees it, with the advice for the
// desktop in a banner at its top; dismissed, it goes. Another launch on the
// same desktop opens the window without it; a launch on another desktop
// brings it back.
TEST(NoTrayFlows, TheAdviceComesOnceAsABannerPerMachineState)
{
    ScopedVariable desktop("XDG_CURRENT_DESKTOP", "GNOME");
    Program program;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }))
        << "no window opened without a tray";
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->isVisible(); }));
    EXPECT_TRUE(banner->adviceText()->text().contains(QStringLiteral("AppIndicator")));
    EXPECT_EQ(banner->guide(), nullptr) << "the guide was already done";
    EXPECT_LT(banner->mapTo(program.window(), QPoint()).y(), program.shell()->splitter()->mapTo(program.window(), QPoint()).y())
        << "the banner is not at the top";
    ASSERT_TRUE(click(banner->dismissButton()));
    EXPECT_FALSE(banner->isVisible());

    // The next launch on the same desktop: the window, without the advice.
    program.window()->close();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !program.window(); }));
    program.popover().showTrayAdviceUnlessInTray(0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }));
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_FALSE(bannerOf(program)->isVisible());

    // Another desktop: advised again.
    ScopedVariable kde("XDG_CURRENT_DESKTOP", "KDE");
    program.popover().showTrayAdviceUnlessInTray(0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return bannerOf(program)->isVisible(); }));
    EXPECT_TRUE(bannerOf(program)->adviceText()->text().contains(QStringLiteral("System Tray widget")));
}

// On a first run with no tray, the guide runs in the window, under the
// advice, and no notification covers it; any way out completes it and folds
// it away, and notifications go out again.
TEST(NoTrayFlows, TheFirstRunGuideRunsInTheWindow)
{
    Program program;
    program.delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, false);
    program.popover().showOnboardingWhenMenuBarIsReady(0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }));
    EXPECT_FALSE(program.isPopoverShown());
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->guide() && banner->guide()->isVisible(); }))
        << "the guide did not run in the window";
    auto *guide = qobject_cast<OnboardingView *>(banner->guide());
    ASSERT_NE(guide, nullptr);
    const auto held = [&] {
        const auto &isHeld = program.delegate->notificationManager().isHeld;
        return isHeld && isHeld();
    };
    EXPECT_TRUE(held());
    ASSERT_TRUE(click(guide->advanceButton()));
    EXPECT_EQ(guide->page(), 1);
    click(guide->dismissButton()); // the guide folds away under the click
    EXPECT_TRUE(program.delegate->defaults().boolValue(SettingsKey::hasCompletedOnboarding));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !banner->guide() && !held(); }));
}

// The guide the window runs without a tray speaks of the window, not of an
// icon there is none of; once a tray has come, the guide the popover opens
// replaces it (one guide at a time), and finishing that one releases the
// alerts held meanwhile.
TEST(NoTrayFlows, OneGuideAtATimeAndItsEndReleasesTheAlerts)
{
    Program program;
    program.delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, false);
    // The launch's own look for a tray ends without one.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }, 20000));
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->guide() && banner->guide()->isVisible(); }, 20000));
    const QPointer<OnboardingView> windowGuide = qobject_cast<OnboardingView *>(banner->guide());
    ASSERT_TRUE(windowGuide);
    for (int page = 0; page < 5; ++page)
        ASSERT_TRUE(click(windowGuide->advanceButton()));
    ASSERT_EQ(windowGuide->page(), 5);
    EXPECT_EQ(windowGuide->titleText()->text(), QStringLiteral("In this window"));
    EXPECT_FALSE(windowGuide->bodyText()->text().contains(QStringLiteral("icon"))) << windowGuide->bodyText()->text().toStdString();
    const auto held = [&] {
        const auto &isHeld = program.delegate->notificationManager().isHeld;
        return isHeld && isHeld();
    };
    EXPECT_TRUE(held());

    // The icon, now in a tray, is clicked: the popover's guide is the only one.
    ASSERT_TRUE(program.openPopover());
    auto *popoverGuide = program.popoverContent()->findChild<OnboardingView *>();
    ASSERT_NE(popoverGuide, nullptr);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return (windowGuide.isNull() || !windowGuide->isVisible()) && !banner->guide(); }))
        << "the window's guide stayed beside the popover's";
    EXPECT_TRUE(held());
    click(popoverGuide->dismissButton());
    EXPECT_TRUE(program.delegate->defaults().boolValue(SettingsKey::hasCompletedOnboarding));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !held(); })) << "the alerts stayed held";
}

// On a desktop with no tray at all the advice names a small tray to run, and
// the band takes the height its two lines need at the window's width.
TEST(NoTrayFlows, TheBannerFitsItsTextAtTheWindowsWidth)
{
    ScopedVariable desktop("XDG_CURRENT_DESKTOP", "openbox");
    Program program;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }));
    program.window()->resize(1112, 680);
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->isVisible(); }));
    EXPECT_TRUE(banner->adviceText()->text().contains(QStringLiteral("trayer")));
    EXPECT_TRUE(banner->adviceText()->text().contains(QStringLiteral("stalonetray")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->width() == program.window()->width(); }));
    ASSERT_TRUE(TestSupport::drainEvents());
    WrappingLabel *text = banner->adviceText();
    EXPECT_GT(text->width(), 600);
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
    EXPECT_LE(text->lines().size(), 2);
    // Two lines of advice under the title, and the margins: no band of empty grey.
    const int fits = 10 + QFontMetrics(text->font()).lineSpacing() * 3 + 2 + 10 + 4;
    EXPECT_LE(banner->height(), fits + 8) << banner->height();
}
