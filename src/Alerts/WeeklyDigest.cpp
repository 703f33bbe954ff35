/*
 * Turns the stored weekly schedule into a concrete moment: steps through daily occurrences of the
 * set time until the weekday fits, then pushes that moment past silences.
 */
#include "Alerts/WeeklyDigest.h"

#include "Core/WallClock.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace Orlicat {

WeeklyDigestSchedule WeeklyDigestSchedule::current(const UserDefaults &defaults)
{
    namespace K = SettingsKey;
    return {defaults.boolValue(K::weeklyDigestEnabled), int(defaults.intValue(K::weeklyDigestWeekday)),
            int(defaults.intValue(K::weeklyDigestMinutes))};
}

namespace NotificationGate {

std::optional<QDateTime> digestDate(const WeeklyDigestSchedule &schedule, const NotificationPolicy &policy,
                                    const QDateTime &after, const QTimeZone &zone)
{
    if (!schedule.isEnabled)
        return std::nullopt;
    NotificationPolicy unfocused = policy;
    unfocused.focusMutes = false;

    // Out-of-range settings are pulled in, as 1440 would give hour 24, an invalid QTime; 1439
    // gives 23:59.
    const int minutes = std::clamp(schedule.minutes, 0, 1439);
    const int weekday = std::clamp(schedule.weekday, 1, 7);
    // Qt counts Monday as 1 and Sunday as 7.
    const int isoWeekday = weekday == 1 ? 7 : weekday - 1;
    const QTime time(minutes / 60, minutes % 60);

    QDateTime candidate = after;
    bool found = false;
    // From Monday 10:00 with Monday 09:00 set, the first candidate is Tuesday and the seventh is
    // next Monday, so nine steps suffice.
    for (int day = 0; day < 9 && !found; ++day) {
        candidate = WallClock::next(candidate, time, zone);
        if (!candidate.isValid())
            return std::nullopt;
        found = candidate.toTimeZone(zone).date().dayOfWeek() == isoWeekday;
    }
    if (!found)
        return std::nullopt;

    // A second pass is needed when the mute ends inside quiet hours. The result may leave the set
    // weekday: Monday 23:00 with quiet hours until 07:00 becomes Tuesday 07:00.
    for (int move = 0; move < 2; ++move) {
        const std::optional<Silence> silence = NotificationGate::silence(unfocused, candidate, zone);
        if (!silence)
            break;
        candidate = silence->until;
    }
    return candidate;
}

} // namespace NotificationGate

} // namespace Orlicat
