#include "App/AppDelegateTestFixture.h"
#include "App/DoNotDisturbFilter.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UuidText.h"
#include "fakes/Notifications/FakeDoNotDisturbSource.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using TestSupport::spinUntil;

namespace {

QString text(const FocusRequest &request)
{
    if (!request.isActive())
        return QStringLiteral("none");
    return (request.profileID ? UuidText::canonical(*request.profileID).right(1) : QStringLiteral("-"))
        + (request.mutesNotifications ? QStringLiteral("/mute") : QString());
}

} // namespace

// What the filter asks for, and when: once at start when the desktop has
// answered (or has not within the wait), then only on a real change of the
// switch or of the two settings.
TEST(DoNotDisturbFilter, AsksOnceAtStartThenOnEveryChange)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    defaults.setValue(SettingsKey::doNotDisturbProfileID, UuidText::canonical(AlertProfile::gamingID));
    FakeDoNotDisturbSource source;
    QStringList requests;
    DoNotDisturbFilter filter(&source, defaults, [&](const FocusRequest &request) { requests.append(text(request)); });

    filter.start(50); // the desktop never answers
    ASSERT_TRUE(spinUntil([&] { return !requests.isEmpty(); }, 5000));
    EXPECT_EQ(requests, QStringList{"none"});

    source.set(true);
    ASSERT_TRUE(spinUntil([&] { return requests.size() == 2; }));
    defaults.setValue(SettingsKey::doNotDisturbMutes, true);
    ASSERT_TRUE(spinUntil([&] { return requests.size() == 3; }));
    source.set(true);
    defaults.setValue(SettingsKey::cpuLimit, 50.0);
    defaults.setValue(SettingsKey::doNotDisturbProfileID, QStringLiteral("not a profile"));
    ASSERT_TRUE(spinUntil([&] { return requests.size() == 4; }));
    source.set(std::nullopt); // the desktop stopped telling: as off
    ASSERT_TRUE(spinUntil([&] { return requests.size() == 5; }));
    source.set(false);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(requests, (QStringList{"none", "3", "3/mute", "-/mute", "none"}));
}

// At launch the filter a previous run left behind is undone once the desktop
// says Do Not Disturb is off; then the switch drives the profile and the
// silence of the running program.
TEST(DoNotDisturbFilter, DrivesTheProfileAndTheSilenceOfTheProgram)
{
    DelegateFixture f;
    f.defaults.setValue(SettingsKey::refreshInterval, 5.0);
    SettingsDefault::registerDefaults(f.defaults);
    ProfileStore::activate(AlertProfile::gamingID, f.defaults);
    FocusFilterStore::setState(FocusFilterState{AlertProfile::gamingID, AlertProfile::defaultID, false}, f.defaults);
    f.defaults.setValue(SettingsKey::doNotDisturbProfileID, UuidText::canonical(AlertProfile::workID));
    f.defaults.setValue(SettingsKey::doNotDisturbMutes, true);

    FakeDoNotDisturbSource *source = nullptr;
    auto delegate = f.make([&](Application::Platform &p) {
        auto fake = std::make_unique<FakeDoNotDisturbSource>();
        source = fake.get();
        p.doNotDisturb = std::move(fake);
    });
    delegate->applicationDidFinishLaunching();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(ProfileStore::activeID(f.defaults), AlertProfile::gamingID); // the desktop has not answered

    source->set(false);
    ASSERT_TRUE(spinUntil([&] { return ProfileStore::activeID(f.defaults) == AlertProfile::defaultID; }));
    EXPECT_FALSE(FocusFilterStore::state(f.defaults));
    EXPECT_EQ(f.defaults.doubleValue(SettingsKey::cpuLimit), 80);

    source->set(true);
    ASSERT_TRUE(spinUntil([&] { return ProfileStore::activeID(f.defaults) == AlertProfile::workID; }));
    ASSERT_TRUE(delegate->monitors().silence->active());
    EXPECT_EQ(delegate->monitors().silence->active()->kind, Silence::Kind::focus);

    source->set(false);
    ASSERT_TRUE(spinUntil([&] { return ProfileStore::activeID(f.defaults) == AlertProfile::defaultID; }));
    EXPECT_FALSE(delegate->monitors().silence->active());
}
