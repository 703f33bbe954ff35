#include "App/AppDelegateTestFixture.h"
#include "Core/Translations.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsKey.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;

namespace {

class LoggingAutomation final : public AbstractProfileAutomation
{
public:
    explicit LoggingAutomation(CallLog &log) : m_log(log) {}
    QSet<QString> runningApps() const override { return {"org.example.Game"}; }
    std::optional<bool> hotspotActive() const override { return m_hotspot; }
    void setHotspotActive(bool active) override { m_hotspot = active; }
    void start() override { m_log.add("automation.start"); }
    std::optional<QString> evaluate(const QSet<QString> &apps, bool hotspot) override
    {
        m_log.add(QStringLiteral("evaluate:%1:%2").arg(apps.size()).arg(hotspot));
        return std::nullopt;
    }
    void announceProfiles() override {}

private:
    CallLog &m_log;
    std::optional<bool> m_hotspot;
};

class LoggingPopover final : public AbstractPopover
{
public:
    explicit LoggingPopover(CallLog &log) : m_log(log) {}
    bool isShown() const override { return shown; }
    void show() override { shown = true; }
    void close() override
    {
        shown = false;
        m_log.add("popover.close");
    }
    void setTransient(bool) override {}
    void show(std::optional<qint32>, Pillar) override { shown = true; }
    void showOnboardingWhenMenuBarIsReady(int) override { m_log.add("popover.onboarding"); }
    bool shown = false;

private:
    CallLog &m_log;
};

class LoggingWindow final : public AbstractMainWindow
{
public:
    explicit LoggingWindow(CallLog &log) : m_log(log) {}
    void installMainMenu() override { m_log.add("window.menu"); }
    void show(std::optional<WindowSection> section) override
    {
        m_log.add(section && section->kind == WindowSection::Kind::summary ? "window.summary" : "window.other");
    }

private:
    CallLog &m_log;
};

// Records each section the window was shown at.
class SectionWindow final : public AbstractMainWindow
{
public:
    void installMainMenu() override {}
    void show(std::optional<WindowSection> section) override { shown.append(section); }
    QList<std::optional<WindowSection>> shown;
};

// Keeps a value in the settings when told the program quits, as the real
// window keeps its frame.
class KeepingWindow final : public AbstractMainWindow
{
public:
    explicit KeepingWindow(UserDefaults &defaults) : m_defaults(defaults) {}
    void installMainMenu() override {}
    void show(std::optional<WindowSection>) override {}
    void willQuit() override { m_defaults.setValue(SettingsKey::cpuLimit, 61); }

private:
    UserDefaults &m_defaults;
};

} // namespace

// The first metered report of any kind stores the hotspot flag and runs the
// rules once; a later report that leaves the flag as it is runs nothing.
TEST(Application, MeteredChangesReachTheProfileRulesOnlyWhenTheHotspotFlagChanges)
{
    DelegateFixture f;
    auto delegate = f.make([&f](Application::Platform &p) {
        p.services.profileAutomation = std::make_unique<LoggingAutomation>(f.log);
    });
    delegate->applicationDidFinishLaunching();
    f.log.calls.clear();
    auto &network = *delegate->monitors().network;

    const struct
    {
        std::optional<MeteredKind> kind;
        QStringList calls;
    } steps[] = {
        {MeteredKind::lowData, {"evaluate:1:0"}},
        {std::nullopt, {}},
        {MeteredKind::hotspot, {"evaluate:1:1"}},
        {MeteredKind::hotspot, {}},
        {std::nullopt, {"evaluate:1:0"}},
    };
    for (const auto &step : steps) {
        f.log.calls.clear();
        network.onMeteredKind(step.kind);
        EXPECT_EQ(f.log.calls.join(' '), step.calls.join(' '));
    }
}

// The language of the run is the one stored in the delegate's own settings,
// read once at launch.
TEST(Application, TakesTheLanguageOfItsOwnSettingsAtLaunch)
{
    TestSupport::ScopedLanguage restore(QLocale(QLocale::English, QLocale::UnitedStates));
    DelegateFixture f;
    apply(AppLanguage::pt, f.defaults);
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(translationLanguage(), QStringLiteral("pt"));
    apply(AppLanguage::es, f.defaults);
    EXPECT_EQ(appLanguageAtLaunch(f.defaults), AppLanguage::pt);
}

// Opening the weekly digest closes an open popover before the window shows the summary.
TEST(Application, OpenedDigestClosesThePopoverBeforeShowingTheSummary)
{
    DelegateFixture f;
    LoggingPopover *popover = nullptr;
    auto delegate = f.make([&](Application::Platform &p) {
        p.makePopover = [&](Application &) {
            auto made = std::make_unique<LoggingPopover>(f.log);
            popover = made.get();
            return made;
        };
        p.makeMainWindow = [&f](Application &) { return std::make_unique<LoggingWindow>(f.log); };
    });
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(f.log.calls.contains("window.menu"));
    // A first launch: onboarding not completed yet.
    EXPECT_TRUE(f.log.calls.contains("popover.onboarding"));

    popover->shown = true;
    f.log.calls.clear();
    f.notifications->onOpenDigest();
    EXPECT_EQ(f.log.calls.join(' '), "popover.close window.summary");
}

// The end: the hot key is released first, the settings changed last are in
// their file, the widget gets a last snapshot marked closed, and a second
// call does nothing.
TEST(Application, TerminationRunsTheShutdownOnce)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    f.log.calls.clear();
    f.defaults.setValue(SettingsKey::cpuLimit, 77);

    delegate->applicationWillTerminate();
    delegate->applicationWillTerminate();
    EXPECT_EQ(f.log.calls.join(' '), "hotkey.release widget.close");
    EXPECT_EQ(delegate->settingsApplier().heartbeatStep(), nullptr);
    EXPECT_EQ(UserDefaults::readOnly(f.defaults.path())->persistentValue(SettingsKey::cpuLimit).toInt(), 77);
}

// What an open window keeps at the quit is in the settings' last save.
TEST(Application, AnOpenWindowsStateIsInTheLastSave)
{
    DelegateFixture f;
    auto delegate = f.make([&f](Application::Platform &p) {
        p.makeMainWindow = [&f](Application &) { return std::make_unique<KeepingWindow>(f.defaults); };
    });
    delegate->applicationDidFinishLaunching();
    delegate->applicationWillTerminate();
    EXPECT_EQ(UserDefaults::readOnly(f.defaults.path())->persistentValue(SettingsKey::cpuLimit).toInt(), 61);
}

// The widget is told about a mute only while it lasts, in the heartbeat's
// snapshots and in the last one at quit alike.
TEST(Application, AMuteThatEndedReachesNoWidgetSnapshot)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    const QDateTime end = f.clock.now().addSecs(60);
    f.notifications->snoozed = end;
    delegate->heartbeat().tick();
    EXPECT_EQ(f.widgets->lastMuteEnd, end);

    f.clock.advance(60);
    delegate->heartbeat().tick();
    EXPECT_EQ(f.widgets->lastMuteEnd, std::nullopt);
    f.widgets->lastMuteEnd = end;
    delegate->applicationWillTerminate();
    EXPECT_EQ(f.log.calls.last(), "widget.close");
    EXPECT_EQ(f.widgets->lastMuteEnd, std::nullopt);
}

// Links open the section of the first route among them; addresses that are no
// route are ignored, and an unknown pillar opens the overview.
TEST(Application, LinksOpenTheFirstRoutesSection)
{
    DelegateFixture f;
    SectionWindow *window = nullptr;
    auto delegate = f.make([&](Application::Platform &p) {
        p.makeMainWindow = [&](Application &) {
            auto made = std::make_unique<SectionWindow>();
            window = made.get();
            return made;
        };
    });
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(window, nullptr);

    using K = WindowSection::Kind;
    const struct
    {
        QStringList links;
        std::optional<WindowSection> opened;
    } cases[] = {
        {{}, std::nullopt},
        {{"https://example.org/", "orlicat:overview", "orlicat://nowhere"}, std::nullopt},
        {{"orlicat://overview"}, WindowSection{K::overview, {}, {}}},
        {{"https://example.org/", "orlicat://events", "orlicat://summary"}, WindowSection{K::events, {}, {}}},
        {{"orlicat://summary"}, WindowSection{K::summary, {}, {}}},
        {{"orlicat://pillar/disk"}, WindowSection{K::pillar, Pillar::disk, {}}},
        {{"orlicat://pillar/toaster"}, WindowSection{K::overview, {}, {}}},
    };
    for (const auto &c : cases) {
        window->shown.clear();
        delegate->openURLs(c.links);
        if (!c.opened) {
            EXPECT_TRUE(window->shown.isEmpty()) << c.links.join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(window->shown.size(), 1) << c.links.join(' ').toStdString();
        EXPECT_EQ(window->shown.first(), c.opened) << c.links.join(' ').toStdString();
    }
}

// Opening the program again closes the popover and shows the main window with
// no section; it never opens the popover.
TEST(Application, ReopenShowsTheMainWindowNeverThePopover)
{
    DelegateFixture f;
    LoggingPopover *popover = nullptr;
    SectionWindow *window = nullptr;
    auto delegate = f.make([&](Application::Platform &p) {
        p.makePopover = [&](Application &) {
            auto made = std::make_unique<LoggingPopover>(f.log);
            popover = made.get();
            return made;
        };
        p.makeMainWindow = [&](Application &) {
            auto made = std::make_unique<SectionWindow>();
            window = made.get();
            return made;
        };
    });
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(popover, nullptr);
    ASSERT_NE(window, nullptr);

    for (const bool shown : {true, false}) {
        popover->shown = shown;
        window->shown.clear();
        EXPECT_FALSE(delegate->applicationShouldHandleReopen());
        EXPECT_FALSE(popover->shown);
        EXPECT_EQ(window->shown, (QList<std::optional<WindowSection>>{std::nullopt}));
    }
}

// What the launch wires up: problems reach the event store, the outcome of an
// alert's notification is noted on its event while a recovery's is not, and
// posted notifications reach the script runner.
TEST(Application, LaunchWiresProblemsOutcomesAndPostedNotificationsThrough)
{
    class LoggingScripts final : public AbstractShortcutRunner
    {
    public:
        explicit LoggingScripts(CallLog &log) : m_log(log) {}
        void removeStaleInputs() override { m_log.add("scripts.clean"); }
        void notificationPosted(const PillarStatus &status, NotificationKind kind) override
        {
            m_log.add(QStringLiteral("script:%1:%2").arg(rawValue(status.pillar)).arg(int(kind)));
        }

    private:
        CallLog &m_log;
    };

    DelegateFixture f;
    auto delegate = f.make(
        [&f](Application::Platform &p) { p.services.shortcutRunner = std::make_unique<LoggingScripts>(f.log); });
    delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(f.log.calls.contains("scripts.clean"));

    // A processor problem that lasts: the engine's transitions reach the
    // notifications and its problem phases the event store.
    PillarStatus busy;
    busy.pillar = Pillar::cpu;
    busy.level = AlertLevel::critical;
    busy.title = QStringLiteral("Busy");
    busy.message = QStringLiteral("Busy for long");
    f.log.calls.clear();
    AlertEngine &engine = *delegate->monitors().alerts;
    for (int second = 0; second <= 600 && !f.log.calls.contains("notify:cpu"); second += 5) {
        f.clock.advance(5);
        engine.publish({{Pillar::cpu, busy}});
        engine.detectTransitions({{Pillar::cpu, busy}}, f.clock.now());
    }
    EXPECT_TRUE(f.log.calls.contains("notify:cpu"));
    EventStore &events = delegate->historyStore().events();
    const auto cpuDelivery = [&]() -> std::optional<EventDelivery> {
        for (const ProblemEvent &event : events.problems().ongoing()) {
            if (event.pillar == Pillar::cpu)
                return event.delivery;
        }
        return std::nullopt;
    };
    EXPECT_EQ(cpuDelivery(), EventDelivery::unknown);

    f.notifications->onOutcome(Pillar::cpu, NotificationKind::recovery, EventDelivery::snoozed);
    EXPECT_EQ(cpuDelivery(), EventDelivery::unknown);
    f.notifications->onOutcome(Pillar::cpu, NotificationKind::alert, EventDelivery::delivered);
    EXPECT_EQ(cpuDelivery(), EventDelivery::delivered);

    f.log.calls.clear();
    f.notifications->onPosted(busy, NotificationKind::alert);
    EXPECT_EQ(f.log.calls, QStringList{QStringLiteral("script:cpu:%1").arg(int(NotificationKind::alert))});
}

// Settings that cannot be saved and a data folder that cannot be written are
// each told once, however often they fail.
TEST(Application, FaultsOfItsOwnAreToldOnce)
{
    ShellTest::DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    const QString settings = f.dir.filePath(QStringLiteral("settings.json"));
    QFile::remove(settings);
    ASSERT_TRUE(QDir().mkpath(settings)); // a folder in its place: no save succeeds
    for (const double limit : {70.0, 71.0, 72.0}) {
        f.defaults.setValue(SettingsKey::cpuLimit, limit);
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(f.defaults.saver().sync());
    }
    EXPECT_EQ(f.log.count(QStringLiteral("notice:Settings can't be saved")), 1);

    for (int beat = 0; beat < 3; ++beat)
        f.widgets->onCannotWrite(QStringLiteral("Permission denied"));
    EXPECT_EQ(f.log.count(QStringLiteral("notice:Orlicat can't write to its data folder")), 1);
}
