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
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QSplitter>

#include <gtest/gtest.h>

#include <unistd.h>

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

// Which desktop the advice is for, from what the session tells, and what
// each session is told: nothing a session cannot run (X11 trays on Wayland),
// nothing about a bar that is not there.
TEST(NoTrayAdvice, FitsTheSessionItIsShownIn)
{
    using NoTrayAdvice::Desktop;
    struct Case
    {
        const char *current;
        const char *sessionType;
        bool swaySocket;
        QStringList bars;
        Desktop desktop;
        QStringList says;
        QStringList never;
    };
    const QStringList x11Trays{QStringLiteral("trayer"), QStringLiteral("stalonetray")};
    const QString waybar = QStringLiteral("waybar");
    const QString swaybar = QStringLiteral("swaybar");
    const QString waybarModules = QStringLiteral("waybar's"); // "waybar" alone is part of "swaybar"
    const Case cases[] = {
        {"GNOME", "wayland", false, {}, Desktop::gnome, {QStringLiteral("AppIndicator")}, x11Trays},
        {"ubuntu:GNOME", "x11", false, {}, Desktop::gnome, {QStringLiteral("AppIndicator")}, x11Trays},
        {"KDE", "wayland", false, {}, Desktop::kde, {QStringLiteral("System Tray widget")}, x11Trays},
        {"XFCE", "x11", false, {}, Desktop::xfce, {QStringLiteral("Status Tray Plugin")}, x11Trays},
        {"sway", "wayland", false, {waybar}, Desktop::sway, {QStringLiteral("waybar"), QStringLiteral("\"tray\"")},
         x11Trays + QStringList{swaybar}},
        {"", "", true, {waybar, swaybar}, Desktop::sway, {QStringLiteral("waybar")}, x11Trays},
        {"sway", "wayland", true, {swaybar}, Desktop::sway, {QStringLiteral("tray_output none")},
         x11Trays + QStringList{waybarModules}},
        {"sway", "wayland", true, {}, Desktop::sway, {QStringLiteral("bar block"), QStringLiteral("applications menu")},
         x11Trays + QStringList{waybarModules}},
        {"", "wayland", false, {}, Desktop::other, {QStringLiteral("Wayland"), QStringLiteral("applications menu")},
         {QStringLiteral("stalonetray"), waybar, QStringLiteral("run a small tray")}},
        {"weston", "", false, {}, Desktop::other, {QStringLiteral("Wayland")}, {QStringLiteral("run a small tray")}},
        {"labwc:wlroots", "wayland", false, {waybar}, Desktop::other, {QStringLiteral("waybar")}, x11Trays},
        {"openbox", "x11", false, {}, Desktop::other, x11Trays + QStringList{QStringLiteral("applications menu")},
         {QStringLiteral("Wayland"), waybar}},
        {"", "", false, {}, Desktop::other, x11Trays, {QStringLiteral("Wayland")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.sessionType + " " + c.bars.join(QLatin1Char(',')).toStdString());
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(c.current));
        if (*c.sessionType)
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QString::fromLatin1(c.sessionType));
        // Weston says nothing of itself but its display.
        if (QLatin1String(c.current) == QLatin1String("weston"))
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
        if (c.swaySocket)
            environment.insert(QStringLiteral("SWAYSOCK"), QStringLiteral("/run/user/1000/sway-ipc.sock"));
        EXPECT_EQ(NoTrayAdvice::desktop(environment), c.desktop);
        const QString text = NoTrayAdvice::text({NoTrayAdvice::desktop(environment),
                                                 NoTrayAdvice::isWayland(environment), c.bars});
        for (const QString &word : c.says)
            EXPECT_TRUE(text.contains(word)) << qPrintable(word) << " missing from: " << qPrintable(text);
        for (const QString &word : c.never)
            EXPECT_FALSE(text.contains(word)) << qPrintable(word) << " in: " << qPrintable(text);
    }
}

// The bars are found by their processes' names.
TEST(NoTrayAdvice, FindsTheBarsThatRun)
{
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    const auto process = [&proc](const char *pid, const QByteArray &comm) {
        ASSERT_TRUE(QDir(proc.path()).mkpath(QLatin1String(pid)));
        QFile file(proc.filePath(QLatin1String(pid) + QStringLiteral("/comm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(comm);
    };
    process("1", "systemd\n");
    process("420", "waybar\n");
    process("421", "waybar\n");
    process("77", "swaybar\n");
    process("self", "waybar\n"); // not a process of its own
    ASSERT_TRUE(QDir(proc.path()).mkpath(QStringLiteral("99"))); // gone before its name is read
    EXPECT_EQ(NoTrayAdvice::runningBars(proc.path()), QStringList({QStringLiteral("swaybar"), QStringLiteral("waybar")}));
    EXPECT_TRUE(NoTrayAdvice::runningBars(proc.filePath(QStringLiteral("missing"))).isEmpty());

    // Only the user's own bars count: another user's session shows no icon of ours.
    const uid_t other = ::getuid() + 1;
    EXPECT_TRUE(NoTrayAdvice::runningBars(proc.path(), other).isEmpty());
    if (::getuid() != 0)
        return; // only root can hand a fixture's process to another user
    ASSERT_EQ(::chown(QFile::encodeName(proc.filePath(QStringLiteral("77"))).constData(), other, other), 0);
    EXPECT_EQ(NoTrayAdvice::runningBars(proc.path()), QStringList({QStringLiteral("waybar")}));
    EXPECT_EQ(NoTrayAdvice::runningBars(proc.path(), other), QStringList({QStringLiteral("swaybar")}));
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

// The guide the popover opens once a tray has come goes on at the page the
// window's guide had reached, not at the first.
TEST(NoTrayFlows, ThePopoversGuideGoesOnWhereTheWindowsLeftOff)
{
    Program program;
    program.delegate->defaults().setValue(SettingsKey::hasCompletedOnboarding, false);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }, 20000));
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->guide() && banner->guide()->isVisible(); }, 20000));
    auto *windowGuide = qobject_cast<OnboardingView *>(banner->guide());
    ASSERT_NE(windowGuide, nullptr);
    ASSERT_TRUE(click(windowGuide->advanceButton()));
    ASSERT_TRUE(click(windowGuide->advanceButton()));
    ASSERT_EQ(windowGuide->page(), 2);

    ASSERT_TRUE(program.openPopover());
    auto *popoverGuide = program.popoverContent()->findChild<OnboardingView *>();
    ASSERT_NE(popoverGuide, nullptr);
    EXPECT_EQ(popoverGuide->page(), 2);
    ASSERT_TRUE(click(popoverGuide->advanceButton()));
    EXPECT_EQ(popoverGuide->page(), 3);
}

// On a desktop with no tray at all the advice names a small tray to run, and
// the band takes the height its two lines need at the window's width.
TEST(NoTrayFlows, TheBannerFitsItsTextAtTheWindowsWidth)
{
    ScopedVariable desktop("XDG_CURRENT_DESKTOP", "openbox");
    ScopedVariable session("XDG_SESSION_TYPE", "x11");
    Program program;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return program.window() && program.window()->isVisible(); }));
    program.window()->resize(1112, 680);
    NoTrayBanner *banner = bannerOf(program);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->isVisible() && !banner->adviceText()->text().isEmpty(); }));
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
