#pragma once

#include "Alerts/NotificationPolicy.h"
#include "Settings/SettingsEnums.h"

#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace Orlicat {

class UserDefaults;

// The settings the form edits, each bound to its key with the value the
// form shows while neither the user nor the registration has one.
namespace PreferenceSettings {

struct StoredSetting
{
    QString key;
    QString property; // the form's name for it
    QVariant fallback; // in the setting's type: Bool, Double, LongLong or String

    bool operator==(const StoredSetting &) const = default;
};

// The 47 settings of the form, in the form's order.
const QList<StoredSetting> &stored();
// The setting's value as the form shows it; none for a key the form does not edit.
std::optional<QVariant> value(const UserDefaults &defaults, const QString &key);

} // namespace PreferenceSettings

// The groups of the form, in their order.
enum class GroupSlot {
    interface,
    advancedView,
    alertProfile,
    menuBar,
    notifications,
    monitoring,
    alertThresholds,
    history,
    general,
    updates,
    helpAndPrivacy,
};

QList<GroupSlot> groupSlots();
// The group's title, translated now.
QString groupTitle(GroupSlot slot);

// The version line of the settings footer and the wide form's last section:
// "Orlicat 1.2 (40)", the same in every language.
QString versionLine();
QString versionLine(const QString &versionAndBuild);

// A time of day stored as minutes after midnight, for the quiet-hour pickers.
namespace QuietHourTime {
// Whole minutes (the fraction dropped); the hour capped at 23, a negative
// minute read as 0.
QTime time(double minutes);
double minutes(const QTime &time);
} // namespace QuietHourTime

// The slider of a limit row: positions 0…count-1, `step` apart from `minimum`.
struct LimitScale
{
    double minimum = 0;
    double maximum = 100;
    double step = 1;

    int positions() const;
    // The nearest position of `value`, kept within the scale.
    int position(double value) const;
    double value(int position) const;
};

// The value shown beside a limit's slider: the number without decimals, then
// the suffix as it stands ("80%", "150 ms").
QString limitText(double value, const QString &suffix);

// "Indicator 1".
QString slotRowLabel(int position);

// One entry of a pop-up list: its text and the value it stores.
struct ChoiceEntry
{
    QString label;
    QVariant value;
    bool operator==(const ChoiceEntry &) const = default;
};

// "Off", then the temperature limits in the user's unit.
QList<ChoiceEntry> cpuTempLimitEntries();
// Every menu-bar metric with its label.
QList<ChoiceEntry> menuBarMetricEntries(const QList<MenuBarMetric> &absent = {});

// The one-hour mute row: while a mute is on it names its end and offers to
// turn notifications back on; otherwise (no silence, quiet hours, Do Not
// Disturb) it offers the mute.
struct SnoozeRowModel
{
    bool muted = false;
    QString label;
    QString action;

    bool operator==(const SnoozeRowModel &) const = default;
    static SnoozeRowModel make(const std::optional<Silence> &silence);
};

// How many drives' tips are muted.
int mutedDrivesCount(const UserDefaults &defaults);

} // namespace Orlicat
