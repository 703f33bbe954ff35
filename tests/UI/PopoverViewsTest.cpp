// The popover's view models and menus: shared status texts, the root's
// choice of screen, the Simple dashboard's rows and menu, the silence entries
// and banner, the updated label's schedule.

#include "ShellFixture.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Popover/SilenceMenu.h"
#include "UI/Popover/SimpleDashboard.h"
#include "UI/Popover/StatusTexts.h"

#include "Alerts/SilenceCenter.h"
#include "Core/Format.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Readings/BatteryExtras.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ThemeState.h"
#include "fakes/Alerts/EngineFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Joins the expected texts whose time part comes from Format::duration. The literals elsewhere
// carry the same separator, with a space on each side of the dot.
const QString dot = QStringLiteral(" · ");

// Sets just the pillar, level and summary. The other fields keep their defaults, so a test that
// needs advice on a row sets the action itself afterwards.
PillarStatus status(Pillar pillar, AlertLevel level, const QString &summary = QStringLiteral("Fine"))
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.summary = summary;
    return s;
}

// The baseline the model tests start from: connected, pinging every 5 s, with no VPN and no last
// event. A test takes a fresh copy and changes one or two fields, so a changed result can be put
// down to them. The fixed time keeps ages the same on each run.
SimpleDashboardInputs online()
{
    SimpleDashboardInputs in;
    in.connection = {true, QStringLiteral("Wi-Fi"), QStringLiteral("Home"), QStringLiteral("wlan0")};
    in.pingInterval = 5;
    in.now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // The order matters: the tests reach the rows by index, with Internet at 0, Memory at 2 and
    // Thermal state at 4. Memory and thermal are raised so that all three levels used here occur
    // once or more.
    in.statuses = {status(Pillar::network, AlertLevel::normal), status(Pillar::cpu, AlertLevel::normal),
                   status(Pillar::memory, AlertLevel::warning), status(Pillar::disk, AlertLevel::normal),
                   status(Pillar::thermal, AlertLevel::critical)};
    return in;
}

// An entry without text appears as its act number in brackets. Separators and the silence
// placeholder thus stay in the compared list, and a missing or misplaced one fails the test just
// as a wrong text would.
QStringList entryTexts(const QList<MoreMenuEntry> &entries)
{
    QStringList list;
    for (const MoreMenuEntry &entry : entries)
        list.append(entry.text.isEmpty() ? QStringLiteral("[%1]").arg(int(entry.act)) : entry.text);
    return list;
}

} // namespace

TEST(StatusTexts, BatteryPowerAndHealth)
{
    using StatusTexts::batteryPowerText;
    // Taken from the formatter rather than written out, so this test checks which parts are joined
    // and in what order, and a change to the duration format does not break it.
    const QString ninety = Format::duration(90);
    EXPECT_EQ(batteryPowerText(true, true, std::nullopt, 90), QStringLiteral("Charging") + dot + ninety);
    // Watts are rounded to one decimal, 45.26 to 45.3. With no minutes known the text ends there,
    // without a trailing separator.
    EXPECT_EQ(batteryPowerText(true, true, 45.26, std::nullopt), QStringLiteral("Charging · 45.3 W"));
    // Discharging power is negative; it is shown without its sign.
    EXPECT_EQ(batteryPowerText(false, false, -7.5, 30),
              QStringLiteral("Discharging · 7.5 W") + dot + Format::duration(30));
    // On power but not charging: no watts, but the time.
    EXPECT_EQ(batteryPowerText(false, true, 12.0, 20), QStringLiteral("On power") + dot + Format::duration(20));
    // With neither watts nor minutes the wording changes too: "On battery" instead of
    // "Discharging".
    EXPECT_EQ(batteryPowerText(false, false, std::nullopt, std::nullopt), QStringLiteral("On battery"));

    BatteryExtras extras;
    EXPECT_EQ(StatusTexts::batteryHealthText(extras), std::nullopt) << "none, not an empty text";
    // The parts are added one at a time to the same value: cycles alone must read without a
    // separator, then 91.4 is rounded to a whole percent and follows them.
    extras.cycleCount = 812;
    EXPECT_EQ(StatusTexts::batteryHealthText(extras), QStringLiteral("812 cycles"));
    extras.healthPercent = 91.4;
    EXPECT_EQ(StatusTexts::batteryHealthText(extras), QStringLiteral("812 cycles · Health 91%"));
}

TEST(StatusTexts, ConnectionLineInEveryCombination)
{
    // The first flag adds the interface and the second the network's name. When both are on, the
    // name comes before the interface, whatever the order of the flags.
    const ConnectionFacts wifi{true, QStringLiteral("Wi-Fi"), QStringLiteral("Home"), QStringLiteral("wlan0")};
    EXPECT_EQ(StatusTexts::connectionLabel(wifi, true, false), QStringLiteral("Wi-Fi · wlan0"));
    EXPECT_EQ(StatusTexts::connectionLabel(wifi, false, true), QStringLiteral("Wi-Fi · Home"));
    EXPECT_EQ(StatusTexts::connectionLabel(wifi, true, true), QStringLiteral("Wi-Fi · Home · wlan0"));
    EXPECT_EQ(StatusTexts::connectionLabel(wifi, false, false), QStringLiteral("Wi-Fi"));
    const ConnectionFacts noName{true, QStringLiteral("Ethernet"), std::nullopt, std::nullopt};
    EXPECT_EQ(StatusTexts::connectionLabel(noName, true, false), QStringLiteral("Ethernet")) << "no trailing separator";
    // A copy that still has its name and interface. Being offline must win over them in all four
    // combinations of the flags, or a stale network name would stay on the line.
    ConnectionFacts offline = wifi;
    offline.isConnected = false;
    for (const bool detailed : {false, true})
        for (const bool name : {false, true})
            EXPECT_EQ(StatusTexts::connectionLabel(offline, detailed, name), QStringLiteral("No connection"));
}

TEST(StatusTexts, RouterNoteAndValue)
{
    // One probe is changed step by step, so each check also rests on what the earlier steps left
    // in it. Moving a step changes what the later ones prove.
    RouterProbe router;
    EXPECT_EQ(StatusTexts::routerValueText(router), QStringLiteral("\u2014")) << "never probed";
    router.measuredAt = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // With a time of measurement but no latency, the value turns from a dash to "no reply". The
    // note has a higher bar: it needs three lost probes in this list.
    router.recentResults = {false, false};
    EXPECT_EQ(StatusTexts::routerValueText(router), QStringLiteral("no reply"));
    EXPECT_EQ(StatusTexts::routerNote(router), std::nullopt) << "two lost probes bring no note";
    router.recentResults.append(false);
    EXPECT_TRUE(StatusTexts::routerNote(router).has_value()) << "the third one does";
    // The number of decimals is chosen before rounding: 9.96 is below ten and keeps one decimal,
    // which gives "10.0", while exactly 10.0 has none.
    router.latencyMs = 9.96;
    EXPECT_EQ(StatusTexts::routerValueText(router), QStringLiteral("10.0 ms"));
    router.latencyMs = 10.0;
    EXPECT_EQ(StatusTexts::routerValueText(router), QStringLiteral("10 ms"));
    // The latency of 10.0 and the three lost probes are still set here, so the blocked state has
    // to take precedence in the value, and the note has to name the kernel setting that governs
    // unprivileged pings.
    router.isBlocked = true;
    EXPECT_EQ(StatusTexts::routerValueText(router), QStringLiteral("not allowed")) << "even with an old latency";
    EXPECT_TRUE(StatusTexts::routerNote(router)->contains(QStringLiteral("net.ipv4.ping_group_range")));
}

TEST(StatusTexts, UpdatedLabelAndItsSchedule)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_EQ(StatusTexts::updatedLabel(std::nullopt, now), QStringLiteral("Starting\u2026"));
    // The age is cut to whole seconds, not rounded: 4.9 s reads as 4.
    EXPECT_EQ(StatusTexts::updatedLabel(now.addMSecs(-4900), now), QStringLiteral("Updated 4 s ago"));
    // A sample 30 s in the future would give an age of -30; it is held at 0.
    EXPECT_EQ(StatusTexts::updatedLabel(now.addSecs(30), now), QStringLiteral("Updated 0 s ago")) << "clock set back";

    // Without a sample the label has no age to count, so there is nothing to schedule.
    EXPECT_TRUE(UpdatedLabel::ticks(std::nullopt).isEmpty());
    const QList<QDateTime> ticks = UpdatedLabel::ticks(now);
    // The ticks span 299 s, from 1.5 s to 300.5 s, with only 57 of them, so they cannot be one
    // second apart throughout: the label is redrawn less often than once a second for part of that
    // time.
    ASSERT_EQ(ticks.size(), 57);
    EXPECT_EQ(ticks.first(), now.addMSecs(1500));
    EXPECT_EQ(ticks.last(), now.addMSecs(300'500));
    // 45 s after the sample, the next redraw is at 50.5 s and reads 50.
    const auto next
        = std::find_if(ticks.cbegin(), ticks.cend(), [&](const QDateTime& t) { return t > now.addSecs(45); });
    // Stops the test before the iterator is dereferenced; an empty search would leave it at the
    // end of the list.
    ASSERT_NE(next, ticks.cend());
    // The half second keeps the redraw clear of the change of second. As ages are cut down, 50.5 s
    // reads 50, and a timer firing slightly early would still read 50 and not 49.
    EXPECT_EQ(*next, now.addMSecs(50'500));
    EXPECT_EQ(StatusTexts::updatedLabel(now, *next), QStringLiteral("Updated 50 s ago"));
}

TEST(PopoverRoot, ChoosesTheScreenByPrecedence)
{
    using S = PopoverRoot::Screen;
    PopoverRoot::Screens all;
    // The factories return no widget because the cases compare only the chosen value. What counts
    // is that they are set: the last check passes an empty set of screens and gets the Simple
    // dashboard despite inputs that ask for the others.
    all.onboarding = [](std::function<void()>) { return nullptr; };
    all.preferences = [](std::function<void()>) { return nullptr; };
    all.advanced = [](const PopoverSources &, const PopoverActions &) { return nullptr; };
    struct Case
    {
        const char *name;
        bool onboarded, preferences;
        UIMode mode;
        bool forces;
        S expected;
    };
    // The first two rows also switch on the screens that come later in the order. In the first,
    // onboarding is not done, the settings are asked for and the dashboard is forced, so testing
    // those conditions in another order would give a different screen.
    const QList<Case> cases{
        {"onboarding before the settings and a forced dashboard", false, true, UIMode::advanced, true, S::onboarding},
        {"settings before the dashboards", true, true, UIMode::advanced, true, S::preferences},
        {"advanced by the mode", true, false, UIMode::advanced, false, S::advanced},
        {"advanced when forced in simple mode", true, false, UIMode::simple, true, S::advanced},
        {"simple", true, false, UIMode::simple, false, S::simple},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopoverRoot::choose(c.onboarded, c.preferences, c.mode, c.forces, all), c.expected) << c.name;
    // Screens not supplied yet are skipped: the Simple dashboard stands in.
    EXPECT_EQ(PopoverRoot::choose(false, true, UIMode::advanced, true, {}), S::simple);
}

TEST(PopoverRoot, ShowDetailsPersistsAndForcingDoesNot)
{
    EngineFixture f;
    PopoverSources sources;
    sources.defaults = f.defaults.get();
    sources.clock = &f.clock;
    PopoverRoot::Screens screens;
    int advancedMade = 0;
    screens.advanced = [&](const PopoverSources &, const PopoverActions &) {
        ++advancedMade;
        return new QWidget;
    };
    // With onboarding done, the choice below is between the two dashboards alone.
    f.defaults->setValue(SettingsKey::hasCompletedOnboarding, true);
    {
        // Lives in its own scope so that it is gone before the next root is made from the same
        // settings. The stored mode may be absent as well as "simple"; both mean that forcing
        // wrote nothing lasting.
        PopoverRoot forced(sources, {}, screens, true);
        EXPECT_EQ(forced.screen(), PopoverRoot::Screen::advanced);
        EXPECT_EQ(f.defaults->stringValue(SettingsKey::uiMode).value_or(QStringLiteral("simple")),
                  QStringLiteral("simple"));
    }
    // Reads the settings the forced root has just used. Had forcing stored the mode, this root
    // would open on the Advanced dashboard.
    PopoverRoot root(sources, {}, screens, false);
    ASSERT_EQ(root.screen(), PopoverRoot::Screen::simple);
    root.showDetails();
    EXPECT_EQ(root.screen(), PopoverRoot::Screen::advanced);
    EXPECT_EQ(f.defaults->stringValue(SettingsKey::uiMode), QStringLiteral("advanced"));
    // A new root, not forced, made from the same settings: it can only know of the choice through
    // the stored mode.
    PopoverRoot later(sources, {}, screens, false);
    EXPECT_EQ(later.screen(), PopoverRoot::Screen::advanced) << "and on every later opening";
}

TEST(SimpleDashboardModel, RowsLevelsAndTools)
{
    // The palette is handed to the model, so the expected colours come from the same object and do
    // not depend on the current theme.
    const Palette palette = Palette::light();
    SimpleDashboardInputs in = online();
    SimpleDashboardModel m = SimpleDashboard::model(in, palette);
    // Stops here on a wrong count, as the loop below reads rows 0 to 4 by index.
    ASSERT_EQ(m.rows.size(), 5);
    struct Expect
    {
        Pillar pillar;
        QString title, level;
        QColor dot, label;
    };
    // The dot is coloured at each level, but the label only when something is wrong: a normal row
    // has a green dot and a secondary label, while Memory at warning has orange for both.
    const QList<Expect> expected{
        {Pillar::network, QStringLiteral("Internet"), QStringLiteral("Normal"), palette.green, palette.secondary},
        {Pillar::cpu, QStringLiteral("Processor"), QStringLiteral("Normal"), palette.green, palette.secondary},
        {Pillar::memory, QStringLiteral("Memory"), QStringLiteral("Attention"), palette.orange, palette.orange},
        {Pillar::disk, QStringLiteral("Disk"), QStringLiteral("Normal"), palette.green, palette.secondary},
        {Pillar::thermal, QStringLiteral("Thermal state"), QStringLiteral("Critical"), palette.red, palette.red},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const PillarRowModel &row = m.rows.at(i);
        EXPECT_EQ(row.pillar, expected.at(i).pillar);
        EXPECT_EQ(row.title, expected.at(i).title);
        EXPECT_EQ(row.levelText, expected.at(i).level);
        EXPECT_EQ(row.dotColor, expected.at(i).dot) << row.title.toStdString();
        EXPECT_EQ(row.levelColor, expected.at(i).label) << row.title.toStdString();
        EXPECT_EQ(row.dividerBelow, i < 4) << "four inset dividers, none under the last row";
        EXPECT_TRUE(row.showsTrend);
        EXPECT_FALSE(row.latencyButton);
    }
    EXPECT_FALSE(m.vpnText.has_value());
    // With no event recorded the row still exists, but it is titled as history and leads to the
    // summary. Once there is an event it leads to the events instead.
    EXPECT_EQ(m.lastProblem.title, QStringLiteral("History"));
    EXPECT_EQ(m.lastProblem.line, QStringLiteral("No problems recorded"));
    EXPECT_EQ(m.lastProblem.target.kind, WindowSection::Kind::summary);

    // Pings on demand while online: "Test now" under the Internet row only.
    in.pingInterval = 0;
    m = SimpleDashboard::model(in, palette);
    EXPECT_TRUE(m.rows.at(0).latencyButton);
    EXPECT_FALSE(m.rows.at(1).latencyButton);
    // The interval is still 0 from the step above, so the lost connection is the only reason for
    // the button to go.
    in.connection.isConnected = false;
    EXPECT_FALSE(SimpleDashboard::model(in, palette).rows.at(0).latencyButton) << "offline: gone";

    in = online();
    // The running test marks the Internet row alone. The trends are switched off in the same pass,
    // checked on the Memory row, which the speed test does not touch.
    in.speedTestRunning = true;
    in.showsTrends = false;
    m = SimpleDashboard::model(in, palette);
    EXPECT_TRUE(m.rows.at(0).speedTestRow);
    EXPECT_FALSE(m.rows.at(1).speedTestRow);
    EXPECT_FALSE(m.rows.at(2).showsTrend);
}

TEST(SimpleDashboardModel, VPNAndLastProblemRows)
{
    const Palette palette = Palette::light();
    SimpleDashboardInputs in = online();
    // An interface without a known name gives the general sentence. Names replace it once present,
    // joined by commas in the order given, and the interface name itself is not shown.
    in.vpns = {QStringLiteral("wg0")};
    EXPECT_EQ(SimpleDashboard::model(in, palette).vpnText, QStringLiteral("A VPN is active."));
    in.vpnNames = {QStringLiteral("Work"), QStringLiteral("Home")};
    EXPECT_EQ(SimpleDashboard::model(in, palette).vpnText, QStringLiteral("Connected through Work, Home."));
    in.connection.isConnected = false;
    EXPECT_FALSE(SimpleDashboard::model(in, palette).vpnText.has_value()) << "offline hides the VPN row";

    ProblemEvent event;
    event.title = QStringLiteral("Memory is under pressure");
    // Two minutes before the fixed time. The expected text below comes from the event itself with
    // that same time, so this checks that the model passes the right time on, not how the age is
    // worded.
    event.startedAt = in.now.addSecs(-120);
    in.lastEvent = event;
    const LastProblemModel last = SimpleDashboard::model(in, palette).lastProblem;
    EXPECT_EQ(last.title, QStringLiteral("Last problem"));
    EXPECT_EQ(last.line, event.title);
    EXPECT_EQ(last.when, event.whenText(in.now));
    EXPECT_EQ(last.target.kind, WindowSection::Kind::events);
}

TEST(SimpleDashboardModel, MoreMenuEntriesAndTheirStates)
{
    EngineFixture f;
    const QList<AlertProfile> profiles = ProfileStore::profiles(*f.defaults);
    ASSERT_FALSE(profiles.isEmpty());
    SimpleDashboardInputs in = online();
    QList<MoreMenuEntry> entries = SimpleDashboard::menuEntries(in, profiles, profiles.first().id);
    // Eight fixed entries come before the profiles. The index checks below rely on that: 4 is the
    // speed test, 8 the first profile and 9 the second.
    QStringList expected{QStringLiteral("Open Window"), QStringLiteral("This Computer"), QStringLiteral("Devices"),
                         QStringLiteral("Disk Space\u2026"), QStringLiteral("Test Internet Speed\u2026"),
                         QStringLiteral("Events"), QStringLiteral("Weekly Summary"), QStringLiteral("Settings\u2026")};
    for (const AlertProfile &profile : profiles)
        expected.append(profile.name);
    using Act = MoreMenuEntry::Act;
    // These have no text, so they are expected by act. Silence is a single placeholder here,
    // whatever silence is active; the real entries appear when the menu is filled.
    expected += {QStringLiteral("[%1]").arg(int(Act::separator)), QStringLiteral("[%1]").arg(int(Act::silence)),
                 QStringLiteral("[%1]").arg(int(Act::separator)), QStringLiteral("Quit Orlicat")};
    EXPECT_EQ(entryTexts(entries), expected) << "no updater, no Advanced dashboard: straight from Settings to the profiles";
    EXPECT_TRUE(entries.at(4).enabled);
    EXPECT_TRUE(entries.at(8).checked);
    EXPECT_FALSE(entries.at(9).checked);

    // The two optional entries go in after Settings and push the profiles down: index 8, the first
    // profile above, is now the update check.
    in.hasDetails = true;
    in.canCheckForUpdates = true;
    entries = SimpleDashboard::menuEntries(in, profiles, profiles.first().id);
    EXPECT_EQ(entries.at(8).text, QStringLiteral("Check for Updates\u2026"));
    EXPECT_EQ(entries.at(9).text, QStringLiteral("Show Details"));

    in = online();
    // Starts from fresh inputs, as does the offline case below, so that each reason is shown to
    // disable the speed test by itself.
    in.speedTestRunning = true;
    EXPECT_FALSE(SimpleDashboard::menuEntries(in, profiles, {}).at(4).enabled) << "a test runs";
    in = online();
    in.connection.isConnected = false;
    EXPECT_FALSE(SimpleDashboard::menuEntries(in, profiles, {}).at(4).enabled) << "offline";
}

TEST(SilenceMenu, EntriesAndBannerForEverySilence)
{
    using Act = SilenceEntry::Act;
    const QDateTime until = QDateTime::fromSecsSinceEpoch(1'800'003'600, Qt::UTC);
    const Silence snooze{Silence::Kind::snooze, until};
    const Silence quiet{Silence::Kind::quietHours, until};
    const Silence focus = Silence::focus();

    // The second argument lets the list offer the settings, as the quiet-hours checks show. Here
    // it is on, yet with nothing silenced the mute is still the only entry.
    const QList<SilenceEntry> none = SilenceMenu::entries(std::nullopt, true);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().text, QStringLiteral("Mute Notifications for 1 Hour"));
    EXPECT_EQ(none.first().act, Act::mute);
    EXPECT_FALSE(SilenceBanner::model(std::nullopt).has_value());

    // The first entry only states the silence and is disabled. The way back is offered even
    // without the settings, since ending a mute does not need them.
    const QList<SilenceEntry> muted = SilenceMenu::entries(snooze, false);
    ASSERT_EQ(muted.size(), 2);
    EXPECT_EQ(muted.at(0).text, SilenceCenter::label(snooze));
    EXPECT_FALSE(muted.at(0).enabled);
    EXPECT_EQ(muted.at(1).text, QStringLiteral("Turn Notifications Back On"));
    EXPECT_EQ(SilenceBanner::model(snooze)->actionText, QStringLiteral("Turn back on"));

    EXPECT_EQ(SilenceMenu::entries(quiet, false).size(), 1) << "the tray menu: the label alone";
    ASSERT_EQ(SilenceMenu::entries(quiet, true).size(), 2);
    EXPECT_EQ(SilenceMenu::entries(quiet, true).at(1).act, Act::openPreferences);
    EXPECT_EQ(SilenceBanner::model(quiet)->actionText, QStringLiteral("Settings\u2026"));

    // Even with the settings allowed, a focus silence gets its label and no action, in the menu
    // and in the banner alike.
    EXPECT_EQ(SilenceMenu::entries(focus, true).size(), 1);
    EXPECT_FALSE(SilenceBanner::model(focus)->actionText.has_value());
}

TEST(SilenceMenu, MutesForAnHourAndRebuildsInPlace)
{
    EngineFixture f;
    SilenceCenter center(*f.defaults, f.clock.now());
    // Holds plain pointers to the settings, the centre and the clock, so these must outlive the
    // controls and whatever uses them. Declaring them first ensures it, as locals are destroyed in
    // reverse order.
    const SilenceControls controls{f.defaults.get(), &center, &f.clock};

    QMenu menu;
    menu.addAction(QStringLiteral("Open Window"));
    menu.addSeparator();
    // Adding actions to a menu does not make it their owner, which is why the menu is also passed
    // to the call that creates them. The single entry lands at index 2, between the two
    // separators.
    menu.addActions(SilenceMenu::items(controls, &menu));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Quit Orlicat"));
    ASSERT_EQ(menu.actions().size(), 5);

    menu.actions().at(2)->trigger(); // mute
    ASSERT_TRUE(center.active().has_value());
    EXPECT_EQ(center.active()->kind, Silence::Kind::snooze);
    // The end is stored as seconds since the epoch, one hour after the fixture's clock. Using that
    // clock and not the system's is what allows an exact comparison.
    EXPECT_EQ(f.defaults->doubleValue(SettingsKey::notificationsSnoozedUntil),
              double(f.clock.now().toSecsSinceEpoch() + 3600));

    // The first pass has to replace one entry with two, taking the menu from five actions to six.
    // The second has to find both and replace them again, without leaving copies or moving them
    // out from between the separators.
    for (int opening = 0; opening < 2; ++opening) {
        SilenceMenu::refresh(&menu, controls);
        QStringList shown;
        for (const QAction *action : menu.actions())
            shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("Open Window"), QStringLiteral("-"),
                               SilenceCenter::label(*center.active()), QStringLiteral("Turn Notifications Back On"),
                               QStringLiteral("-"), QStringLiteral("Quit Orlicat")}))
            << "opening " << opening;
    }
    // Index 3 is the second silence entry after the refresh. Turning notifications back on removes
    // the stored time altogether instead of writing a zero.
    menu.actions().at(3)->trigger(); // turn back on
    EXPECT_FALSE(center.active().has_value());
    EXPECT_FALSE(f.defaults->persistentValue(SettingsKey::notificationsSnoozedUntil).isValid());

    QMenu plain;
    plain.addAction(QStringLiteral("Only this"));
    SilenceMenu::refresh(&plain, controls);
    EXPECT_EQ(plain.actions().size(), 1) << "a menu without silence entries is left alone";
}

TEST(SilenceBanner, FollowsTheCentre)
{
    EngineFixture f;
    SilenceCenter center(*f.defaults, f.clock.now());
    const SilenceControls controls{f.defaults.get(), &center, &f.clock};
    int preferences = 0;
    SilenceBanner banner(controls, [&] { ++preferences; });
    // Called after each change so that the banner can be read at once, without running the event
    // loop.
    banner.refreshNow();
    EXPECT_FALSE(banner.shown().has_value());
    // Mutes through the controls and not through the banner, which therefore has to pick up the
    // change from the centre.
    controls.mute();
    banner.refreshNow();
    ASSERT_TRUE(banner.shown().has_value());
    EXPECT_EQ(banner.shown()->label, SilenceCenter::label(*center.active()));
    // For a mute the button ends the silence itself. The label was compared with the centre's own
    // just before, so the button acts on the silence that is shown.
    banner.actionButton()->click();
    banner.refreshNow();
    EXPECT_FALSE(center.active().has_value());
    EXPECT_FALSE(banner.shown().has_value());
}

TEST(AdviceActionButton, TextsByActionAndStall)
{
    // The first number is the process id, the one a stall is matched against. A stall of 99 leaves
    // the text alone; 4242 turns a plain quit into a forced one, and the name is then dropped.
    const ProcessRef firefox{4242, 7, QStringLiteral("Firefox"), QStringLiteral("firefox")};
    EXPECT_EQ(AdviceActionButton::text(AdviceAction::quit(firefox), std::nullopt),
              QStringLiteral("Quit Firefox\u2026"));
    EXPECT_EQ(AdviceActionButton::text(AdviceAction::quit(firefox), 99), QStringLiteral("Quit Firefox\u2026"))
        << "a stall of another pid";
    EXPECT_EQ(AdviceActionButton::text(AdviceAction::quit(firefox), 4242), QStringLiteral("Force quit\u2026"));
    EXPECT_EQ(AdviceActionButton::text(AdviceAction::forceQuit(firefox), std::nullopt),
              QStringLiteral("Force quit\u2026"));
    EXPECT_EQ(AdviceActionButton::text(AdviceAction::muteUSBDrive(QStringLiteral("1:2")), std::nullopt),
              QStringLiteral("Don't show again for this drive"));
}

TEST(AdviceActionButton, MutingADriveTwiceStoresItOnce)
{
    EngineFixture f;
    f.defaults->setValue(SettingsKey::mutedUSBDrives, 42); // malformed: counts as empty
    // The first call replaces the malformed number with a list of one drive. The second finds the
    // drive already in it and adds nothing.
    ProcessActions::muteUSBDrive(QStringLiteral("1234:5678"), *f.defaults);
    ProcessActions::muteUSBDrive(QStringLiteral("1234:5678"), *f.defaults);
    EXPECT_EQ(f.defaults->stringListValue(SettingsKey::mutedUSBDrives), QStringList{QStringLiteral("1234:5678")});
}


TEST(PopoverShell, TheTrayOpensTheDashboardAndItsMenusMute)
{
    ShellTest::Shell shell;
    shell.popover().showPopover();
    ASSERT_TRUE(shell.popover().isShown());
    // The content exists only while the popover is open, so the dashboard found in it may be used
    // below because the test never closes the popover.
    QWidget *content = shell.popover().window().content();
    ASSERT_NE(content, nullptr);
    auto *dashboard = content->findChild<SimpleDashboard *>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(shell.popover().window().width(), SimpleDashboard::popoverWidth);

    // The context menu offers the mute between its separators and rebuilds it on every opening.
    ContextMenu &menu = shell.menu();
    // Each rebuild has to clear the entries of the one before. The tag identifies them whatever
    // their text, and with nothing silenced exactly one is expected.
    for (int opening = 0; opening < 2; ++opening) {
        menu.rebuild();
        int tagged = 0;
        for (const QAction *action : menu.actions())
            tagged += action->data() == SilenceMenu::tag ? 1 : 0;
        EXPECT_EQ(tagged, 1) << "opening " << opening;
    }
    // Looked up only after the last rebuild, since a pointer taken earlier could refer to an
    // action that the rebuild removed.
    QAction *mute = nullptr;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("Mute Notifications for 1 Hour"))
            mute = action;
    ASSERT_NE(mute, nullptr);
    mute->trigger();
    // Read from the application's own centre, which shows that the tray menu and the dashboard's
    // banner work on the same silence.
    ASSERT_TRUE(shell.delegate->monitors().silence->active().has_value());
    EXPECT_EQ(shell.delegate->monitors().silence->active()->kind, Silence::Kind::snooze);
    dashboard->refreshNow();
    EXPECT_TRUE(dashboard->banner()->shown().has_value()) << "the banner follows at once";

    // The dashboard's own menu: the silence entries of this moment, then quit through the shell.
    QMenu more;
    // Fills a menu owned by the caller. Notifications were muted a moment ago from the other menu,
    // so the entry to turn them back on has to be there.
    dashboard->populateMenu(&more);
    QStringList entries;
    for (const QAction *action : more.actions())
        entries.append(action->text());
    EXPECT_TRUE(entries.contains(QStringLiteral("Turn Notifications Back On")));
    // One profile is active at a time: the profiles are radio items of one group.
    QActionGroup *profiles = nullptr;
    int profileCount = 0;
    for (const AlertProfile &profile : ProfileStore::profiles(shell.delegate->defaults())) {
        for (QAction *action : more.actions()) {
            if (action->text() != profile.name)
                continue;
            ++profileCount;
            ASSERT_TRUE(action->actionGroup()) << profile.name.toStdString();
            EXPECT_TRUE(action->actionGroup()->isExclusive());
            // The first profile found sets the group that the others are compared with.
            if (!profiles)
                profiles = action->actionGroup();
            EXPECT_EQ(action->actionGroup(), profiles);
        }
    }
    // Also guards the loop: if no action matched a profile's name, the checks inside it would
    // never run and the test would pass without proving anything.
    EXPECT_EQ(profileCount, 3);
    ASSERT_TRUE(profiles);
    EXPECT_TRUE(profiles->checkedAction());
    // Quit is the last entry. The shell counts the request instead of ending the process, so the
    // test can go on to check it.
    more.actions().last()->trigger();
    EXPECT_EQ(shell.quits, 1);
}

TEST(SimpleDashboardView, RowsFollowTheEnginesPillars)
{
    EngineFixture f;
    SilenceCenter center(*f.defaults, f.clock.now());
    PopoverSources sources;
    sources.engine = f.engine.get();
    sources.defaults = f.defaults.get();
    sources.clock = &f.clock;
    sources.silence = {f.defaults.get(), &center, &f.clock};
    sources.processActions = ProcessActions::Environment::system(nullptr);
    // Declared before the view, whose callback writes to it by reference.
    QList<WindowSection> opened;
    PopoverActions actions;
    actions.openSection = [&](const WindowSection &section) { opened.append(section); };
    SimpleDashboard view(sources, actions);

    PillarStatuses statuses;
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory})
        statuses.insert(pillar, status(pillar, AlertLevel::normal));
    // Publishing hands the engine the whole set of pillars. Those not in it get no row, as the
    // missing graphics row shows.
    f.engine->publish(statuses);
    view.refreshNow();
    EXPECT_NE(view.row(Pillar::memory), nullptr);
    EXPECT_EQ(view.row(Pillar::gpu), nullptr);
    QWidget *memoryRow = view.row(Pillar::memory);

    statuses.insert(Pillar::gpu, status(Pillar::gpu, AlertLevel::warning));
    // Changes an existing row in the same publication that adds a new one, so the Memory row must
    // take on its advice in place while the list around it grows.
    statuses[Pillar::memory].action = AdviceAction::quit({99999, 1, QStringLiteral("Firefox"), {}});
    f.engine->publish(statuses);
    view.refreshNow();
    ASSERT_NE(view.row(Pillar::gpu), nullptr);
    EXPECT_EQ(view.row(Pillar::memory), memoryRow) << "a row is kept, not rebuilt";
    ASSERT_EQ(view.shown().rows.size(), 4);
    EXPECT_EQ(view.shown().rows.at(3).pillar, Pillar::gpu);
    // Searched from the pointer taken before the second publication, so the button must have been
    // added to that same row.
    auto *button = memoryRow->findChild<AdviceActionButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->button()->text(), QStringLiteral("Quit Firefox\u2026"));

    // A click anywhere in the row opens the pillar's page.
    auto *rowButton = memoryRow->findChild<QAbstractButton *>(QStringLiteral("rowButton"));
    ASSERT_NE(rowButton, nullptr);
    rowButton->click();
    ASSERT_EQ(opened.size(), 1);
    // The section names the pillar as well as the kind of page; a kind alone would not tell the
    // window which page to open.
    EXPECT_EQ(opened.first(), (WindowSection{WindowSection::Kind::pillar, Pillar::memory, {}}));
}
