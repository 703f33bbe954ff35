/*
 * Checks the registered defaults, the migration of legacy keys, the reset, and the readers that
 * replace unusable stored values. Most tests write to a fresh store first and then call
 * registerDefaults, because migration happens in that call. One table of keys and values serves
 * the key list, the fresh store and the reset alike. The tests tell value(), which falls back to a
 * registered default, from persistentValue(), which shows only what is stored; many checks depend
 * on that difference.
 */
#include "Settings/SettingsDefault.h"

#include "Settings/ProfileStore.h"
#include "Settings/SettingsKey.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable values in failure messages; this file's own, hence static.
[[maybe_unused]] static void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    // The QDebug temporary ends with this statement, so text is complete before it goes to the
    // stream.
    QDebug(&text) << value;
    *os << text.toStdString();
}

using namespace Orlicat;

namespace {

struct DefaultsStore
{
    QTemporaryDir dir;
    // Kept as a member so that a test can open the settings file itself, past UserDefaults. The
    // order of the members matters: path needs dir, and defaults needs path.
    QString path = dir.filePath(QStringLiteral("settings.json"));
    UserDefaults defaults{path};
};

// The registered value of every key, as a fresh installation reads it.
const QList<std::pair<QString, QVariant>> &expectedDefaults()
{
    // The order and the types are part of the expectation: SettingsKey::all() is compared with the
    // keys in this order, and a qint64 here does not match a stored double. An invalid QVariant
    // means that the key has no registered value. The swap limit is computed, since it depends on
    // the memory of the machine running the test.
    static const QList<std::pair<QString, QVariant>> table{
        {QStringLiteral("pingTargets"), QStringList{QStringLiteral("1.1.1.1")}},
        {QStringLiteral("refreshInterval"), 1.0},
        {QStringLiteral("latencyInterval"), 0.0},
        {QStringLiteral("timeRange"), QStringLiteral("5m")},
        {QStringLiteral("cpuLimit"), 80.0},
        {QStringLiteral("memoryLimit"), 85.0},
        {QStringLiteral("swapLimit"), SettingsDefault::swapLimit()},
        {QStringLiteral("latencyLimit"), 150.0},
        {QStringLiteral("lossLimit"), 2.0},
        {QStringLiteral("diskFreeLimit"), 10.0},
        {QStringLiteral("batteryLowLimit"), 15.0},
        {QStringLiteral("gpuLimit"), 90.0},
        {QStringLiteral("uiMode"), QStringLiteral("simple")},
        {QStringLiteral("quietMenuBar"), true},
        {QStringLiteral("notificationsEnabled"), true},
        {QStringLiteral("notifyRecovery"), false},
        {QStringLiteral("notifyOnlyCritical"), false},
        {QStringLiteral("remindersEnabled"), false},
        {QStringLiteral("reminderHours"), 4.0},
        {QStringLiteral("alertDelay"), 0.0},
        {QStringLiteral("dataLimit"), 0.0},
        {QStringLiteral("meteredDataLimit"), 0.0},
        {QStringLiteral("wifiSignalLimit"), -75.0},
        {QStringLiteral("pauseOnMetered"), true},
        {QStringLiteral("showWiFiName"), false},
        {QStringLiteral("showPublicIP"), false},
        {QStringLiteral("speedTestConsent"), false},
        {QStringLiteral("speedTestEngine"), QStringLiteral("mlab")},
        {QStringLiteral("appleSpeedTestConsent"), false},
        {QStringLiteral("notificationsSnoozedUntil"), 0.0},
        {QStringLiteral("quietHoursEnabled"), false},
        {QStringLiteral("quietHoursStart"), 1320.0},
        {QStringLiteral("quietHoursEnd"), 420.0},
        {QStringLiteral("batteryHealthLimit"), 80.0},
        {QStringLiteral("batteryTips"), true},
        {QStringLiteral("externalDiskAlerts"), true},
        {QStringLiteral("externalDiskFreeLimit"), 5.0},
        {QStringLiteral("peripheralTips"), true},
        {QStringLiteral("mutedUSBDrives"), QVariant()},
        {QStringLiteral("unmountOnSleep"), false},
        {QStringLiteral("weeklyDigestEnabled"), false},
        {QStringLiteral("weeklyDigestWeekday"), qint64(2)},
        {QStringLiteral("weeklyDigestMinutes"), qint64(540)},
        {QStringLiteral("historyRetentionDays"), qint64(7)},
        {QStringLiteral("processSort"), QStringLiteral("cpu")},
        {QStringLiteral("alertProfiles"), QVariant()},
        {QStringLiteral("activeProfileID"), QVariant()},
        {QStringLiteral("menuBarStyle"), QStringLiteral("inline")},
        {QStringLiteral("simpleTrends"), true},
        {QStringLiteral("advancedSectionOrder"),
         QStringLiteral("network,cpu,memory,disk,gpu,battery,thermal,processes,events")},
        {QStringLiteral("advancedHiddenSections"), QString()},
        {QStringLiteral("detectUnresponsiveApps"), false},
        {QStringLiteral("popoverHotkeyKeyCode"), qint64(-1)},
        {QStringLiteral("popoverHotkeyModifiers"), qint64(0)},
        {QStringLiteral("popoverHotkeyFormat"), qint64(0)},
        {QStringLiteral("warnOnVPNDrop"), false},
        {QStringLiteral("cpuTempLimit"), 0.0},
        {QStringLiteral("alertShortcutName"), QString()},
        {QStringLiteral("autoRevealAlertMetric"), false},
        {QStringLiteral("showConnectionBadgeInMenuBar"), false},
        {QStringLiteral("profileRules"), QByteArray()},
        {QStringLiteral("menuBarSlot1"), QStringLiteral("cpu")},
        {QStringLiteral("menuBarSlot2"), QStringLiteral("none")},
        {QStringLiteral("menuBarSlot3"), QStringLiteral("none")},
        {QStringLiteral("hasCompletedOnboarding"), false},
    };
    return table;
}

// Registration stores the built-in alert profiles; their tests are their own.
bool isProfileKey(const QString &key)
{
    // These two have no registered value in the table, yet registration stores something for them,
    // so a comparison with the table would fail.
    return key == SettingsKey::alertProfiles || key == SettingsKey::activeProfileID;
}

// Compares what the store reads with the table, leaving out the profile keys and, if given, one
// key the caller has set itself. The empty default for except leaves out nothing more, as no key
// in the table is empty.
void expectAllDefaults(const UserDefaults &defaults, const QString &except = {})
{
    for (const auto &[key, expected] : expectedDefaults()) {
        if (key == except || isProfileKey(key))
            continue;
        const QVariant value = defaults.value(key);
        // The type is checked on its own because QVariant compares numbers by value: 2.0 and
        // qint64(2) would count as equal.
        EXPECT_EQ(value.typeId(), expected.typeId()) << key.toStdString();
        EXPECT_EQ(value, expected) << key.toStdString();
    }
}

} // namespace

TEST(SettingsKey, AllIsTheTableWithoutOnboardingThenTheSlots)
{
    QStringList expected;
    for (const auto &row : expectedDefaults())
        expected.append(row.first);
    // Onboarding is the last row of the table but no part of the key list, which is also why a
    // reset keeps it.
    expected.removeAll(QStringLiteral("hasCompletedOnboarding"));
    EXPECT_EQ(SettingsKey::all(), expected);
    // The table has 65 rows, less the onboarding key. The fixed number makes a key added to or
    // dropped from both lists show up here.
    EXPECT_EQ(SettingsKey::all().size(), 64);
}

// A fresh installation reads every registered default, and registration
// writes nothing but the built-in alert profiles and the active one.
TEST(SettingsDefault, FreshStoreReadsEveryDefaultAndStoresOnlyTheProfiles)
{
    DefaultsStore store;
    SettingsDefault::registerDefaults(store.defaults);
    expectAllDefaults(store.defaults);
    // Queued events are delivered and the saver synced before the file is read below; otherwise
    // the check could run ahead of the write.
    QCoreApplication::sendPostedEvents();
    store.defaults.saver().sync();

    QFile file(store.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object().value("values").toObject();
    // QJsonObject returns its keys sorted, so activeProfileID comes before alertProfiles. A
    // default written to the file by mistake would appear here as a further key.
    EXPECT_EQ(values.keys(), (QStringList{SettingsKey::activeProfileID, SettingsKey::alertProfiles}));

    // Registering again (the next launch) writes nothing more.
    int changes = 0;
    // Connected only after the first registration, so the writes of the profiles made there are
    // not counted.
    QObject::connect(&store.defaults, &UserDefaults::changed, [&] { ++changes; });
    SettingsDefault::registerDefaults(store.defaults);
    EXPECT_EQ(changes, 0);
}

// No network-quality tool exists here: the engine is M-Lab with or without
// the earlier consent.
TEST(SettingsDefault, SpeedTestEngineIsMLabWhateverTheConsent)
{
    for (const bool consent : {false, true}) {
        DefaultsStore store;
        // The consent has to be stored before registration, so that registration could see it if
        // the engine depended on it.
        store.defaults.setValue(SettingsKey::speedTestConsent, consent);
        SettingsDefault::registerDefaults(store.defaults);
        EXPECT_EQ(store.defaults.stringValue(SettingsKey::speedTestEngine), QStringLiteral("mlab"));
    }
}

TEST(SettingsDefault, MigratesTheLegacyMenuBarMetric)
{
    // A known metric name moves to the first menu bar slot unchanged. An unknown name or an empty
    // string becomes "none" and not the registered default "cpu".
    const QList<std::pair<QVariant, QString>> cases{
        {QStringLiteral("latency"), QStringLiteral("latency")},
        {QStringLiteral("diskFree"), QStringLiteral("diskFree")},
        {QStringLiteral("ping"), QStringLiteral("none")}, // no raw value
        {QString(), QStringLiteral("none")},
    };
    for (const auto &[legacy, slot] : cases) {
        SCOPED_TRACE(legacy.toString().toStdString());
        DefaultsStore store;
        store.defaults.setValue(SettingsKey::legacyMenuBarMetric, legacy);
        SettingsDefault::registerDefaults(store.defaults);
        // Reads the stored value, because value() would also give the registered "cpu" if
        // migration had written nothing.
        EXPECT_EQ(store.defaults.persistentValue(SettingsKey::menuBarSlot1), QVariant(slot));
        EXPECT_FALSE(store.defaults.value(SettingsKey::legacyMenuBarMetric).isValid());
    }

    // A legacy value that is no string is left alone.
    DefaultsStore store;
    store.defaults.setValue(SettingsKey::legacyMenuBarMetric, 3.0);
    SettingsDefault::registerDefaults(store.defaults);
    // Nothing is stored for the slot, and the legacy key stays, so a value of the wrong type is
    // neither converted nor lost.
    EXPECT_FALSE(store.defaults.persistentValue(SettingsKey::menuBarSlot1).isValid());
    EXPECT_TRUE(store.defaults.value(SettingsKey::legacyMenuBarMetric).isValid());
}

TEST(SettingsDefault, MigratesTheLegacyPingTarget)
{
    struct Case
    {
        const char *name;
        QVariant legacy;
        // Left invalid when the user has no list of their own; the loop then does not write the
        // key.
        QVariant storedList;
        QVariant expectedList; // the user's own list afterwards
        bool legacyRemains;
    };
    const QStringList mine{QStringLiteral("example.org")};
    // The text moves over with its spaces, as trimming happens only when the targets are read. A
    // list already stored is not overwritten, but the legacy key is still removed. An empty string
    // gives no list at all, so the registered default stays visible.
    const QList<Case> cases{
        {"a string becomes the list", QStringLiteral(" 8.8.8.8 "), {}, QStringList{QStringLiteral(" 8.8.8.8 ")}, false},
        {"a stored list wins", QStringLiteral("8.8.8.8"), mine, mine, false},
        {"an empty string is only removed", QString(), {}, {}, false},
        {"no string: left alone", 5.0, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefaultsStore store;
        store.defaults.setValue(SettingsKey::legacyPingTarget, c.legacy);
        if (c.storedList.isValid())
            store.defaults.setValue(SettingsKey::pingTargets, c.storedList);
        SettingsDefault::registerDefaults(store.defaults);
        // An invalid expected value means that no list was stored. With value() the registered
        // target would appear instead.
        EXPECT_EQ(store.defaults.persistentValue(SettingsKey::pingTargets), c.expectedList);
        EXPECT_EQ(store.defaults.value(SettingsKey::legacyPingTarget).isValid(), c.legacyRemains);
    }
}

// A reset removes every setting (custom profiles, rules, automation state,
// consents, hot key, mute included), keeps onboarding, the language and
// other components' records, and announces itself once.
TEST(SettingsDefault, ResetRemovesSettingsAndKeepsTheRest)
{
    DefaultsStore store;
    SettingsDefault::registerDefaults(store.defaults);
    // The same string goes into every key, numbers and switches included, so a key the reset
    // misses differs from its default in value or type.
    for (const QString &key : SettingsKey::all())
        store.defaults.setValue(key, QStringLiteral("user's own"));
    store.defaults.setValue(SettingsKey::profileAutomationState, QByteArray("state"));
    // These three are written apart from the loop and must survive the reset with the values given
    // here.
    store.defaults.setValue(SettingsKey::hasCompletedOnboarding, true);
    store.defaults.setValue(SettingsKey::languages, QStringList{QStringLiteral("pt")});
    store.defaults.setValue(SettingsKey::focusFilterState, QByteArray("focus"));
    // Delivers what the writes above have queued before the counters are connected; otherwise the
    // setup could be counted as part of the reset.
    QCoreApplication::sendPostedEvents();

    int resets = 0;
    int coalesced = 0;
    bool defaultsInPlaceAtReset = false;
    QObject::connect(&store.defaults.announcer(), &SettingsAnnouncer::preferencesDidReset, [&] {
        ++resets;
        // Read inside the handler, because listeners may load the settings again at this moment.
        // The loop stored a string for this key, so 80 can appear only if the old value is gone
        // and the default is back.
        defaultsInPlaceAtReset = store.defaults.value(SettingsKey::cpuLimit) == QVariant(80.0);
    });
    QObject::connect(&store.defaults.announcer(), &SettingsAnnouncer::settingsChanged, [&] { ++coalesced; });
    SettingsDefault::reset(store.defaults);
    // The reset changes many keys, but settingsChanged is expected once, after the queued events
    // have been delivered.
    QCoreApplication::sendPostedEvents();

    // Onboarding was set to true above and is kept, so it would not match its default of false.
    expectAllDefaults(store.defaults, SettingsKey::hasCompletedOnboarding);
    for (const QString &key : SettingsKey::all()) {
        if (!isProfileKey(key)) {
            // Reading the right default is not enough: a stored copy of it would pass the check
            // above but still count as the user's own value.
            EXPECT_FALSE(store.defaults.persistentValue(key).isValid()) << key.toStdString();
        }
    }
    // The profiles are built again: the three built-ins, Default active.
    EXPECT_EQ(ProfileStore::profiles(store.defaults), AlertProfile::builtIns());
    EXPECT_EQ(store.defaults.stringValue(SettingsKey::activeProfileID),
              QStringLiteral("00000000-0000-0000-0000-000000000001"));
    EXPECT_FALSE(store.defaults.value(SettingsKey::profileAutomationState).isValid());
    EXPECT_EQ(store.defaults.value(SettingsKey::hasCompletedOnboarding), QVariant(true));
    EXPECT_EQ(store.defaults.stringListValue(SettingsKey::languages), QStringList{QStringLiteral("pt")});
    EXPECT_EQ(store.defaults.bytesValue(SettingsKey::focusFilterState), QByteArray("focus"));
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(defaultsInPlaceAtReset);
    EXPECT_EQ(coalesced, 1);
}

TEST(SettingsDefault, SwapLimitAllowsEightGiBOfSwap)
{
    constexpr std::uint64_t GiB = 1ull << 30;
    // The limit is 8 GiB as a percentage of the memory, rounded up to a multiple of 5 and held
    // between 50 and 200. For 12 GiB that is 66.7, so 70; 2 GiB would give 400 and is held at 200;
    // 32 GiB would give 25 and is raised to 50. One page less than 8 GiB is just above 100 and so
    // gives 105, while one byte more still rounds up to 100. Unknown memory, given as 0, reads as
    // 50.
    const QList<std::pair<std::uint64_t, double>> cases{
        {0, 50},         {2 * GiB, 200},  {4 * GiB, 200}, {6 * GiB, 135}, // 133.3 rounded up
        {8 * GiB, 100},  {12 * GiB, 70},  {16 * GiB, 50}, {32 * GiB, 50},
        {8 * GiB + 1, 100}, {8 * GiB - 4096, 105},
    };
    for (const auto &[memory, limit] : cases)
        EXPECT_EQ(SettingsDefault::swapLimit(memory), limit) << memory;

    const double here = SettingsDefault::swapLimit();
    // Without an argument the limit comes from this machine's memory, so the two forms must agree
    // whatever the size.
    EXPECT_EQ(here, SettingsDefault::swapLimit(SettingsDefault::physicalMemory()));
    EXPECT_GT(SettingsDefault::physicalMemory(), 0u);
}

TEST(SettingsDefault, RefreshAndLatencyIntervalsFallBackToValidOnes)
{
    // Refresh accepts 1, 2 and 5 and otherwise gives 1; latency accepts 1, 5, 15, 30 and 60 and
    // otherwise gives 0. The same stored value can thus pass for one and fail for the other: 2 is
    // a refresh interval but no latency interval, and 15 is the reverse. Whole numbers stored as
    // integers count, but a number stored as text does not.
    const QList<std::tuple<QVariant, double, double>> cases{
        // stored, refresh interval read, latency interval read
        {QVariant(), 1, 0},
        {1.0, 1, 1},
        {2.0, 2, 0},
        {5.0, 5, 5},
        {3.0, 1, 0},
        {0.5, 1, 0},
        {0.0, 1, 0},
        {10.0, 1, 0},
        {15.0, 1, 15},
        {30.0, 1, 30},
        {60.0, 1, 60},
        {qint64(2), 2, 0},
        {qint64(15), 1, 15},
        {QStringLiteral("2"), 1, 0},
        {-1.0, 1, 0},
    };
    for (const auto &[stored, refresh, latency] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        // Defaults are not registered here, so the first row shows that the readers fall back by
        // themselves when the key is missing.
        DefaultsStore store;
        if (stored.isValid()) {
            store.defaults.setValue(SettingsKey::refreshInterval, stored);
            store.defaults.setValue(SettingsKey::latencyInterval, stored);
        }
        EXPECT_EQ(SettingsDefault::currentRefreshInterval(store.defaults), refresh);
        EXPECT_EQ(SettingsDefault::currentLatencyInterval(store.defaults), latency);
    }
}

TEST(SettingsDefault, PingTargetsAreValidatedOnRead)
{
    const QStringList fallback{QStringLiteral("1.1.1.1")};
    // One character over the longest accepted name; 253 characters still pass.
    const QString longName = QString(254, QLatin1Char('a'));
    const QString longestName = QString(253, QLatin1Char('a'));
    // Entries are trimmed, then unusable ones and exact repeats are dropped; names that differ
    // only in case both stay. Link-local addresses run from fe80 to febf in either case, so
    // FEBF::1 goes and fec0::1 stays. The limit of five applies after that: in the last row "bad
    // one" and the second a1 take no place, and a1 to a5 remain. If nothing is left, the fallback
    // is used.
    const QList<std::tuple<const char *, QVariant, QStringList>> cases{
        {"missing", QVariant(), fallback},
        {"not a list", QStringLiteral("example.org"), fallback},
        {"empty list", QStringList{}, fallback},
        {"spaces, duplicates and case",
         QStringList{QStringLiteral("  example.org\n"), QStringLiteral("example.org"), QStringLiteral("EXAMPLE.ORG")},
         QStringList{QStringLiteral("example.org"), QStringLiteral("EXAMPLE.ORG")}},
        {"IPv6 kept, link-local dropped",
         QStringList{QStringLiteral("2001:db8::1"), QStringLiteral("::1"), QStringLiteral("fe80::1"),
                     QStringLiteral("fe80::1%eth0"), QStringLiteral("FEBF::1"), QStringLiteral("fec0::1")},
         QStringList{QStringLiteral("2001:db8::1"), QStringLiteral("::1"), QStringLiteral("fec0::1")}},
        {"IPv4-mapped IPv6 and a malformed dotted address",
         QStringList{QStringLiteral("::ffff:192.0.2.1"), QStringLiteral("999.1.1")},
         QStringList{QStringLiteral("::ffff:192.0.2.1"), QStringLiteral("999.1.1")}},
        {"only invalid entries",
         QStringList{QString(), QStringLiteral("   "), QStringLiteral("host name"), QStringLiteral("http://x"),
                     QStringLiteral("exämple.org"), QStringLiteral("1:2:3"), QStringLiteral("fe80::1"), longName},
         fallback},
        {"the longest name passes", QStringList{longestName}, QStringList{longestName}},
        {"seven give the first five",
         QStringList{QStringLiteral("a1"), QStringLiteral("bad one"), QStringLiteral("a2"), QStringLiteral("a3"),
                     QStringLiteral("a1"), QStringLiteral("a4"), QStringLiteral("a5"), QStringLiteral("a6"),
                     QStringLiteral("a7")},
         QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"),
                     QStringLiteral("a5")}},
    };
    for (const auto &[name, stored, expected] : cases) {
        SCOPED_TRACE(name);
        DefaultsStore store;
        SettingsDefault::registerDefaults(store.defaults);
        // Stored after registration, so it takes the place of the registered target. The "missing"
        // case stores nothing and reads that target.
        if (stored.isValid())
            store.defaults.setValue(SettingsKey::pingTargets, stored);
        EXPECT_EQ(SettingsDefault::currentPingTargets(store.defaults), expected);
        // Cleaning up on read must leave the user's list as typed, bad entries included; for
        // "missing" there must still be no stored value.
        EXPECT_EQ(store.defaults.persistentValue(SettingsKey::pingTargets), stored); // never written back
    }
}
