#include "App/ProfileAutomationCenter.h"

#include "Alerts/ProfileAutomation.h"
#include "Core/CoalescedMainAction.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "Settings/AlertProfile.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

using namespace Orlicat;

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
    EXPECT_EQ(registry->scans, 1);

    // No metered report yet: the list follows, nothing is switched.
    registry->snapshot.applications = {app(QStringLiteral("org.example.Game")), app(QString())};
    for (int i = 0; i < 10; ++i)
        centre.applicationsChanged();
    held.runAll();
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
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(registry->scans, 2);
}
