/*
 * Reads the notification settings into a policy value and works out which silence, if any, holds
 * at a given moment. The gate looks at the focus flag first, then weighs the snooze against the
 * quiet hours. It is handed the policy, the time and the zone, and reads no settings itself.
 */
#include "Alerts/NotificationPolicy.h"

#include "Core/WallClock.h"
#include "Settings/FocusFilterState.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr int lastMinuteOfDay = 1439;

// Whole minutes toward zero. The window clamps to one day anyway, so values
// far outside it only need to stay outside.
int wholeMinutes(double stored)
{
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. A stored -5 becomes -1 and 5000 becomes 1440, both still outside 0 to 1439.
    return int(std::trunc(std::clamp(stored, -1.0, 1440.0)));
}

// The platform's "distant future": later than anything the program meets.
const QDateTime &distantFuture()
{
    static const QDateTime date(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace

std::optional<QDateTime> QuietHours::end(const QDateTime &date, const QTimeZone &zone) const
{
    // Both ends are pulled into 0 to 1439, so the QTime built from the end below has a valid hour
    // and minute.
    const int start = std::clamp(startMinutes, 0, lastMinuteOfDay);
    const int stop = std::clamp(endMinutes, 0, lastMinuteOfDay);
    if (!isEnabled || start == stop)
        return std::nullopt;

    const QTime local = date.toTimeZone(zone).time();
    const int minute = local.hour() * 60 + local.minute();
    // A start later than the stop means the window crosses midnight. With 1320 to 420, 23:00
    // (1380) passes the first test and 06:59 (419) the second, while 07:00 (420) is outside.
    const bool inside = start < stop ? (start <= minute && minute < stop) : (minute >= start || minute < stop);
    if (!inside)
        return std::nullopt;
    return WallClock::next(date, QTime(stop / 60, stop % 60), zone);
}

Silence Silence::focus()
{
    return {Kind::focus, distantFuture()};
}

NotificationPolicy NotificationPolicy::current(const UserDefaults &defaults)
{
    namespace K = SettingsKey;
    NotificationPolicy policy;
    policy.isEnabled = defaults.boolValue(K::notificationsEnabled);
    policy.onlyCritical = defaults.boolValue(K::notifyOnlyCritical);
    policy.notifiesRecovery = defaults.boolValue(K::notifyRecovery);
    const double snoozed = defaults.doubleValue(K::notificationsSnoozedUntil);
    if (snoozed > 0) {
        // The stored value is in seconds. Capping it before the multiplication keeps the
        // milliseconds within qint64.
        const double latest = double(distantFuture().toSecsSinceEpoch());
        policy.snoozedUntil = QDateTime::fromMSecsSinceEpoch(qint64(std::min(snoozed, latest) * 1000), Qt::UTC);
    }
    policy.quietHours = {defaults.boolValue(K::quietHoursEnabled), wholeMinutes(defaults.doubleValue(K::quietHoursStart)),
                         wholeMinutes(defaults.doubleValue(K::quietHoursEnd))};
    const std::optional<FocusFilterState> focus = FocusFilterStore::state(defaults);
    policy.focusMutes = focus && focus->mutesNotifications;
    return policy;
}

namespace NotificationGate {

std::optional<Silence> silence(const NotificationPolicy &policy, const QDateTime &now, const QTimeZone &zone)
{
    if (policy.focusMutes)
        return Silence::focus();

    std::optional<Silence> snooze;
    // A snooze that ends exactly at `now` is already over.
    if (policy.snoozedUntil && *policy.snoozedUntil > now)
        snooze = Silence{Silence::Kind::snooze, *policy.snoozedUntil};
    std::optional<Silence> quiet;
    if (const std::optional<QDateTime> end = policy.quietHours.end(now, zone))
        quiet = Silence{Silence::Kind::quietHours, *end};

    if (snooze && quiet)
        return quiet->until > snooze->until ? quiet : snooze;
    return snooze ? snooze : quiet;
}

} // namespace NotificationGate

} // namespace Orlicat
