/*
 * Keeps the profile list as JSON under one settings key and the active id under another. Each edit
 * reads the whole list, changes its own copy and hands it to setProfiles(). activate() copies a
 * profile into the live settings and captureIntoActive() copies them back. Activating doesn't
 * capture first, so changes to the live settings that should stay with the old profile must be
 * captured before the switch.
 */
#include "Settings/ProfileStore.h"

#include "Settings/SettingsKey.h"
#include "Settings/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Orlicat::ProfileStore {

namespace {

// The stored list, or none when it cannot be read at all.
std::optional<QList<AlertProfile>> decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<AlertProfile> list;
    for (const QJsonValue &entry : document.array()) {
        std::optional<AlertProfile> profile = AlertProfile::fromJson(entry);
        // One bad entry fails the whole list. Skipping it would let the next edit write the list
        // back without that profile.
        if (!profile)
            return std::nullopt;
        list.append(std::move(*profile));
    }
    return list;
}

std::optional<QByteArray> encode(const QList<AlertProfile> &profiles)
{
    QJsonArray array;
    for (const AlertProfile &profile : profiles) {
        const std::optional<QJsonObject> object = profile.toJson();
        if (!object)
            return std::nullopt;
        array.append(*object);
    }
    // QJsonObject keeps its keys sorted, so every level is written in key order.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

bool storedListIsReadable(const UserDefaults &defaults)
{
    const std::optional<QByteArray> stored = defaults.bytesValue(SettingsKey::alertProfiles);
    // An empty array counts as readable here although profiles() answers it with the built-ins, so
    // it is replaced without being kept aside.
    return stored && decode(*stored).has_value();
}

void storeActiveID(const QUuid &id, UserDefaults &defaults)
{
    defaults.setValue(SettingsKey::activeProfileID, UuidText::canonical(id));
}

// A built-in's name in the language of the texts now. The stored list keeps the
// names of the language it was written in; built-ins cannot be renamed.
std::optional<QString> builtInName(const QUuid &id)
{
    for (const AlertProfile &profile : AlertProfile::builtIns()) {
        if (profile.id == id)
            return profile.name;
    }
    return std::nullopt;
}

} // namespace

QList<AlertProfile> profiles(const UserDefaults &defaults)
{
    if (const std::optional<QByteArray> stored = defaults.bytesValue(SettingsKey::alertProfiles)) {
        if (std::optional<QList<AlertProfile>> list = decode(*stored); list && !list->isEmpty()) {
            for (AlertProfile &profile : *list) {
                if (!profile.isBuiltIn)
                    continue;
                // An entry marked built-in whose id is none of the known ones keeps its stored
                // name.
                if (std::optional<QString> name = builtInName(profile.id))
                    profile.name = std::move(*name);
            }
            return *list;
        }
    }
    return AlertProfile::builtIns();
}

void setProfiles(const QList<AlertProfile> &profiles, UserDefaults &defaults)
{
    const std::optional<QByteArray> data = encode(profiles);
    if (!data)
        return;
    const QVariant stored = defaults.persistentValue(SettingsKey::alertProfiles);
    // The type is checked first because toByteArray() would also convert a stored string, which
    // could then pass for unchanged data.
    if (stored.typeId() == QMetaType::QByteArray && stored.toByteArray() == *data)
        return;
    // The reader fell back to the built-ins; the user's own list stays recoverable.
    if (stored.isValid() && !storedListIsReadable(defaults))
        defaults.saver().keepValueAside(SettingsKey::alertProfiles);
    // Comes after the keeping aside, which needs the old value still in place.
    defaults.setValue(SettingsKey::alertProfiles, *data);
}

QUuid activeID(const UserDefaults &defaults)
{
    if (const std::optional<QString> text = defaults.stringValue(SettingsKey::activeProfileID)) {
        if (const std::optional<QUuid> id = UuidText::parse(*text))
            return *id;
    }
    return AlertProfile::defaultID;
}

std::optional<AlertProfile> active(const UserDefaults &defaults)
{
    const QUuid id = activeID(defaults);
    for (const AlertProfile &profile : profiles(defaults)) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

void activate(const QUuid &id, UserDefaults &defaults)
{
    for (const AlertProfile &profile : profiles(defaults)) {
        if (profile.id != id)
            continue;
        // The loop runs over its own decoded list, so these writes to the settings cannot disturb
        // `profile`.
        storeActiveID(id, defaults);
        profile.apply(defaults);
        return;
    }
}

AlertProfile duplicateActive(const QString &name, UserDefaults &defaults)
{
    // Takes the live settings, not the stored active profile, so changes not captured yet go into
    // the copy. For the same reason nothing has to be applied afterwards.
    const AlertProfile profile = AlertProfile::capture(defaults, QUuid::createUuid(), name, false);
    QList<AlertProfile> list = profiles(defaults);
    list.append(profile);
    setProfiles(list, defaults);
    storeActiveID(profile.id, defaults);
    return profile;
}

void deleteProfile(const QUuid &id, UserDefaults &defaults)
{
    QList<AlertProfile> list = profiles(defaults);
    const auto it = std::find_if(list.begin(), list.end(), [&](const AlertProfile &p) { return p.id == id; });
    // The end test must come first, since `it` may only be followed when something was found.
    if (it == list.end() || it->isBuiltIn)
        return;
    list.erase(it);
    setProfiles(list, defaults);
    // The active id has its own key and still names the erased profile here. Activating Default
    // also loads its values, so the deleted profile's limits don't stay live.
    if (activeID(defaults) == id)
        activate(AlertProfile::defaultID, defaults);
}

void rename(const QUuid &id, const QString &name, UserDefaults &defaults)
{
    QList<AlertProfile> list = profiles(defaults);
    const auto it = std::find_if(list.begin(), list.end(), [&](const AlertProfile &p) { return p.id == id; });
    if (it == list.end() || it->isBuiltIn)
        return;
    it->name = name;
    setProfiles(list, defaults);
}

void migrateIfNeeded(UserDefaults &defaults)
{
    // Anything stored, readable or not, is the user's: leave it.
    if (defaults.value(SettingsKey::alertProfiles).isValid())
        return;
    QList<AlertProfile> list = AlertProfile::builtIns();
    // Index 0 is Default in builtIns(). Its literal values give way to the live settings, so
    // limits set before profiles were stored are kept; Work and Gaming keep theirs.
    list[0] = AlertProfile::capture(defaults, AlertProfile::defaultID, list[0].name, true);
    setProfiles(list, defaults);
    storeActiveID(AlertProfile::defaultID, defaults);
}

void captureIntoActive(UserDefaults &defaults)
{
    QList<AlertProfile> list = profiles(defaults);
    const QUuid id = activeID(defaults);
    const auto it = std::find_if(list.begin(), list.end(), [&](const AlertProfile &p) { return p.id == id; });
    if (it == list.end())
        return;
    const AlertProfile captured = AlertProfile::capture(defaults, it->id, it->name, it->isBuiltIn);
    // Id, name and built-in mark were copied from the entry, so only limits or switches can
    // differ. A name that profiles() translated anew doesn't cause a write by itself.
    if (captured == *it)
        return;
    *it = captured;
    setProfiles(list, defaults);
}

} // namespace Orlicat::ProfileStore
