#include "Flows/ProgramFixture.h"

#include "App/Seams/NotificationSeam.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverHost.h"
#include "UI/Theme/ClampedText.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/NoTrayBanner.h"
#include "UI/Window/WindowShell.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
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
