#pragma once

#include "Alerts/NotificationPolicy.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace Orlicat {

class UserDefaults;

// When the weekly summary is shown: a weekday (1 = Sunday ... 7 = Saturday)
// and a time of day in minutes after local midnight.
struct WeeklyDigestSchedule
{
    bool isEnabled = false;
    int weekday = 2;
    int minutes = 540;

    bool operator==(const WeeklyDigestSchedule &) const = default;

    // Read afresh from the settings on every call.
    static WeeklyDigestSchedule current(const UserDefaults &defaults);
};

namespace NotificationGate {

// The next digest date strictly after `after`, moved past the one-hour mute and
// quiet hours (at most twice); none when the digest is off. Do Not Disturb
// never moves it.
std::optional<QDateTime> digestDate(const WeeklyDigestSchedule &schedule, const NotificationPolicy &policy,
                                    const QDateTime &after, const QTimeZone &zone);

} // namespace NotificationGate

} // namespace Orlicat
