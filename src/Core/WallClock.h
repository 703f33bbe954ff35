#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QTimeZone>

// Local wall-clock times across clock changes, resolved explicitly: a time that
// a change skips or repeats is answered the same way on every Qt version.
namespace Orlicat::WallClock {

// The instants (UTC, earliest first) at which the clocks of `zone` read `time`
// on `date`: none when a clock change skips it, two when one repeats it.
QList<QDateTime> occurrences(QDate date, QTime time, const QTimeZone &zone);

// The first instant strictly after `after` at which the clocks of `zone` read
// `time` (UTC). Where a clock change skips that time, the first instant after
// the gap counts; where it repeats it, the earlier reading that still lies
// after `after`.
QDateTime next(const QDateTime &after, QTime time, const QTimeZone &zone);

} // namespace Orlicat::WallClock
