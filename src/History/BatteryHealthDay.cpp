/*
 * Turns an instant into the text key of its calendar day, and such a key back into the UTC instant
 * at which that local day starts.
 */
#include "History/BatteryHealthDay.h"

#include "Core/MachineFormat.h"

#include <QList>

namespace Orlicat {

QString BatteryHealthDay::key(const QDateTime &date, const QTimeZone &timeZone)
{
    // The zone decides the day: 23:30 UTC on 1 March falls on 2 March one hour further east.
    const QDate day = date.toTimeZone(timeZone).date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString BatteryHealthDay::key(const QDateTime &date)
{
    // Local time follows TZ as the C library sees it now, not a cached zone.
    const QDate day = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::optional<QDateTime> BatteryHealthDay::date() const
{
    QList<int> numbers;
    for (const QString &piece : day.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        const QByteArray text = piece.toLatin1();
        if (auto number = MachineFormat::parseInt(std::string_view(text.constData(), size_t(text.size()))))
            numbers.append(int(*number));
    }
    // Pieces that are not numbers were dropped above, so "2026-xx-02" arrives here with two and is
    // refused.
    if (numbers.size() != 3)
        return std::nullopt;
    const QDate date(numbers[0], numbers[1], numbers[2]);
    // Three numbers may still name no day, as 2026-02-30 does.
    if (!date.isValid())
        return std::nullopt;
    const QDateTime start = date.startOfDay(Qt::LocalTime);
    if (!start.isValid())
        return std::nullopt;
    return start.toUTC();
}

} // namespace Orlicat
