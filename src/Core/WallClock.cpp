#include "Core/WallClock.h"

#include <algorithm>

namespace Orlicat::WallClock {

namespace {

// The wall reading as if it were UTC: subtracting an offset gives an instant.
QDateTime asUtc(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The offsets the zone uses around `wall`: one, or the two of a change.
QList<int> offsetsAround(const QDateTime &wall, const QTimeZone &zone)
{
    QList<int> offsets;
    for (const int days : {-1, 0, 1}) {
        const int offset = zone.offsetFromUtc(wall.addDays(days));
        if (!offsets.contains(offset))
            offsets.append(offset);
    }
    return offsets;
}

// The first instant after the gap that swallowed `wall`.
QDateTime endOfGap(const QDateTime &wall, const QList<int> &offsets, const QTimeZone &zone)
{
    const int largest = *std::max_element(offsets.cbegin(), offsets.cend());
    const int smallest = *std::min_element(offsets.cbegin(), offsets.cend());
    const QDateTime beforeGap = wall.addSecs(-largest);
    const QTimeZone::OffsetData change = zone.nextTransition(beforeGap);
    if (change.atUtc.isValid() && change.atUtc <= wall.addSecs(-smallest))
        return change.atUtc.toUTC();
    // A zone without transition data: read the time with the later offset.
    return wall.addSecs(-smallest);
}

} // namespace

QList<QDateTime> occurrences(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime wall = asUtc(date, time);
    QList<QDateTime> instants;
    for (const int offset : offsetsAround(wall, zone)) {
        const QDateTime instant = wall.addSecs(-offset);
        if (zone.offsetFromUtc(instant) == offset && !instants.contains(instant))
            instants.append(instant);
    }
    std::sort(instants.begin(), instants.end());
    return instants;
}

QDateTime next(const QDateTime &after, QTime time, const QTimeZone &zone)
{
    const QDate today = after.toTimeZone(zone).date();
    // The day before too: a change at midnight can set the clocks back into
    // it. Two days on always hold a reading.
    for (int day = -1; day <= 2; ++day) {
        const QDate date = today.addDays(day);
        QList<QDateTime> candidates = occurrences(date, time, zone);
        if (candidates.isEmpty()) {
            const QDateTime wall = asUtc(date, time);
            candidates.append(endOfGap(wall, offsetsAround(wall, zone), zone));
        }
        for (const QDateTime &candidate : std::as_const(candidates)) {
            if (candidate > after)
                return candidate;
        }
    }
    return {};
}

} // namespace Orlicat::WallClock
