/*
 * Supplies the settings form with its data and arithmetic, free of widgets. A fixed table pairs
 * setting keys with names and fallbacks, and a lookup by key reads the stored value through it.
 * Further functions build group titles, choice lists and row texts, translated when they are
 * called, so a result that is kept holds the language of that moment. The conversions between
 * stored numbers and what a control shows, clock times and slider positions, clamp what is out of
 * range instead of rejecting it.
 */
#include "UI/Preferences/PreferencesModel.h"

#include "Alerts/SilenceCenter.h"
#include "Core/AppInfo.h"
#include "Core/Format.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsEnums.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Preferences/SettingBinding.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace PreferenceSettings {

// Built on the first call and shared from then on, so a computed fallback such as the swap limit
// is worked out once per run. The literal sets the type inside each QVariant: 0.0 makes a double
// and qint64(7) a 64-bit integer, where a bare 0 or 7 would make an int. Keep the type when
// changing a number.
const QList<StoredSetting> &stored()
{
    namespace K = SettingsKey;
    static const QList<StoredSetting> table{
        {K::uiMode, QStringLiteral("uiMode"), rawValue(UIMode::simple)},
        {K::historyRetentionDays, QStringLiteral("retentionDays"), qint64(7)},
        {K::refreshInterval, QStringLiteral("refreshInterval"), 1.0},
        {K::latencyInterval, QStringLiteral("latencyInterval"), 0.0},
        {K::quietMenuBar, QStringLiteral("quietMenuBar"), true},
        {K::autoRevealAlertMetric, QStringLiteral("autoRevealAlertMetric"), false},
        {K::showConnectionBadgeInMenuBar, QStringLiteral("showConnectionBadge"), false},
        {K::menuBarStyle, QStringLiteral("menuBarStyle"), rawValue(MenuBarStyle::inline_)},
        {K::simpleTrends, QStringLiteral("simpleTrends"), true},
        {K::menuBarSlot1, QStringLiteral("slot1"), rawValue(MenuBarMetric::cpu)},
        {K::menuBarSlot2, QStringLiteral("slot2"), rawValue(MenuBarMetric::none)},
        {K::menuBarSlot3, QStringLiteral("slot3"), rawValue(MenuBarMetric::none)},
        {K::notificationsEnabled, QStringLiteral("notificationsEnabled"), true},
        {K::notifyRecovery, QStringLiteral("notifyRecovery"), false},
        {K::notifyOnlyCritical, QStringLiteral("notifyOnlyCritical"), false},
        {K::remindersEnabled, QStringLiteral("remindersEnabled"), false},
        {K::reminderHours, QStringLiteral("reminderHours"), 4.0},
        {K::alertDelay, QStringLiteral("alertDelay"), 0.0},
        {K::dataLimit, QStringLiteral("dataLimit"), 0.0},
        {K::meteredDataLimit, QStringLiteral("meteredDataLimit"), 0.0},
        {K::wifiSignalLimit, QStringLiteral("wifiSignalLimit"), -75.0},
        {K::pauseOnMetered, QStringLiteral("pauseOnMetered"), true},
        {K::showWiFiName, QStringLiteral("showWiFiName"), false},
        {K::showPublicIP, QStringLiteral("showPublicIP"), false},
        // The system's network-quality tool does not exist here: M-Lab is the only engine.
        {K::speedTestEngine, QStringLiteral("speedTestEngine"), QStringLiteral("mlab")},
        {K::detectUnresponsiveApps, QStringLiteral("detectUnresponsiveApps"), false},
        {K::quietHoursEnabled, QStringLiteral("quietHoursEnabled"), false},
        {K::quietHoursStart, QStringLiteral("quietHoursStart"), 1320.0},
        {K::quietHoursEnd, QStringLiteral("quietHoursEnd"), 420.0},
        {K::batteryTips, QStringLiteral("batteryTips"), true},
        {K::batteryHealthLimit, QStringLiteral("batteryHealthLimit"), 80.0},
        {K::peripheralTips, QStringLiteral("peripheralTips"), true},
        {K::unmountOnSleep, QStringLiteral("unmountOnSleep"), false},
        {K::externalDiskAlerts, QStringLiteral("externalDiskAlerts"), true},
        {K::externalDiskFreeLimit, QStringLiteral("externalDiskFreeLimit"), 5.0},
        {K::weeklyDigestEnabled, QStringLiteral("weeklyDigestEnabled"), false},
        {K::weeklyDigestWeekday, QStringLiteral("weeklyDigestWeekday"), qint64(2)},
        {K::weeklyDigestMinutes, QStringLiteral("weeklyDigestMinutes"), 540.0},
        {K::cpuLimit, QStringLiteral("cpuLimit"), 80.0},
        {K::memoryLimit, QStringLiteral("memoryLimit"), 85.0},
        {K::swapLimit, QStringLiteral("swapLimit"), SettingsDefault::swapLimit()},
        {K::gpuLimit, QStringLiteral("gpuLimit"), 90.0},
        {K::latencyLimit, QStringLiteral("latencyLimit"), 150.0},
        {K::lossLimit, QStringLiteral("lossLimit"), 2.0},
        {K::diskFreeLimit, QStringLiteral("diskFreeLimit"), 10.0},
        {K::batteryLowLimit, QStringLiteral("batteryLowLimit"), 15.0},
        {K::warnOnVPNDrop, QStringLiteral("warnOnVPNDrop"), false},
    };
    return table;
}

// Matches the settings key, not the table's second column. An empty result means the key isn't in
// the table; a listed key with nothing stored goes through its fallback instead.
std::optional<QVariant> value(const UserDefaults &defaults, const QString &key)
{
    for (const StoredSetting &setting : stored()) {
        if (setting.key == key)
            return SettingBinding::read(defaults, key, setting.fallback);
    }
    return std::nullopt;
}

} // namespace PreferenceSettings

// Spelled out by hand: a new group has to be added here and in groupTitle(), or it is absent from
// the list and has an empty title.
QList<GroupSlot> groupSlots()
{
    using G = GroupSlot;
    return {G::interface, G::advancedView, G::alertProfile,    G::menuBar, G::notifications, G::monitoring,
            G::alertThresholds, G::history, G::general, G::updates, G::helpAndPrivacy};
}

QString groupTitle(GroupSlot slot)
{
    // Each text is a literal inside its own translate() call, because the translation tools
    // collect only literals. There is no default case, which lets the compiler warn about an
    // enumerator left out.
    switch (slot) {
    case GroupSlot::interface:
        return QCoreApplication::translate("PreferencesForm", "Interface");
    case GroupSlot::advancedView:
        return QCoreApplication::translate("PreferencesForm", "Advanced view");
    case GroupSlot::alertProfile:
        return QCoreApplication::translate("PreferencesForm", "Alert profile");
    case GroupSlot::menuBar:
        //: The settings group of the tray item (the macOS menu bar's counterpart)
        return QCoreApplication::translate("PreferencesForm", "Tray icon");
    case GroupSlot::notifications:
        return QCoreApplication::translate("PreferencesForm", "Notifications");
    case GroupSlot::monitoring:
        return QCoreApplication::translate("PreferencesForm", "Monitoring");
    case GroupSlot::alertThresholds:
        return QCoreApplication::translate("PreferencesForm", "Alert thresholds");
    case GroupSlot::history:
        return QCoreApplication::translate("PreferencesForm", "History");
    case GroupSlot::general:
        return QCoreApplication::translate("PreferencesForm", "General");
    case GroupSlot::updates:
        return QCoreApplication::translate("PreferencesForm", "Updates");
    case GroupSlot::helpAndPrivacy:
        return QCoreApplication::translate("PreferencesForm", "Help and privacy");
    }
    return {};
}

QString versionLine()
{
    return versionLine(AppInfo::versionAndBuild());
}

QString versionLine(const QString &versionAndBuild)
{
    return QStringLiteral("Orlicat ") + versionAndBuild;
}

namespace QuietHourTime {

// Drops fractions and caps hour and minute apart: 1320 gives 22:00 and 1330.7 gives 22:10, while
// 1500 has its hour 25 cut to 23 and becomes 23:00. A negative value gives 00:00.
QTime time(double minutes)
{
    // Any stored double: kept to a range where the integer arithmetic holds.
    const long long m = static_cast<long long>(std::clamp(minutes, -1.0, 1e6));
    const long long hour = m < 60 ? 0 : std::min(m / 60, 23LL);
    const long long minute = std::max(m - 60 * (m / 60), 0LL);
    return QTime(int(hour), int(minute));
}

double minutes(const QTime &time)
{
    // An invalid QTime reports -1 for both hour and minute, which would come out as -61; it counts
    // as midnight instead.
    if (!time.isValid())
        return 0;
    return time.hour() * 60.0 + time.minute();
}

} // namespace QuietHourTime

int LimitScale::positions() const
{
    // Written as negated comparisons so that NaN also ends up here. A scale without a usable step
    // or range has one position, which keeps the clamps below valid.
    if (!(step > 0) || !(maximum >= minimum))
        return 1;
    // The small addition makes up for binary rounding: 0.3 / 0.1 comes out just under 3 and would
    // lose the last position. With it, 0 to 0.3 in steps of 0.1 has 4 positions.
    return int(std::floor((maximum - minimum) / step + 1e-9)) + 1;
}

int LimitScale::position(double value) const
{
    if (!(step > 0))
        return 0;
    // Picks the nearest step, halves upwards within the range: from 50 in steps of 5, 72 is 4.4
    // and gives position 4, while 72.5 gives 5. The clamp happens before the cast, as a double too
    // large for int must not be converted.
    const double at = std::round((value - minimum) / step);
    return int(std::clamp(at, 0.0, double(positions() - 1)));
}

double LimitScale::value(int position) const
{
    // Undoes position() only for values on a step: 72 on that scale comes back as 70. Positions
    // outside the range give the first or last step.
    return minimum + std::clamp(position, 0, positions() - 1) * step;
}

QString limitText(double value, const QString &suffix)
{
    // Nothing is put between number and suffix, so a suffix that needs a space brings its own.
    return Format::number(value, 0) + suffix;
}

QString slotRowLabel(int position)
{
    // The position is printed as passed, with no offset: callers count from the number they want
    // to show.
    return QCoreApplication::translate("SlotRow", "Indicator %1").arg(Format::number(position, 0));
}

QList<ChoiceEntry> cpuTempLimitEntries()
{
    // "Off" is an ordinary entry with the value 0.0, ahead of the limits. The formatted
    // temperature is only the label; the entry's value stays the limit as the options list it.
    QList<ChoiceEntry> entries{{QCoreApplication::translate("CPUTemperatureLimitRows", "Off"), 0.0}};
    for (const double limit : SettingsDefault::cpuTempLimitOptions())
        entries.append({Format::temperature(limit), limit});
    return entries;
}

QList<ChoiceEntry> menuBarMetricEntries(const QList<MenuBarMetric> &absent)
{
    QList<ChoiceEntry> entries;
    // Keeps the order of allCases(). A slot whose stored metric is in `absent` finds no entry of
    // its own in this list.
    for (const MenuBarMetric metric : allCases<MenuBarMetric>())
        if (!absent.contains(metric))
            entries.append({label(metric), rawValue(metric)});
    return entries;
}

SnoozeRowModel SnoozeRowModel::make(const std::optional<Silence> &silence)
{
    // Only a snooze counts as muted here. A silence of another kind gets the same row as no
    // silence, offering to mute for an hour, since "Turn back on" belongs to a snooze.
    if (silence && silence->kind == Silence::Kind::snooze) {
        return {.muted = true,
                .label = SilenceCenter::label(*silence),
                .action = QCoreApplication::translate("SnoozeRow", "Turn back on")};
    }
    return {.muted = false,
            .label = QCoreApplication::translate("SnoozeRow", "Take a break from notifications"),
            .action = QCoreApplication::translate("SnoozeRow", "Mute for 1 hour")};
}

int mutedDrivesCount(const UserDefaults &defaults)
{
    // Nothing stored counts as an empty list, so the result is 0 rather than unknown.
    return int(defaults.stringListValue(SettingsKey::mutedUSBDrives).value_or(QStringList()).size());
}

} // namespace Orlicat
