/*
 * Builds the list of accessory batteries from either of two sources: the devices UPower reports,
 * or lines of text from a power tool. Both ways drop entries without a name, hold the charge
 * within 0 to 100 and reduce the state to charging or not, so callers get the same kind of reading
 * from each. The functions keep no state between calls.
 */
#include "Monitors/System/AccessoryBattery.h"

#include "Core/MachineFormat.h"
#include "Platform/Power/UPowerDevices.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Orlicat::AccessoryBatteries {

namespace {

double clampedPercent(double value)
{
    return std::clamp(value, 0.0, 100.0);
}

bool isHorizontalSpace(QChar c)
{
    // Takes in Unicode spaces such as the no-break space, but no line breaks.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontal(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text.at(begin)))
        ++begin;
    while (end > begin && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QStringView trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

std::optional<QList<AccessoryBattery>> read(const QDBusConnection &bus)
{
    // No value means that UPower could not be asked, while an empty list means that it answered
    // and knows no accessories. Callers can keep older readings in the first case.
    const auto devices = enumerateUPowerDevices(bus);
    if (!devices)
        return std::nullopt;
    return fromUPower(*devices);
}

QList<AccessoryBattery> fromUPower(const QList<UPowerDevice> &devices)
{
    QList<AccessoryBattery> result;
    for (const UPowerDevice &device : devices) {
        // Line power, the computer's own batteries, UPSes and monitors are not accessories.
        const bool accessoryKind = device.type >= UPowerDevice::mouse;
        // A battery that does not power the computer belongs to some other device, so it counts
        // although its type is the plain one.
        const bool deviceBattery = device.type == UPowerDevice::battery && !device.powerSupply;
        if (!(accessoryKind || deviceBattery) || !device.isPresent)
            continue;
        const QString name = device.model.trimmed();
        if (name.isEmpty())
            continue;
        // A full battery counts as charging too, as parse() does with "charged".
        const bool charging = device.state == UPowerDevice::charging || device.state == UPowerDevice::fullyCharged;
        result.append({name, clampedPercent(device.percentage), charging});
    }
    return result;
}

// Takes lines such as "-Mouse (id=7)", a tab, then "85%; charging; present: true", which gives
// Mouse, 85 and charging. A line that lacks one of these parts is skipped and the rest are still
// read.
QList<AccessoryBattery> parse(const QString &text)
{
    QList<AccessoryBattery> result;
    for (const QString &rawLine : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringView line = trimmedHorizontal(rawLine);
        if (!line.startsWith(QLatin1Char('-')) || line.contains(QLatin1String("InternalBattery")))
            continue;
        const qsizetype idStart = line.indexOf(QLatin1String(" (id="));
        if (idStart < 0)
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QStringView status = line.sliced(tab + 1);
        // The name lies between the leading dash and " (id=". As the line starts with the dash,
        // idStart is at least 1 and the length cannot be negative: in "-Mouse (id=7)" it is 6,
        // which leaves the 5 letters.
        const QStringView name = trimmedSpacesAndTabs(line.sliced(1, idStart - 1));
        if (name.isEmpty() || status.contains(QLatin1String("present: false")))
            continue;
        const qsizetype percentSign = status.indexOf(QLatin1Char('%'));
        if (percentSign < 0)
            continue;
        const QByteArray number = trimmedSpacesAndTabs(status.first(percentSign)).toUtf8();
        const auto percent = MachineFormat::parseDouble(std::string_view(number.constData(), size_t(number.size())));
        // NaN must go before the clamping, which would let it through.
        if (!percent || std::isnan(*percent))
            continue;
        const QString state = status.sliced(percentSign).toString().toLower();
        // "discharging" contains "charging", so it has to be ruled out by itself: "85%;
        // discharging" gives false, "100%; charged" gives true.
        const bool charging = (state.contains(QLatin1String("charging")) && !state.contains(QLatin1String("discharg")))
                              || state.contains(QLatin1String("charged"));
        result.append({name.toString(), clampedPercent(*percent), charging});
    }
    return result;
}

} // namespace Orlicat::AccessoryBatteries
