/*
 * Checks the next weekly digest date against a table of schedules, notification policies and
 * current times, all in Berlin time. Each row passes through one call of
 * NotificationGate::digestDate, and the optional result is turned into text and compared with the
 * expected string. Current times are fixed in the rows, so the outcome does not depend on the day
 * the test runs.
 */
#include "Alerts/WeeklyDigest.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const QTimeZone berlin("Europe/Berlin");

// Only the date and time of the parsed text are kept and then paired with Berlin, not with the
// machine's own zone.
QDateTime local(const char *text)
{
    return QDateTime(QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")).date(),
                     QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")).time(),
                     berlin);
}

// The UTC time shows which offset was used: on 2026-10-25 Berlin has 02:30 twice, first at 00:30
// UTC and again at 01:30 UTC.
QString shown(const std::optional<QDateTime> &date)
{
    if (!date)
        return QStringLiteral("none");
    return date->toTimeZone(berlin).toString(QStringLiteral("ddd yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC ")
        + date->toUTC().toString(QStringLiteral("HH:mm"));
}

} // namespace

// Due, not yet and overdue; the mute and quiet hours move the date at most
// twice, Do Not Disturb never; clocks that skip or repeat the time.
TEST(WeeklyDigest, NextDateAcrossSilencesAndClockChanges)
{
    // Minutes after midnight, 1320 to 420: the range runs past midnight, from 22:00 to 07:00.
    const QuietHours night{true, 22 * 60, 7 * 60};
    struct Case
    {
        const char *name;
        // On or off, weekday from 1 for Sunday to 7 for Saturday, and minutes after midnight:
        // {true, 2, 540} is Monday 09:00.
        WeeklyDigestSchedule schedule;
        NotificationPolicy policy;
        QDateTime now;
        const char *expected;
    };
    auto muted = [](const char *until) {
        NotificationPolicy policy;
        policy.snoozedUntil = local(until);
        return policy;
    };
    // Takes a policy so that it can add quiet hours to a mute: a digest at 21:45 moves to the
    // mute's end at 22:30, which is quiet, and then to 07:00.
    auto quietAnd = [&](NotificationPolicy policy) {
        policy.quietHours = night;
        return policy;
    };
    NotificationPolicy focus;
    focus.focusMutes = true;
    const Case cases[] = {
        {"a minute before: the same Monday", {true, 2, 540}, {}, local("2026-03-02 08:59"),
         "Mon 2026-03-02 09:00:00 UTC 08:00"},
        {"at the time: next week", {true, 2, 540}, {}, local("2026-03-02 09:00"), "Mon 2026-03-09 09:00:00 UTC 08:00"},
        {"later that week", {true, 2, 540}, {}, local("2026-03-05 12:00"), "Mon 2026-03-09 09:00:00 UTC 08:00"},
        {"off", {false, 2, 540}, {}, local("2026-03-02 08:00"), "none"},
        {"Sunday 23:00 in quiet hours", {true, 1, 23 * 60}, quietAnd({}), local("2026-03-02 08:00"),
         "Mon 2026-03-09 07:00:00 UTC 06:00"},
        {"a mute ending in quiet hours: two moves", {true, 2, 21 * 60 + 45}, quietAnd(muted("2026-03-02 22:30")),
         local("2026-03-02 08:00"), "Tue 2026-03-03 07:00:00 UTC 06:00"},
        {"quiet hours with a longer mute: its end", {true, 2, 6 * 60}, quietAnd(muted("2026-03-09 08:00")),
         local("2026-03-02 08:00"), "Mon 2026-03-09 08:00:00 UTC 07:00"},
        {"a mute ending at the time does not move it", {true, 2, 540}, muted("2026-03-09 09:00"),
         local("2026-03-02 10:00"), "Mon 2026-03-09 09:00:00 UTC 08:00"},
        {"Do Not Disturb does not move it", {true, 2, 540}, focus, local("2026-03-02 08:00"),
         "Mon 2026-03-02 09:00:00 UTC 08:00"},
        {"weekday 0 is Sunday, minutes -5 midnight", {true, 0, -5}, {}, local("2026-03-02 08:00"),
         "Sun 2026-03-08 00:00:00 UTC 23:00"},
        {"weekday 9 is Saturday, minutes 2000 23:59", {true, 9, 2000}, {}, local("2026-03-02 08:00"),
         "Sat 2026-03-07 23:59:00 UTC 22:59"},
        {"across the spring change", {true, 2, 540}, {}, local("2026-03-23 10:00"),
         "Mon 2026-03-30 09:00:00 UTC 07:00"},
        {"a skipped time: the first after the gap", {true, 1, 150}, {}, local("2026-03-23 10:00"),
         "Sun 2026-03-29 03:00:00 UTC 01:00"},
        {"a repeated time: the first", {true, 1, 150}, {}, local("2026-10-20 10:00"),
         "Sun 2026-10-25 02:30:00 UTC 00:30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(NotificationGate::digestDate(c.schedule, c.policy, c.now, berlin)), QString::fromLatin1(c.expected));
    }
}
