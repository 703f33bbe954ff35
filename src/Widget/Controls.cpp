/*
 * Supplies the mute toggle's state and the texts and symbols of the two widget controls, with the
 * state taken from whatever snapshot the caller's reader returns.
 */
#include "Widget/Controls.h"

#include <QLocale>

namespace Orlicat {

MuteValue MuteControl::currentValue(const Reader &read, const QDateTime &now)
{
    const std::optional<WidgetSnapshot> snapshot = read();
    // A missing snapshot and an expired mute both give the default value: off, with no end.
    if (!snapshot || !snapshot->isSnoozed(now))
        return {};
    return {true, snapshot->snoozedUntil};
}

QString MuteControl::title()
{
    return tr("Mute notifications");
}

QString MuteControl::symbol(bool isOn)
{
    return isOn ? QStringLiteral("bell.slash") : QStringLiteral("bell");
}

QString MuteControl::valueLabel(bool state, const MuteValue &value, const QLocale &locale)
{
    if (!state)
        return tr("Off");
    // The end is converted to local time first: 12:05 UTC at UTC+2 reads as 14:05.
    if (value.until)
        //: The mute's end, a time of day such as 14:05.
        return tr("Until %1").arg(locale.toString(value.until->toLocalTime().time(), QLocale::ShortFormat));
    return tr("On");
}

QString LatencyControl::title()
{
    return tr("Test latency");
}

} // namespace Orlicat
