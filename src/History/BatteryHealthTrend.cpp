/*
 * Compares the first and last samples of a list that must be oldest first, and words the
 * difference for display. from() decides direction and size in whole points; sentence() builds on
 * it and adds the time span.
 */
#include "History/BatteryHealthTrend.h"

#include "Core/Format.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {
namespace {

// Health is a percentage: far from the limits of int, but a damaged row must
// not make the conversion undefined.
int wholePoints(double value)
{
    // std::clamp would let NaN through, so it is caught first; infinities become 0 too, not the
    // limit.
    if (!std::isfinite(value))
        return 0;
    return int(std::round(std::clamp(value, -1e6, 1e6))); // halves away from zero
}

} // namespace

std::optional<BatteryHealthTrend> BatteryHealthTrend::from(const QList<Sample> &days)
{
    if (days.size() < 2)
        return std::nullopt;
    // Each end is rounded before subtracting, so the result matches the rounded figures: 90.4 to
    // 89.6 is unchanged (90 and 90), while 90.5 to 90.4 is down 1 (91 to 90).
    const int d = wholePoints(days.constLast().value) - wholePoints(days.constFirst().value);
    if (d > 0)
        return BatteryHealthTrend{Direction::up, d};
    if (d < 0)
        return BatteryHealthTrend{Direction::down, -d};
    return BatteryHealthTrend{};
}

std::optional<QString> BatteryHealthTrend::sentence(const QList<Sample> &days)
{
    // Also guards constFirst() and constLast() below against an empty list.
    const auto trend = from(days);
    if (!trend)
        return std::nullopt;
    const QDate first = days.constFirst().date.toLocalTime().date();
    const QDate last = days.constLast().date.toLocalTime().date();
    const QString span = Format::calendarSpan(first, last);
    const QString points = Format::number(double(trend->points), 0);
    switch (trend->direction) {
    case Direction::up:
        // One point has a text of its own, as the other carries a fixed plural.
        if (trend->points == 1)
            return QCoreApplication::translate("BatteryHealthTrend", "Up 1 point in %1").arg(span);
        return QCoreApplication::translate("BatteryHealthTrend", "Up %1 points in %2").arg(points, span);
    case Direction::down:
        if (trend->points == 1)
            return QCoreApplication::translate("BatteryHealthTrend", "Down 1 point in %1").arg(span);
        return QCoreApplication::translate("BatteryHealthTrend", "Down %1 points in %2").arg(points, span);
    case Direction::unchanged:
        break;
    }
    return QCoreApplication::translate("BatteryHealthTrend", "Unchanged since %1").arg(Format::monthAndYear(first));
}

} // namespace Orlicat
