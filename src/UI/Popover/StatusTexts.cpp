/*
 * Turns battery, memory, connection and router readings into short translated texts, and memory
 * amounts into coloured segments. The functions keep no state between calls: each result comes
 * from the arguments alone, including the current time where an age is needed. Missing optional
 * figures drop their part of a text, while the router and age texts have wording of their own for
 * them. The two MAC functions share one pattern, so what is detected and what is cut agree.
 */
#include "UI/Popover/StatusTexts.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "Readings/BatteryExtras.h"
#include "Readings/BatteryReading.h"
#include "Readings/NetworkReading.h"
#include "Kit/Palette.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

const QString separator = QStringLiteral(" · ");

// Builds the text for both batteryHealthText overloads. Each figure stands alone: 812 cycles
// without a health percentage gives "812 cycles", with no dangling separator.
std::optional<QString> healthText(std::optional<int> cycleCount, std::optional<double> healthPercent)
{
    QStringList parts;
    if (cycleCount)
        parts.append(QCoreApplication::translate("StatusTexts", "%1 cycles").arg(Format::number(*cycleCount, 0)));
    // The percent sign joins the number before it is inserted, so the translated text holds only
    // the placeholder.
    if (healthPercent)
        parts.append(QCoreApplication::translate("StatusTexts", "Health %1")
                         .arg(Format::number(*healthPercent, 0) + QLatin1Char('%')));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(separator);
}

} // namespace

ConnectionFacts ConnectionFacts::of(const NetworkReading &network)
{
    return {network.isConnected, network.interfaceType, network.wifiName, network.interfaceName};
}

namespace StatusTexts {

QString batteryPowerText(const BatteryReading &battery)
{
    return batteryPowerText(battery.isCharging, battery.externalPower, battery.watts, battery.minutesRemaining);
}

// Charging is tested before external power, so "On power" means plugged in but not charging, and
// that text leaves the watts out even when they are known.
QString batteryPowerText(bool isCharging, bool externalPower, std::optional<double> watts,
                         std::optional<int> minutesRemaining)
{
    std::optional<QString> wattsPart;
    // NaN and infinity count as unknown. The sign is dropped because the words already give the
    // direction: -12.5 shows as "12.5 W".
    if (watts && std::isfinite(*watts))
        wattsPart = Format::number(std::abs(*watts), 1) + QStringLiteral(" W");
    QString text;
    if (isCharging)
        text = wattsPart ? QCoreApplication::translate("StatusTexts", "Charging · %1").arg(*wattsPart)
                         : QCoreApplication::translate("StatusTexts", "Charging");
    else if (externalPower)
        text = QCoreApplication::translate("StatusTexts", "On power");
    else
        text = wattsPart ? QCoreApplication::translate("StatusTexts", "Discharging · %1").arg(*wattsPart)
                         : QCoreApplication::translate("StatusTexts", "On battery");
    // Added after whichever text was chosen, so "On power" can carry a duration too.
    if (minutesRemaining)
        text += separator + Format::duration(*minutesRemaining);
    return text;
}

std::optional<QString> batteryHealthText(const BatteryExtras &extras)
{
    return healthText(extras.cycleCount, extras.healthPercent);
}

std::optional<QString> batteryHealthText(const BatteryReading &battery)
{
    return healthText(battery.cycleCount, battery.healthPercent);
}

QList<MemorySegment> memorySegments(std::uint64_t app, std::uint64_t wired, std::uint64_t compressed,
                                    std::uint64_t free, const Palette &palette)
{
    // The colours are copied because setAlphaF changes the object, and the palette is const.
    QColor halfAccent = palette.accent;
    halfAccent.setAlphaF(0.5);
    QColor faintPrimary = palette.primary;
    faintPrimary.setAlphaF(0.12);
    //: Memory used by applications (a short legend label)
    return {{QCoreApplication::translate("StatusTexts", "App"), app, palette.accent},
            //: Memory the kernel keeps for itself (a short legend label)
            {QCoreApplication::translate("StatusTexts", "Wired"), wired, halfAccent},
            //: Compressed memory (a short legend label)
            {QCoreApplication::translate("StatusTexts", "Comp."), compressed, QColor(142, 142, 147)},
            {QCoreApplication::translate("StatusTexts", "Free"), free, faintPrimary}};
}

// The two flags are independent: includingName adds the Wi-Fi name, detailed the interface name.
// Without a connection both are ignored, even if names are still set.
QString connectionLabel(const ConnectionFacts &facts, bool detailed, bool includingName)
{
    if (!facts.isConnected)
        return QCoreApplication::translate("StatusTexts", "No connection");
    QStringList parts{facts.interfaceType};
    if (includingName && facts.wifiName)
        parts.append(outsideName(*facts.wifiName));
    if (detailed && facts.interfaceName)
        parts.append(outsideName(*facts.interfaceName));
    return parts.join(separator);
}

namespace {

// Matches a two-letter kind, an x and exactly twelve hex digits; the lookahead refuses a
// thirteenth. The kind is captured for withoutMACNames, so the group must stay first.
const QRegularExpression &macName()
{
    // Also inside a longer name ("nm_wlx001122334455"): a MAC in a name is one wherever it stands.
    static const QRegularExpression pattern(QStringLiteral("(en|wl|ww|ib|sl)x[0-9A-Fa-f]{12}(?![0-9A-Fa-f])"));
    return pattern;
}

} // namespace

bool embedsMAC(const QString &interfaceName)
{
    return macName().match(interfaceName).hasMatch();
}

// Replaces each match in the text: "nm_wlx001122334455" becomes "nm_wlx…". The x is written out
// again because it lies outside the captured group.
QString withoutMACNames(const QString &text)
{
    QString result = text;
    result.replace(macName(), QStringLiteral("\\1x\u2026"));
    return result;
}

std::optional<QString> routerNote(const RouterProbe &router)
{
    if (router.isBlocked)
        return QCoreApplication::translate(
            "StatusTexts",
            "The system doesn't allow pings from your user, so Orlicat can't tell whether a problem is on "
            "your network. Pings are allowed for the groups in the system setting net.ipv4.ping_group_range, "
            "which includes every group on most desktop systems.");
    // Silence counts only from three recent results on; after two unanswered pings there is no
    // note yet.
    if (!router.hasAnswered && router.recentResults.size() >= 3)
        return QCoreApplication::translate(
            "StatusTexts",
            "Your router doesn't answer pings, so Orlicat can't tell whether a problem is on your network.");
    return std::nullopt;
}

// The order decides: a block hides any latency still held, and a latency is shown even without a
// measuring time.
QString routerValueText(const RouterProbe &router)
{
    if (router.isBlocked)
        //: Router check: the system denied access to the local network
        return QCoreApplication::translate("StatusTexts", "not allowed");
    // Below 10 ms one decimal is kept, as in "3.2 ms"; from 10 up there is none.
    if (router.latencyMs)
        return Format::number(*router.latencyMs, *router.latencyMs < 10 ? 1 : 0) + QStringLiteral(" ms");
    // Never measured gives the dash; measured without a latency falls through to "no reply".
    if (!router.measuredAt)
        return QStringLiteral("\u2014");
    //: Router or DNS check: nothing answered
    return QCoreApplication::translate("StatusTexts", "no reply");
}

QString updatedLabel(const std::optional<QDateTime> &newestSample, const QDateTime &now)
{
    if (!newestSample)
        return QCoreApplication::translate("StatusTexts", "Starting\u2026");
    // Integer division drops the fraction, so 4900 ms gives 4. A sample later than now would give
    // a negative age and is held at 0.
    const qint64 seconds = std::max<qint64>(0, newestSample->msecsTo(now) / 1000);
    return QCoreApplication::translate("StatusTexts", "Updated %1 s ago").arg(Format::number(double(seconds), 0));
}

} // namespace StatusTexts

} // namespace Orlicat
