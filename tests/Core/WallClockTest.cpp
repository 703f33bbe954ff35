/*
 * Checks how a time of day on the wall maps to real instants where clocks jump forward or back.
 * Expected moments are written with their UTC offset and converted by utc, so an hour that occurs
 * twice stays unambiguous.
 */
#include "Core/WallClock.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

// A skipped time has no reading, a repeated one two, any other one.
TEST(WallClock, OccurrencesAcrossClockChanges)
{
    const QTimeZone newYork("America/New_York");
    // Clocks go from 02:00 straight to 03:00 that night, so 02:30 never shows.
    EXPECT_EQ(WallClock::occurrences(QDate(2026, 3, 8), QTime(2, 30), newYork), QList<QDateTime>{});
    // 01:30 comes first at offset -4 (05:30 UTC), then again at -5 (06:30 UTC); the earlier is
    // listed first.
    EXPECT_EQ(WallClock::occurrences(QDate(2026, 11, 1), QTime(1, 30), newYork),
              (QList<QDateTime>{utc("2026-11-01T05:30:00Z"), utc("2026-11-01T06:30:00Z")}));
    EXPECT_EQ(WallClock::occurrences(QDate(2026, 5, 4), QTime(1, 30), newYork),
              QList<QDateTime>{utc("2026-05-04T05:30:00Z")});
}

TEST(WallClock, NextReading)
{
    struct Case
    {
        const char *zone;
        const char *after;
        QTime time;
        const char *expected;
    };
    // The answer lies strictly after the given moment: 07:00 asked at 07:00 gives the next day. A
    // skipped time yields the first moment after the gap, and a repeated one is met twice. The day
    // is the zone's own: the Kiritimati answer, 5 May 07:00 there, is still 4 May 17:00 in UTC.
    const QList<Case> cases{
        {"America/New_York", "2026-03-08T01:00:00-05:00", QTime(2, 30), "2026-03-08T03:00:00-04:00"},
        {"America/New_York", "2026-03-08T03:00:00-04:00", QTime(2, 30), "2026-03-09T02:30:00-04:00"},
        {"America/New_York", "2026-11-01T01:00:00-04:00", QTime(1, 30), "2026-11-01T01:30:00-04:00"},
        {"America/New_York", "2026-11-01T01:30:00-04:00", QTime(1, 30), "2026-11-01T01:30:00-05:00"},
        {"America/New_York", "2026-11-01T01:30:00-05:00", QTime(1, 30), "2026-11-02T01:30:00-05:00"},
        // A half-hour change: 02:00 becomes 02:30.
        {"Australia/Lord_Howe", "2026-10-04T01:50:00+10:30", QTime(2, 15), "2026-10-04T02:30:00+11:00"},
        {"Pacific/Kiritimati", "2026-05-04T23:00:00+14:00", QTime(7, 0), "2026-05-05T07:00:00+14:00"},
        {"UTC", "2026-05-04T07:00:00Z", QTime(7, 0), "2026-05-05T07:00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.after);
        EXPECT_EQ(WallClock::next(utc(c.after), c.time, QTimeZone(c.zone)), utc(c.expected));
    }
}
