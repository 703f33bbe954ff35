#include "App/AppDelegateTestFixture.h"
#include "Core/Collector.h"
#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using TestSupport::spinUntil;

namespace {

// Counts the announcements of the profiles.
class CountingAutomation final : public AbstractProfileAutomation
{
public:
    QSet<QString> runningApps() const override { return {}; }
    std::optional<bool> hotspotActive() const override { return std::nullopt; }
    void setHotspotActive(bool) override {}
    void start() override {}
    std::optional<QString> evaluate(const QSet<QString> &, bool) override { return std::nullopt; }
    void announceProfiles() override { ++announcements; }

    int announcements = 0;
};

// A launched delegate at a 5 s refresh, so that no sampling timer fires while a test runs.
struct Launched
{
    explicit Launched(const std::function<void(Application::Platform &)> &adjust = {})
    {
        f.defaults.setValue(SettingsKey::refreshInterval, 5.0);
        delegate = f.make(adjust);
        delegate->applicationDidFinishLaunching();
        EXPECT_TRUE(f.sampled(*delegate));
        // The writes before launch still announce themselves once.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        f.log.calls.clear();
    }

    // Waits for the next application of the settings.
    bool applied(qsizetype times = 1)
    {
        return spinUntil([&] { return f.log.count("hotkey.sync") >= times; }, 5000);
    }

    DelegateFixture f;
    std::unique_ptr<Application> delegate;
};

} // namespace

TEST(ApplySettings, OnlyTheLatencyIntervalChangedReschedulesThePingsAlone)
{
    Launched l;
    const QPointer<const CollectedStep> heartbeatStep = l.delegate->settingsApplier().heartbeatStep();
    const int cpuReads = l.f.cpu->reads;
    const int memoryReads = l.f.memory->reads;
    const int thermalReads = l.f.thermalState->reads;

    l.f.defaults.setValue(SettingsKey::latencyInterval, 15.0);
    ASSERT_TRUE(l.applied());

    EXPECT_EQ(l.delegate->monitors().network->pingSchedule().configuredInterval(), 15);
    EXPECT_EQ(l.delegate->settingsApplier().activePlan()->ping, 15);
    // No monitor was started again (a start samples at once) and the heartbeat kept its phase.
    EXPECT_EQ(l.f.cpu->reads, cpuReads);
    EXPECT_EQ(l.f.memory->reads, memoryReads);
    EXPECT_EQ(l.f.thermalState->reads, thermalReads);
    EXPECT_FALSE(heartbeatStep.isNull());
}

TEST(ApplySettings, AnotherIntervalRestartsEveryMonitorAndTheHeartbeatTimer)
{
    Launched l;
    const QPointer<const CollectedStep> heartbeatStep = l.delegate->settingsApplier().heartbeatStep();
    const int cpuReads = l.f.cpu->reads;

    l.f.defaults.setValue(SettingsKey::refreshInterval, 2.0);
    ASSERT_TRUE(l.applied());

    EXPECT_TRUE(heartbeatStep.isNull());
    ASSERT_NE(l.delegate->settingsApplier().heartbeatStep(), nullptr);
    EXPECT_EQ(l.delegate->settingsApplier().heartbeatStep()->intervalMilliseconds(), 2000);
    ASSERT_TRUE(TestSupport::sampled(*l.delegate->monitors().cpu));
    EXPECT_EQ(l.f.cpu->reads, cpuReads + 1);
}

// Several writes and a power-state change in one turn of the event loop give
// one application, which plans for power saving.
TEST(ApplySettings, OneBurstOfWritesAppliesOnce)
{
    Launched l;
    l.f.defaults.setValue(SettingsKey::pauseOnMetered, false);
    l.f.defaults.setValue(SettingsKey::showPublicIP, true);
    l.f.defaults.setValue(SettingsKey::processSort, QStringLiteral("memory"));
    l.f.powerSaver->set(true);
    ASSERT_TRUE(l.applied());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(l.f.log.count("hotkey.sync"), 1);
    EXPECT_EQ(l.delegate->monitors().processes->rankings().sort(), ProcessSort::memory);
    EXPECT_EQ(l.delegate->settingsApplier().activePlan()->processes, 10); // power saving raises the floor
}

// An unknown stored sort falls back to the processor; a retention below one day counts as seven.
TEST(ApplySettings, InvalidValuesFallBack)
{
    Launched l;
    l.f.defaults.setValue(SettingsKey::processSort, QStringLiteral("memory"));
    ASSERT_TRUE(l.applied());
    l.f.defaults.setValue(SettingsKey::processSort, QStringLiteral("nonsense"));
    l.f.defaults.setValue(SettingsKey::historyRetentionDays, 0);
    ASSERT_TRUE(l.applied(2));
    EXPECT_EQ(l.delegate->monitors().processes->rankings().sort(), ProcessSort::cpu);
    EXPECT_EQ(l.delegate->settingsApplier().activeRetention(), 7);
}

// A profile switch writes thirty keys in one turn: the settings are applied
// once, after the last write, so the capture that the application makes finds
// the new profile complete; nothing is written back and Default keeps its values.
TEST(ApplySettings, AProfileSwitchAppliesOnceAndCapturesNothingHalfWritten)
{
    Launched l;
    const QList<AlertProfile> before = ProfileStore::profiles(l.f.defaults);
    QStringList writes;
    QObject::connect(&l.f.defaults, &UserDefaults::changed, [&](const QString &key) { writes.append(key); });

    ProfileStore::activate(AlertProfile::gamingID, l.f.defaults);
    ASSERT_TRUE(l.applied());
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    EXPECT_EQ(l.f.log.count("hotkey.sync"), 1);
    EXPECT_FALSE(writes.contains(SettingsKey::alertProfiles));
    EXPECT_EQ(ProfileStore::profiles(l.f.defaults), before);
    EXPECT_EQ(l.f.defaults.doubleValue(SettingsKey::cpuLimit), 95);

    // An edit afterwards lands in Gaming at the next application.
    l.f.defaults.setValue(SettingsKey::cpuLimit, 97.0);
    ASSERT_TRUE(l.applied(2));
    EXPECT_EQ(ProfileStore::active(l.f.defaults)->limits.value(SettingsKey::cpuLimit), 97);
    EXPECT_EQ(ProfileStore::profiles(l.f.defaults).first().limits.value(SettingsKey::cpuLimit), 80);
}

// A longer retention prunes what has grown too old without compacting the
// files, a shorter one prunes and compacts, the same one does neither.
TEST(ApplySettings, RetentionChangesPruneAndOnlyAShorterOneCompacts)
{
    Launched l;
    HistoryStore &history = l.delegate->historyStore();
    const QDateTime now = l.f.clock.now();
    const auto storeSamples = [&](const QString &prefix, int daysAgo, int count) {
        l.f.clock.set(now.addDays(-daysAgo));
        for (int i = 0; i < count; ++i)
            history.recorder().record(prefix + QString::number(i), i);
        history.flushNow();
        l.f.clock.set(now);
    };
    const auto apply = [&](const QString &key, const QVariant &value) {
        l.f.log.calls.clear();
        l.f.defaults.setValue(key, value);
        ASSERT_TRUE(l.applied());
        history.flushNow(); // after the queued prune and compaction
    };
    apply(SettingsKey::historyRetentionDays, 30);
    storeSamples(QStringLiteral("ancient"), 100, 4000);
    storeSamples(QStringLiteral("older"), 45, 10);
    history.prune(now, qint64(3650) * 86400); // moves the written pages into the file, deletes nothing
    history.flushNow();
    const auto fileSize = [&] { return QFileInfo(history.url()).size(); };
    const qint64 filled = fileSize();
    ASSERT_EQ(l.f.storedSamples(QStringLiteral("ancient")), 4000);

    apply(SettingsKey::historyRetentionDays, 60);
    EXPECT_EQ(l.f.storedSamples(QStringLiteral("ancient")), 0);
    EXPECT_EQ(l.f.storedSamples(QStringLiteral("older")), 10);
    EXPECT_EQ(fileSize(), filled);

    apply(SettingsKey::historyRetentionDays, 30);
    EXPECT_EQ(l.f.storedSamples(QStringLiteral("older")), 0);
    EXPECT_LT(fileSize(), filled);

    storeSamples(QStringLiteral("again"), 45, 10);
    apply(SettingsKey::showPublicIP, !l.f.defaults.boolValue(SettingsKey::showPublicIP));
    EXPECT_EQ(l.f.storedSamples(QStringLiteral("again")), 10);
}

// The profiles are announced at launch and again only when their names change.
TEST(ApplySettings, ProfilesAreAnnouncedWhenTheirNamesChange)
{
    CountingAutomation *automation = nullptr;
    Launched l([&](Application::Platform &p) {
        auto made = std::make_unique<CountingAutomation>();
        automation = made.get();
        p.services.profileAutomation = std::move(made);
    });
    ASSERT_NE(automation, nullptr);
    EXPECT_EQ(automation->announcements, 1);

    l.f.defaults.setValue(SettingsKey::showPublicIP, !l.f.defaults.boolValue(SettingsKey::showPublicIP));
    ASSERT_TRUE(l.applied());
    EXPECT_EQ(automation->announcements, 1);

    ProfileStore::duplicateActive(QStringLiteral("Travel"), l.f.defaults);
    ASSERT_TRUE(l.applied(2));
    EXPECT_EQ(automation->announcements, 2);
}
