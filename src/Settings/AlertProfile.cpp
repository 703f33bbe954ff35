/*
 * Builds the built-in alert profiles and carries a profile's values between the live settings, its
 * two maps and JSON. capture() and apply() go through the two key lists, so a setting left out of
 * them is neither read from nor written to the settings. toJson() and fromJson() instead carry
 * whatever keys the maps or the object hold. A new setting therefore needs its key in a list and
 * its value in the matching defaults table; with the key alone, applying a built-in would remove
 * the setting.
 */
#include "Settings/AlertProfile.h"

#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "Settings/UuidText.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <cmath>

namespace Orlicat {

namespace {

namespace K = SettingsKey;

// The built-in Default profile's values; equal to the registered defaults.
QMap<QString, double> defaultLimits()
{
    // The swap limit comes from a call, so the table is built at run time; the whole numbers are
    // stored as doubles.
    return {
        {K::cpuLimit, 80},
        {K::memoryLimit, 85},
        {K::swapLimit, SettingsDefault::swapLimit()},
        {K::gpuLimit, 90},
        {K::latencyLimit, 150},
        {K::lossLimit, 2},
        {K::diskFreeLimit, 10},
        {K::batteryLowLimit, 15},
        {K::reminderHours, 4},
        {K::alertDelay, 0},
        {K::dataLimit, 0},
        {K::meteredDataLimit, 0},
        {K::wifiSignalLimit, -75},
        {K::quietHoursStart, 1320},
        {K::quietHoursEnd, 420},
        {K::batteryHealthLimit, 80},
        {K::externalDiskFreeLimit, 5},
        {K::cpuTempLimit, 0},
    };
}

QMap<QString, bool> defaultFlags()
{
    return {
        {K::quietMenuBar, true},
        {K::notificationsEnabled, true},
        {K::notifyRecovery, false},
        {K::notifyOnlyCritical, false},
        {K::remindersEnabled, false},
        {K::quietHoursEnabled, false},
        {K::batteryTips, true},
        {K::externalDiskAlerts, true},
        {K::peripheralTips, true},
        {K::autoRevealAlertMetric, false},
        {K::showConnectionBadgeInMenuBar, false},
        {K::warnOnVPNDrop, false},
    };
}

} // namespace

const QStringList &AlertProfile::limitKeys()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const QStringList keys{
        K::cpuLimit,      K::memoryLimit,    K::swapLimit,          K::gpuLimit,
        K::latencyLimit,  K::lossLimit,      K::diskFreeLimit,      K::batteryLowLimit,
        K::reminderHours, K::alertDelay,     K::dataLimit,          K::meteredDataLimit,
        K::wifiSignalLimit, K::quietHoursStart, K::quietHoursEnd,   K::batteryHealthLimit,
        K::externalDiskFreeLimit, K::cpuTempLimit,
    };
    return keys;
}

const QStringList &AlertProfile::flagKeys()
{
    static const QStringList keys{
        K::quietMenuBar,      K::notificationsEnabled, K::notifyRecovery,        K::notifyOnlyCritical,
        K::remindersEnabled,  K::quietHoursEnabled,    K::batteryTips,           K::externalDiskAlerts,
        K::peripheralTips,    K::autoRevealAlertMetric, K::showConnectionBadgeInMenuBar, K::warnOnVPNDrop,
    };
    return keys;
}

QList<AlertProfile> AlertProfile::builtIns()
{
    // The name is looked up on each call, so it follows the translation in force at that moment.
    const AlertProfile defaults{defaultID,
                                //: Alert profile
                                QCoreApplication::translate("AlertProfile", "Default"), true, defaultLimits(),
                                defaultFlags()};

    // Work copies Default whole, the built-in mark included, and differs only in id and name.
    AlertProfile work = defaults;
    work.id = workID;
    //: Alert profile
    work.name = QCoreApplication::translate("AlertProfile", "Work");

    AlertProfile gaming = defaults;
    gaming.id = gamingID;
    //: Alert profile
    gaming.name = QCoreApplication::translate("AlertProfile", "Gaming");
    // Gaming changes just these five entries of Default: the processor limit goes from 80 to 95,
    // for example, and the latency limit from 150 down to 80.
    gaming.limits[K::cpuLimit] = 95;
    gaming.limits[K::gpuLimit] = 100;
    gaming.limits[K::latencyLimit] = 80;
    gaming.limits[K::lossLimit] = 1;
    gaming.flags[K::notifyOnlyCritical] = true;

    // Default must stay first: ProfileStore::migrateIfNeeded() replaces the entry at index 0 with
    // the captured settings.
    return {defaults, work, gaming};
}

AlertProfile AlertProfile::capture(const UserDefaults &defaults, const QUuid &id, const QString &name, bool isBuiltIn)
{
    AlertProfile profile{id, name, isBuiltIn, {}, {}};
    // Every listed key gets an entry, even when the settings hold nothing for it, so two captures
    // of unchanged finite settings compare equal.
    for (const QString &key : limitKeys())
        profile.limits.insert(key, defaults.doubleValue(key));
    for (const QString &key : flagKeys())
        profile.flags.insert(key, defaults.boolValue(key));
    return profile;
}

void AlertProfile::apply(UserDefaults &defaults) const
{
    // Walks the key list and not the map: unknown keys that came in from JSON never reach the
    // settings, and a listed key the profile lacks doesn't keep the value of the profile applied
    // before.
    for (const QString &key : limitKeys()) {
        const auto it = limits.constFind(key);
        if (it != limits.constEnd() && std::isfinite(*it))
            defaults.setValue(key, *it);
        else
            defaults.remove(key);
    }
    for (const QString &key : flagKeys()) {
        const auto it = flags.constFind(key);
        if (it != flags.constEnd())
            defaults.setValue(key, *it);
        else
            defaults.remove(key);
    }
}

std::optional<QJsonObject> AlertProfile::toJson() const
{
    QJsonObject limitsObject;
    for (auto it = limits.constBegin(); it != limits.constEnd(); ++it) {
        // One limit that is not finite refuses the whole profile. QJsonValue would write it as
        // null, which fromJson() rejects, making the stored list unreadable.
        if (!std::isfinite(it.value()))
            return std::nullopt;
        limitsObject.insert(it.key(), it.value());
    }
    QJsonObject flagsObject;
    for (auto it = flags.constBegin(); it != flags.constEnd(); ++it)
        flagsObject.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("flags"), flagsObject},
        {QStringLiteral("id"), UuidText::canonical(id)},
        {QStringLiteral("isBuiltIn"), isBuiltIn},
        {QStringLiteral("limits"), limitsObject},
        {QStringLiteral("name"), name},
    };
}

std::optional<AlertProfile> AlertProfile::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue flagsValue = object.value(QLatin1String("flags"));
    const QJsonValue idValue = object.value(QLatin1String("id"));
    const QJsonValue builtInValue = object.value(QLatin1String("isBuiltIn"));
    const QJsonValue limitsValue = object.value(QLatin1String("limits"));
    const QJsonValue nameValue = object.value(QLatin1String("name"));
    // A missing member reads as undefined, which fails its type test, so this one condition covers
    // both absent and mistyped members.
    if (!flagsValue.isObject() || !idValue.isString() || !builtInValue.isBool() || !limitsValue.isObject()
        || !nameValue.isString())
        return std::nullopt;
    const std::optional<QUuid> id = UuidText::parse(idValue.toString());
    if (!id)
        return std::nullopt;

    AlertProfile profile{*id, nameValue.toString(), builtInValue.toBool(), {}, {}};
    const QJsonObject limitsObject = limitsValue.toObject();
    for (auto it = limitsObject.constBegin(); it != limitsObject.constEnd(); ++it) {
        // Keys are not checked against limitKeys(), so unknown ones survive a pass through
        // fromJson() and toJson(). A single value of the wrong type rejects the profile.
        if (!it.value().isDouble())
            return std::nullopt;
        profile.limits.insert(it.key(), it.value().toDouble());
    }
    const QJsonObject flagsObject = flagsValue.toObject();
    for (auto it = flagsObject.constBegin(); it != flagsObject.constEnd(); ++it) {
        if (!it.value().isBool())
            return std::nullopt;
        profile.flags.insert(it.key(), it.value().toBool());
    }
    return profile;
}

} // namespace Orlicat
