#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace Orlicat {

// One stored day of battery health, keyed by its local calendar day.
struct BatteryHealthDay
{
    QString day; // "yyyy-MM-dd"
    double healthPercent = 0;
    qint64 cycleCount = 0;
    std::optional<double> designCapacity;

    bool operator==(const BatteryHealthDay &) const = default;

    // The Gregorian day of `date` in `timeZone`, "%04d-%02d-%02d".
    static QString key(const QDateTime &date, const QTimeZone &timeZone);
    // The day of `date` in the system's current time zone.
    static QString key(const QDateTime &date);
    // Local midnight at the start of `day` in the current time zone; none when
    // `day` is not three numbers or names no date.
    std::optional<QDateTime> date() const;
};

} // namespace Orlicat
