#include "App/ProfileAutomationCenter.h"

#include "Alerts/ProfileAutomation.h"
#include "Core/CoalescedMainAction.h"
#include "Platform/Proc/AppLaunchWatcher.h"
#include "fakes/Network/DBusMock.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "Settings/AlertProfile.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// Keeps the scheduled runs until the test runs them.
struct HeldRuns
{
    QList<CoalescedMainAction::Work> runs;
    CoalescedMainAction::Enqueue enqueue()
    {
        return [this](CoalescedMainAction::Work work) { runs.append(std::move(work)); };
    }
    void runAll()
    {
        while (!runs.isEmpty())
            runs.takeFirst()();
    }
};

RunningApplication app(const QString &desktopId)
{
    RunningApplication running;
    running.pid = 4242;
    running.startTime = 1;
    running.desktopId = desktopId;
    return running;
}

ProfileRule gameRule(bool enabled = true)
{
    return {QUuid{0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
            ProfileRule::AppRunning{QStringLiteral("org.example.Game"), QStringLiteral("Game")}, AlertProfile::gamingID,
            enabled};
}

} // namespace

// A burst of signals gives one run; a signal during a run gives exactly one more.
TEST(CoalescedMainAction, OneRunPerBurstAndOneMoreForALateSignal)
{
    HeldRuns held;
    int runs = 0;
    CoalescedMainAction *self = nullptr;
    CoalescedMainAction action(held.enqueue(), [&] {
        if (++runs == 1) {
            self->signal();
            self->signal();
        }
    });
    self = &action;
    for (int i = 0; i < 10; ++i)
        action.signal();
    ASSERT_EQ(held.runs.size(), 1);
    held.runAll();
    EXPECT_EQ(runs, 2);
    action.signal();
    EXPECT_EQ(held.runs.size(), 1);
}

// Launching the game switches to Gaming once the hotspot state is known;
// quitting it brings Default back; each burst of changes looks once.
TEST(ProfileAutomationCenter, FollowsTheRunningApplicationsOncePerBurst)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    SettingsDefault::registerDefaults(defaults);
    ProfileStore::migrateIfNeeded(defaults);
    const QUuid rule{0x1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ProfileAutomationStore::setRules(
        {{rule, ProfileRule::AppRunning{QStringLiteral("org.example.Game"), QStringLiteral("Game")},
          AlertProfile::gamingID, true}},
        defaults);

    auto registry = std::make_shared<FakeAppRegistry>();
    ProfileAutomationCenter centre(defaults, registry);
    HeldRuns held;
    centre.setEnqueue(held.enqueue());
    centre.start();
    ASSERT_TRUE(spinUntil([&] { return !centre.isReading(); }));
    EXPECT_EQ(registry->scans, 1);

    // No metered report yet: the list follows, nothing is switched.
    registry->snapshot.applications = {app(QStringLiteral("org.example.Game")), app(QString())};
    for (int i = 0; i < 10; ++i)
        centre.applicationsChanged();
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return !centre.isReading(); }));
    EXPECT_EQ(registry->scans, 2);
    EXPECT_EQ(centre.runningApps(), QSet<QString>{QStringLiteral("org.example.Game")});
    EXPECT_EQ(ProfileStore::activeID(defaults), AlertProfile::defaultID);

    // The first report applies the rule.
    centre.setHotspotActive(false);
    EXPECT_EQ(centre.evaluate(centre.runningApps(), false), QStringLiteral("00000000-0000-0000-0000-000000000003"));
    EXPECT_EQ(ProfileStore::activeID(defaults), AlertProfile::gamingID);

    registry->snapshot.applications.clear();
    for (int i = 0; i < 10; ++i)
        centre.applicationsChanged();
    held.runAll();
    ASSERT_TRUE(spinUntil([&] { return !centre.isReading(); }));
    EXPECT_EQ(registry->scans, 3);
    EXPECT_EQ(ProfileStore::activeID(defaults), AlertProfile::defaultID);
}

// With the real scheduling, signals from another thread reach the main
// thread as one run.
TEST(ProfileAutomationCenter, SignalsFromAnotherThreadRunOnTheMainThread)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    auto registry = std::make_shared<FakeAppRegistry>();
    ProfileAutomationCenter centre(defaults, registry);
    centre.start();
    std::thread other([&] {
        for (int i = 0; i < 10; ++i)
            centre.applicationsChanged();
    });
    other.join();
    ASSERT_TRUE(spinUntil([&] { return registry->scans == 2 && !centre.isReading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(registry->scans, 2);
}

// A registry whose walk takes as long as the test wants, and tells on which thread it ran.
class SlowAppRegistry final : public AppRegistry
{
public:
    AppSnapshot runningApplications() override
    {
        onMainThread = onMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        ++scans;
        while (held)
            QThread::msleep(5);
        return {};
    }
    std::atomic<int> scans = 0;
    std::atomic<bool> held = false;
    std::atomic<bool> onMainThread = false;
};

// The walk of /proc runs off the event loop, one at a time: changes announced
// during a walk make one more, and the centre goes without waiting for it.
TEST(ProfileAutomationCenter, WalksTheProcessesOffTheEventLoopOneAtATime)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    auto registry = std::make_shared<SlowAppRegistry>();
    registry->held = true;
    auto centre = std::make_unique<ProfileAutomationCenter>(defaults, registry);
    QElapsedTimer timer;
    timer.start();
    centre->start();
    ASSERT_TRUE(spinUntil([&] { return registry->scans == 1; }));
    for (int i = 0; i < 5; ++i) {
        centre->applicationsChanged();
        QCoreApplication::processEvents();
    }
    EXPECT_LT(timer.elapsed(), 1000);
    registry->held = false;
    ASSERT_TRUE(spinUntil([&] { return registry->scans == 2 && !centre->isReading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(registry->scans, 2);
    EXPECT_FALSE(registry->onMainThread);

    registry->held = true;
    centre->applicationsChanged();
    ASSERT_TRUE(spinUntil([&] { return registry->scans == 3; }));
    timer.restart();
    centre.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    registry->held = false;
}

// Launches are heard only while a systemd user manager runs on the bus;
// until one does, and after it leaves, the applications are polled (a rule
// asks about them).
TEST(ProfileAutomationCenter, PollsWhileNoSystemdUserManagerRunsOnTheBus)
{
    Fakes::DBusMock bus;
    if (const QString problem = bus.start("org.example.Other", {"org.example.Other", "/", "org.example.Other"});
        !problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    ProfileAutomationStore::setRules({gameRule()}, defaults);
    auto registry = std::make_shared<FakeAppRegistry>();
    auto *watcher = new AppLaunchWatcher(bus.bus);
    ProfileAutomationCenter centre(defaults, registry, watcher);
    centre.start();
    // Whatever the bus answers about the manager has arrived by then.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(watcher->isWatching());
    EXPECT_TRUE(centre.isPolling());

    const QString manager = QStringLiteral("org.freedesktop.systemd1");
    ASSERT_TRUE(bus.bus.registerService(manager));
    ASSERT_TRUE(spinUntil([&] { return watcher->isWatching() && !centre.isPolling(); }));
    // What started before the manager came is looked at once.
    ASSERT_TRUE(spinUntil([&] { return registry->scans == 2 && !centre.isReading(); }));

    ASSERT_TRUE(bus.bus.unregisterService(manager));
    ASSERT_TRUE(spinUntil([&] { return !watcher->isWatching() && centre.isPolling(); }));
}

// Without the systemd user manager the applications are polled only while
// an enabled rule triggers on one: no rule, or only others, and nothing
// wakes the program to walk the processes. A rule that asks is decided on a
// fresh list at once, and polling follows the rules as they change.
TEST(ProfileAutomationCenter, PollsOnlyWhileARuleAsksAboutApplications)
{
    const ProfileRule hotspot{QUuid{0x2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, ProfileRule::HotspotActive{},
                              AlertProfile::gamingID, true};
    const struct
    {
        const char *name;
        QList<ProfileRule> rules;
        bool polls;
    } cases[] = {
        {"no rule", {}, false},
        {"a hotspot rule", {hotspot}, false},
        {"a disabled application rule", {gameRule(false)}, false},
        {"an application rule", {gameRule()}, true},
        {"both", {hotspot, gameRule()}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
        auto registry = std::make_shared<FakeAppRegistry>();
        ProfileAutomationCenter centre(defaults, registry);
        centre.start();
        ASSERT_TRUE(spinUntil([&] { return !centre.isReading(); }));
        EXPECT_FALSE(centre.isPolling());

        ProfileAutomationStore::setRules(c.rules, defaults);
        EXPECT_EQ(centre.isPolling(), c.polls);
        ASSERT_TRUE(spinUntil([&] { return registry->scans == (c.polls ? 2 : 1) && !centre.isReading(); }));

        ProfileAutomationStore::setRules({}, defaults);
        EXPECT_FALSE(centre.isPolling());
    }
}
