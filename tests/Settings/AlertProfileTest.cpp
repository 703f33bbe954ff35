#include "Settings/ProfileStore.h"

#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UuidText.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Orlicat;
namespace K = Orlicat::SettingsKey;

namespace {

// A registered settings store in a file of its own.
struct ProfileSettings
{
    ProfileSettings() { SettingsDefault::registerDefaults(defaults); }

    // The same file read by a second store, as the next launch would.
    std::unique_ptr<UserDefaults> reopened()
    {
        defaults.saver().sync();
        auto next = std::make_unique<UserDefaults>(path);
        SettingsDefault::registerDefaults(*next);
        return next;
    }
    int writesOf(const QString &key) const { return changes.count(key); }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.json"));
    UserDefaults defaults{path};
    QStringList changes;
    QMetaObject::Connection watch =
        QObject::connect(&defaults, &UserDefaults::changed, [this](const QString &key) { changes.append(key); });
};

QStringList names(const QList<AlertProfile> &profiles)
{
    QStringList list;
    for (const AlertProfile &profile : profiles)
        list.append(profile.name);
    return list;
}

AlertProfile findProfile(const UserDefaults &defaults, const QUuid &id)
{
    for (const AlertProfile &profile : ProfileStore::profiles(defaults))
        if (profile.id == id)
            return profile;
    ADD_FAILURE() << "no profile " << qPrintable(id.toString());
    return {};
}

} // namespace

// A fresh installation stores Default (the registered values), Work and Gaming
// as compact JSON with sorted keys, and makes Default active.
TEST(ProfileStore, FreshStoreHoldsTheBuiltInsWithDefaultActive)
{
    ProfileSettings store;
    const QList<AlertProfile> profiles = ProfileStore::profiles(store.defaults);
    EXPECT_EQ(names(profiles), (QStringList{"Default", "Work", "Gaming"}));
    EXPECT_EQ(store.defaults.stringValue(K::activeProfileID), QStringLiteral("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(ProfileStore::activeID(store.defaults), AlertProfile::defaultID);
    EXPECT_EQ(profiles, AlertProfile::builtIns());
    EXPECT_EQ(profiles[0].limits.size(), 18);
    EXPECT_EQ(profiles[0].flags.size(), 12);

    // Work equals Default; Gaming differs in exactly five values.
    AlertProfile work = profiles[1];
    work.id = profiles[0].id;
    work.name = profiles[0].name;
    EXPECT_EQ(work, profiles[0]);
    const AlertProfile &gaming = profiles[2];
    QStringList differing;
    for (const QString &key : AlertProfile::limitKeys())
        if (gaming.limits.value(key) != profiles[0].limits.value(key))
            differing.append(key + QLatin1Char('=') + QString::number(gaming.limits.value(key)));
    for (const QString &key : AlertProfile::flagKeys())
        if (gaming.flags.value(key) != profiles[0].flags.value(key))
            differing.append(key);
    EXPECT_EQ(differing.join(' '), "cpuLimit=95 gpuLimit=100 latencyLimit=80 lossLimit=1 notifyOnlyCritical");

    const QByteArray stored = store.defaults.bytesValue(K::alertProfiles).value_or(QByteArray());
    EXPECT_TRUE(stored.startsWith(R"([{"flags":{"autoRevealAlertMetric":false,"batteryTips":true,)")) << stored.constData();
    EXPECT_TRUE(stored.contains(R"("id":"00000000-0000-0000-0000-000000000003","isBuiltIn":true,"limits":{"alertDelay":0,)"))
        << stored.constData();
    EXPECT_FALSE(stored.contains(' ') || stored.contains('\n'));
}

// The built-ins are stored in the language of the first launch; they are shown
// in the language of the texts now. A custom profile keeps the name it was given,
// even one that reads like a built-in's.
TEST(ProfileStore, BuiltInsAreNamedInTheLanguageOfTheTextsNow)
{
    ProfileSettings store;
    ProfileStore::duplicateActive(QStringLiteral("Work"), store.defaults);
    const struct
    {
        QLocale locale;
        QStringList names;
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), {"Padrão", "Trabalho", "Jogos", "Work"}},
        {QLocale(QLocale::Spanish, QLocale::Spain), {"Predeterminado", "Trabajo", "Juegos", "Work"}},
        {QLocale(QLocale::English, QLocale::UnitedStates), {"Default", "Work", "Gaming", "Work"}},
    };
    for (const auto &c : cases) {
        TestSupport::ScopedLanguage language(c.locale);
        EXPECT_EQ(names(ProfileStore::profiles(store.defaults)), c.names) << c.locale.name().toStdString();
        EXPECT_EQ(ProfileStore::active(store.defaults)->name, QStringLiteral("Work"));
    }
}

// An existing user's settings become the Default profile at the first launch
// with profiles; Work and Gaming keep their literal values.
TEST(ProfileStore, MigrationCapturesTheCurrentSettingsIntoDefault)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    defaults.setValue(K::cpuLimit, 70.0);
    defaults.setValue(K::quietHoursEnabled, true);
    SettingsDefault::registerDefaults(defaults);

    const QList<AlertProfile> profiles = ProfileStore::profiles(defaults);
    EXPECT_EQ(profiles[0].limits.value(K::cpuLimit), 70);
    EXPECT_TRUE(profiles[0].flags.value(K::quietHoursEnabled));
    EXPECT_EQ(profiles[1].limits.value(K::cpuLimit), 80);
    EXPECT_EQ(profiles[2].limits.value(K::cpuLimit), 95);
}

// Create, rename, activate and delete, each read back from the file by the
// next launch's store.
TEST(ProfileStore, EditsRoundTripThroughTheSettingsFile)
{
    ProfileSettings store;
    store.defaults.setValue(K::cpuLimit, 60.0);
    const AlertProfile trip = ProfileStore::duplicateActive(QStringLiteral("Trip"), store.defaults);
    EXPECT_FALSE(trip.isBuiltIn);
    EXPECT_EQ(trip.limits.value(K::cpuLimit), 60);
    EXPECT_EQ(ProfileStore::activeID(store.defaults), trip.id);
    EXPECT_EQ(store.defaults.stringValue(K::activeProfileID), UuidText::canonical(trip.id));
    EXPECT_EQ(UuidText::canonical(trip.id), UuidText::canonical(trip.id).toUpper());

    ProfileStore::rename(trip.id, QStringLiteral("  Road trip "), store.defaults);
    {
        auto next = store.reopened();
        EXPECT_EQ(names(ProfileStore::profiles(*next)), (QStringList{"Default", "Work", "Gaming", "  Road trip "}));
        EXPECT_EQ(ProfileStore::active(*next), findProfile(store.defaults, trip.id));
    }

    ProfileStore::activate(AlertProfile::gamingID, store.defaults);
    {
        auto next = store.reopened();
        EXPECT_EQ(ProfileStore::activeID(*next), AlertProfile::gamingID);
        EXPECT_EQ(next->doubleValue(K::cpuLimit), 95);
        EXPECT_TRUE(next->boolValue(K::notifyOnlyCritical));
    }

    ProfileStore::deleteProfile(trip.id, store.defaults);
    auto next = store.reopened();
    EXPECT_EQ(names(ProfileStore::profiles(*next)), (QStringList{"Default", "Work", "Gaming"}));
    EXPECT_EQ(ProfileStore::activeID(*next), AlertProfile::gamingID);
}

// Activating writes every one of the thirty keys; afterwards an edit lands in
// the active profile only, and a capture of unchanged settings writes nothing.
TEST(ProfileStore, ActivationWritesAllKeysAndCaptureFollowsEdits)
{
    ProfileSettings store;
    store.changes.clear();
    ProfileStore::activate(AlertProfile::gamingID, store.defaults);
    for (const QString &key : AlertProfile::limitKeys() + AlertProfile::flagKeys())
        EXPECT_TRUE(store.defaults.persistentValue(key).isValid()) << key.toStdString();
    EXPECT_EQ(store.changes.first(), K::activeProfileID); // the id before the values

    store.defaults.setValue(K::cpuLimit, 99.0);
    ProfileStore::captureIntoActive(store.defaults);
    EXPECT_EQ(findProfile(store.defaults, AlertProfile::gamingID).limits.value(K::cpuLimit), 99);
    EXPECT_EQ(findProfile(store.defaults, AlertProfile::defaultID).limits.value(K::cpuLimit), 80);

    store.changes.clear();
    ProfileStore::captureIntoActive(store.defaults);
    ProfileStore::activate(AlertProfile::gamingID, store.defaults);
    EXPECT_EQ(store.writesOf(K::alertProfiles), 0);
    EXPECT_EQ(store.changes.size(), 0);
}

// Deleting the active custom profile brings back Default and its values;
// built-ins can be neither deleted nor renamed; unknown ids do nothing.
TEST(ProfileStore, DeleteAndRenameRules)
{
    ProfileSettings store;
    const AlertProfile custom = ProfileStore::duplicateActive(QString(), store.defaults);
    EXPECT_EQ(custom.name, QString());
    store.defaults.setValue(K::cpuLimit, 50.0);
    ProfileStore::captureIntoActive(store.defaults);

    ProfileStore::deleteProfile(custom.id, store.defaults);
    EXPECT_EQ(ProfileStore::activeID(store.defaults), AlertProfile::defaultID);
    EXPECT_EQ(store.defaults.doubleValue(K::cpuLimit), 80);

    const QByteArray before = *store.defaults.bytesValue(K::alertProfiles);
    for (const QUuid &id : {AlertProfile::defaultID, AlertProfile::workID, AlertProfile::gamingID, QUuid::createUuid()}) {
        ProfileStore::deleteProfile(id, store.defaults);
        ProfileStore::rename(id, QStringLiteral("Mine"), store.defaults);
        ProfileStore::activate(QUuid::createUuid(), store.defaults);
    }
    EXPECT_EQ(*store.defaults.bytesValue(K::alertProfiles), before);
    EXPECT_EQ(ProfileStore::activeID(store.defaults), AlertProfile::defaultID);
}

// A stored profile that lacks a key leaves that setting to its registered
// default when activated, and gains the key at the next capture.
TEST(ProfileStore, MissingKeysFallBackToTheirDefaults)
{
    ProfileSettings store;
    QList<AlertProfile> profiles = ProfileStore::profiles(store.defaults);
    profiles[1].flags.remove(K::batteryTips);
    profiles[1].limits.remove(K::cpuLimit);
    profiles[1].limits.insert(QStringLiteral("somethingElse"), 1);
    ProfileStore::setProfiles(profiles, store.defaults);
    store.defaults.setValue(K::batteryTips, false);
    store.defaults.setValue(K::cpuLimit, 42.0);

    ProfileStore::activate(AlertProfile::workID, store.defaults);
    EXPECT_FALSE(store.defaults.persistentValue(K::batteryTips).isValid());
    EXPECT_TRUE(store.defaults.boolValue(K::batteryTips));
    EXPECT_EQ(store.defaults.doubleValue(K::cpuLimit), 80);

    ProfileStore::captureIntoActive(store.defaults);
    const AlertProfile work = findProfile(store.defaults, AlertProfile::workID);
    EXPECT_TRUE(work.flags.value(K::batteryTips));
    EXPECT_EQ(work.limits.value(K::cpuLimit), 80);
    EXPECT_FALSE(work.limits.contains(QStringLiteral("somethingElse")));
}

// What the store reads when the stored values are not what it wrote.
TEST(ProfileStore, UnusualStoredValuesReadSafely)
{
    {
        SCOPED_TRACE("an empty list reads as the built-ins and is left alone");
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
        defaults.setValue(K::alertProfiles, QByteArray("[]"));
        SettingsDefault::registerDefaults(defaults);
        EXPECT_EQ(ProfileStore::profiles(defaults), AlertProfile::builtIns());
        EXPECT_EQ(defaults.bytesValue(K::alertProfiles), QByteArray("[]"));
    }
    const QList<std::pair<QVariant, QUuid>> ids{
        {QStringLiteral("not a uuid"), AlertProfile::defaultID},
        {QStringLiteral("{00000000-0000-0000-0000-000000000003}"), AlertProfile::defaultID},
        {QStringLiteral("00000000-0000-0000-0000-000000000003"), AlertProfile::gamingID},
        {QStringLiteral("00000000-0000-0000-0000-00000000000a"), QUuid(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10)},
        {3.0, AlertProfile::defaultID},
    };
    for (const auto &[stored, expected] : ids) {
        SCOPED_TRACE(stored.toString().toStdString());
        ProfileSettings store;
        store.defaults.setValue(K::activeProfileID, stored);
        EXPECT_EQ(ProfileStore::activeID(store.defaults), expected);
    }

    // A limit JSON cannot hold is never written.
    ProfileSettings store;
    QList<AlertProfile> profiles = ProfileStore::profiles(store.defaults);
    profiles[0].limits[K::cpuLimit] = std::numeric_limits<double>::infinity();
    const QByteArray before = *store.defaults.bytesValue(K::alertProfiles);
    ProfileStore::setProfiles(profiles, store.defaults);
    EXPECT_EQ(*store.defaults.bytesValue(K::alertProfiles), before);
}

// A list this version cannot read (broken JSON, a member of the wrong type, an
// id that is no UUID) reads as the built-ins without harm; the first write
// afterwards keeps the unreadable bytes in a file beside the settings.
TEST(ProfileStore, CorruptListIsSetAsideAndTheBuiltInsServe)
{
    const QList<std::pair<const char *, QByteArray>> cases{
        {"not JSON", QByteArray("[{\"flags\":{}, \"id\":")},
        {"no array", QByteArray("{\"profiles\":[]}")},
        {"a bad id", QByteArray(R"([{"flags":{},"id":"x","isBuiltIn":false,"limits":{},"name":"A"}])")},
        {"a switch as a number",
         QByteArray(R"([{"flags":{"batteryTips":1},"id":"00000000-0000-0000-0000-000000000001","isBuiltIn":true,)"
                    R"("limits":{},"name":"A"}])")},
        {"a member missing", QByteArray(R"([{"flags":{},"id":"00000000-0000-0000-0000-000000000001","limits":{},"name":"A"}])")},
        {"binary", QByteArray("\xff\xfe\x00\x01", 4)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        UserDefaults defaults(path);
        defaults.setValue(K::alertProfiles, bytes);
        SettingsDefault::registerDefaults(defaults);
        EXPECT_EQ(defaults.bytesValue(K::alertProfiles), bytes); // registration leaves it
        EXPECT_EQ(ProfileStore::profiles(defaults), AlertProfile::builtIns());
        EXPECT_EQ(ProfileStore::active(defaults), AlertProfile::builtIns().first());

        defaults.setValue(K::cpuLimit, 90.0);
        ProfileStore::captureIntoActive(defaults);
        EXPECT_EQ(findProfile(defaults, AlertProfile::defaultID).limits.value(K::cpuLimit), 90);

        // Kept aside by the store's queue, before the save that replaces the value.
        ASSERT_TRUE(defaults.saver().sync());
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("settings.json.alertProfiles.bad-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
}
