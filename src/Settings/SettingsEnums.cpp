/*
 * Turns the settings' enumerations into stored text, translated labels, and the numbers that
 * alerts and charts work with. The switches have no default branch, so a value outside its
 * enumeration reaches the return after the switch. Lists of dashboard sections are kept as
 * comma-separated raw values and repaired when read, so a damaged or older text still gives a
 * usable layout. The chart functions build on each other: domain() takes its end from quantum()
 * and bucket(), and its length from span().
 */
#include "Settings/SettingsEnums.h"

#include "Core/Format.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimeZone>

#include <cmath>

namespace Orlicat {

// Comments that start with "//:" are picked up by Qt's translation tools as notes for translators,
// so they have to stay directly above the call they explain.
QString label(AlertLevel level)
{
    switch (level) {
    case AlertLevel::normal:
        //: Alert level
        return QCoreApplication::translate("AlertLevel", "Normal");
    case AlertLevel::warning:
        //: Alert level
        return QCoreApplication::translate("AlertLevel", "Attention");
    case AlertLevel::critical:
        //: Alert level
        return QCoreApplication::translate("AlertLevel", "Critical");
    }
    return {};
}

AlertLevel alertLevelForLoss(std::optional<double> loss, double limit, int lostPings)
{
    // No measurement counts as normal, and so does a single lost ping whatever its percentage: one
    // of two pings lost is 50 percent, yet raises nothing.
    if (!loss || lostPings < 2)
        return AlertLevel::normal;
    // Critical begins at one and a half times the limit, but not below 25 percent: a limit of 2
    // gives max(3, 25) = 25, a limit of 20 gives 30. It is tested before the warning, because such
    // a loss reaches the plain limit as well.
    if (*loss >= std::max(1.5 * limit, 25.0))
        return AlertLevel::critical;
    if (*loss >= limit)
        return AlertLevel::warning;
    return AlertLevel::normal;
}

MenuBarMetric menuBarMetric(const QString &stored)
{
    return fromRaw<MenuBarMetric>(stored).value_or(MenuBarMetric::none);
}

// "MenuBarMetric" is the context under which translations are looked up; changing it, or a source
// text, cuts the link to existing translations. CPU and GPU are literals and skip the lookup.
QString label(MenuBarMetric metric)
{
    switch (metric) {
    case MenuBarMetric::none: return QCoreApplication::translate("MenuBarMetric", "None");
    case MenuBarMetric::cpu: return QStringLiteral("CPU");
    case MenuBarMetric::memory: return QCoreApplication::translate("MenuBarMetric", "Memory");
    case MenuBarMetric::latency: return QCoreApplication::translate("MenuBarMetric", "Latency");
    case MenuBarMetric::network: return QCoreApplication::translate("MenuBarMetric", "Network traffic");
    case MenuBarMetric::disk: return QCoreApplication::translate("MenuBarMetric", "Disk");
    case MenuBarMetric::gpu: return QStringLiteral("GPU");
    case MenuBarMetric::battery: return QCoreApplication::translate("MenuBarMetric", "Battery");
    case MenuBarMetric::temperature: return QCoreApplication::translate("MenuBarMetric", "Temperature");
    case MenuBarMetric::diskFree: return QCoreApplication::translate("MenuBarMetric", "Free space");
    }
    return {};
}

// The abbreviations are source texts of their own, apart from those of label(), so each language
// can choose a form short enough for the bar.
QString shortLabel(MenuBarMetric metric)
{
    switch (metric) {
    case MenuBarMetric::none:
        return {};
    case MenuBarMetric::cpu:
        return QStringLiteral("CPU");
    case MenuBarMetric::memory:
        //: Menu bar label: memory
        return QCoreApplication::translate("MenuBarMetric", "MEM");
    case MenuBarMetric::latency:
        return QStringLiteral("PING");
    case MenuBarMetric::network:
        //: Menu bar label: network traffic
        return QCoreApplication::translate("MenuBarMetric", "NET");
    case MenuBarMetric::disk:
        //: Menu bar label: disk
        return QCoreApplication::translate("MenuBarMetric", "DISK");
    case MenuBarMetric::gpu:
        return QStringLiteral("GPU");
    case MenuBarMetric::battery:
        //: Menu bar label: battery
        return QCoreApplication::translate("MenuBarMetric", "BAT");
    case MenuBarMetric::temperature:
        //: Menu bar label: CPU temperature
        return QCoreApplication::translate("MenuBarMetric", "TEMP");
    case MenuBarMetric::diskFree:
        //: Menu bar label: free disk space
        return QCoreApplication::translate("MenuBarMetric", "FREE");
    }
    return {};
}

// These are samples to measure, not readings: room for the widest digits keeps the readout from
// changing width as values move. If the text of a metric grows longer, its sample has to grow with
// it.
QString widestText(MenuBarMetric metric)
{
    switch (metric) {
    case MenuBarMetric::none:
        return {};
    case MenuBarMetric::cpu:
    case MenuBarMetric::gpu:
    case MenuBarMetric::battery:
        return QStringLiteral("100%");
    case MenuBarMetric::memory:
        return QStringLiteral("99,9 GB");
    case MenuBarMetric::latency:
        return QStringLiteral("999ms");
    case MenuBarMetric::network:
        return QStringLiteral("↓99,9M ↑99,9M");
    case MenuBarMetric::disk: {
        //: Abbreviation of disk read operations
        const QString read = QCoreApplication::translate("MenuBarMetric", "r").toUpper();
        //: Abbreviation of disk write operations
        const QString write = QCoreApplication::translate("MenuBarMetric", "w").toUpper();
        // The letters come from the translations, so the reserved width follows the language;
        // untranslated, this gives "9999R 9999W".
        return QStringLiteral("9999") + read + QStringLiteral(" 9999") + write;
    }
    case MenuBarMetric::temperature:
        // Built by the formatter, so the sample includes the unit text which that function writes.
        return Format::temperature(120);
    case MenuBarMetric::diskFree:
        return QStringLiteral("999,9 GB");
    }
    return {};
}

// This text is what the settings hold, so changing a string here would orphan the choice users
// have stored. The translated name comes from label().
QString rawValue(MenuBarStyle style)
{
    switch (style) {
    case MenuBarStyle::inline_: return QStringLiteral("inline");
    case MenuBarStyle::stacked: return QStringLiteral("stacked");
    }
    return {};
}

QString label(MenuBarStyle style)
{
    switch (style) {
    case MenuBarStyle::inline_:
        //: Menu bar style: icon next to the value
        return QCoreApplication::translate("MenuBarStyle", "Side by side");
    case MenuBarStyle::stacked:
        //: Menu bar style: label above the value
        return QCoreApplication::translate("MenuBarStyle", "Stacked");
    }
    return {};
}

QString label(UIMode mode)
{
    switch (mode) {
    case UIMode::simple: return QCoreApplication::translate("UIMode", "Simple");
    case UIMode::advanced: return QCoreApplication::translate("UIMode", "Advanced");
    }
    return {};
}

QString label(DashboardSection section)
{
    switch (section) {
    case DashboardSection::network: return QCoreApplication::translate("DashboardSection", "Network");
    case DashboardSection::cpu: return QStringLiteral("CPU");
    case DashboardSection::memory: return QCoreApplication::translate("DashboardSection", "Memory");
    case DashboardSection::disk: return QCoreApplication::translate("DashboardSection", "Disk");
    case DashboardSection::gpu: return QStringLiteral("GPU");
    case DashboardSection::battery: return QCoreApplication::translate("DashboardSection", "Battery");
    case DashboardSection::thermal: return QCoreApplication::translate("DashboardSection", "Thermal");
    case DashboardSection::processes: return QCoreApplication::translate("DashboardSection", "Processes");
    case DashboardSection::events: return QCoreApplication::translate("DashboardSection", "Events");
    }
    return {};
}

namespace DashboardSections {

QString encode(const QList<DashboardSection> &sections)
{
    // Raw values are enumerator names and cannot contain a comma, so no escaping is needed. An
    // empty list becomes an empty text, which parse() reads back as an empty list.
    QStringList raw;
    raw.reserve(sections.size());
    for (const DashboardSection section : sections)
        raw.append(rawValue(section));
    return raw.join(QLatin1Char(','));
}

namespace {

// Steps shared by order() and hidden(): the known sections of the stored
// text, in its order, repeats included. Pieces are not trimmed.
QList<DashboardSection> parse(const QString &stored)
{
    QList<DashboardSection> sections;
    for (const QString &piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The text "cpu,foo, disk" yields cpu alone: foo is unknown, and the space makes " disk"
        // unknown too.
        if (const auto section = fromRaw<DashboardSection>(piece))
            sections.append(*section);
    }
    return sections;
}

} // namespace

QList<DashboardSection> order(const QString &stored)
{
    QList<DashboardSection> result;
    for (const DashboardSection section : parse(stored)) {
        if (!result.contains(section))
            result.append(section);
    }
    // Appending what the text did not name lets a section added to the enumeration later appear
    // for users with an older stored order. "disk,cpu,disk" gives disk and cpu, then network,
    // memory, gpu and the rest in declaration order.
    for (const DashboardSection section : allCases<DashboardSection>()) {
        if (!result.contains(section))
            result.append(section);
    }
    return result;
}

QSet<DashboardSection> hidden(const QString &stored)
{
    // Held in a variable because both iterators below must come from the same list; two calls of
    // parse() would give two lists. The set drops repeats, and an empty text hides nothing.
    const QList<DashboardSection> sections = parse(stored);
    return QSet<DashboardSection>(sections.begin(), sections.end());
}

const QString &defaultOrder()
{
    // The static lives until the program ends, which keeps the returned reference valid.
    // defaultsTable() registers this text as the default section order.
    static const QString order = [] {
        const auto cases = allCases<DashboardSection>();
        return encode(QList<DashboardSection>(cases.begin(), cases.end()));
    }();
    return order;
}

} // namespace DashboardSections

QString label(ProcessSort sort)
{
    switch (sort) {
    case ProcessSort::cpu: return QStringLiteral("CPU");
    case ProcessSort::memory: return QCoreApplication::translate("ProcessSort", "Memory");
    case ProcessSort::network: return QCoreApplication::translate("ProcessSort", "Network");
    case ProcessSort::disk: return QCoreApplication::translate("ProcessSort", "Disk");
    case ProcessSort::energy: return QCoreApplication::translate("ProcessSort", "Energy");
    }
    return {};
}

// An empty list has two meanings. For processor, memory and energy the text says that data is
// still being gathered; for network and disk, no activity is an ordinary result.
QString emptyText(ProcessSort sort)
{
    switch (sort) {
    case ProcessSort::cpu:
    case ProcessSort::memory:
    case ProcessSort::energy:
        return QCoreApplication::translate("ProcessSort", "Collecting data…");
    case ProcessSort::network:
        return QCoreApplication::translate("ProcessSort", "No app is sending or receiving data right now.");
    case ProcessSort::disk:
        return QCoreApplication::translate("ProcessSort", "No app is reading or writing to the disk right now.");
    }
    return {};
}

QString label(ConnectionBadge badge)
{
    switch (badge) {
    case ConnectionBadge::hotspot:
        //: Connection type: hotspot or mobile data
        return QCoreApplication::translate("ConnectionBadge", "Hotspot");
    case ConnectionBadge::vpn:
        return QCoreApplication::translate("ConnectionBadge", "VPN");
    }
    return {};
}

// These strings are stored too, so they are bound to existing settings and are not for display.
QString rawValue(TimeRange range)
{
    switch (range) {
    case TimeRange::oneMinute: return QStringLiteral("1m");
    case TimeRange::fiveMinutes: return QStringLiteral("5m");
    case TimeRange::oneHour: return QStringLiteral("1h");
    case TimeRange::day: return QStringLiteral("24h");
    case TimeRange::week: return QStringLiteral("7d");
    }
    return {};
}

int span(TimeRange range)
{
    switch (range) {
    case TimeRange::oneMinute: return 60;
    case TimeRange::fiveMinutes: return 300;
    case TimeRange::oneHour: return 3600;
    case TimeRange::day: return 86400;
    case TimeRange::week: return 604800;
    }
    return 0;
}

// Each span is a whole multiple of its bucket, so both ends of a chart fall on bucket edges. The
// ranges come to 60, 100, 120, 1440 and 2016 buckets; a changed value should keep the division
// exact.
int bucket(TimeRange range)
{
    switch (range) {
    case TimeRange::oneMinute: return 1;
    case TimeRange::fiveMinutes: return 3;
    case TimeRange::oneHour: return 30;
    case TimeRange::day: return 60;
    case TimeRange::week: return 300;
    }
    // 1 and not 0, because quantum() divides by this result.
    return 1;
}

namespace {

// 1 January 2001 00:00 UTC, where the buckets are counted from.
constexpr qint64 referenceDateMSecs = 978'307'200'000;

} // namespace

qint64 quantum(TimeRange range, const QDateTime &date)
{
    const double seconds = double(date.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
    // Rounded down, not towards zero, so that dates before 2001 land in their own bucket: one
    // second before the reference with buckets of 3 seconds is -0.33, which gives bucket -1, where
    // a plain cast would give 0.
    return qint64(std::floor(seconds / bucket(range)));
}

DateInterval domain(TimeRange range, const QDateTime &now)
{
    // Turns the bucket number back into a time. For five minutes, a moment 10 seconds after the
    // reference is in bucket 3, so the end lies at 9 seconds. Each `now` within one bucket thus
    // gives an equal interval. quantum() is a 64-bit number, which makes the whole product 64-bit.
    const qint64 endMSecs = referenceDateMSecs + quantum(range, now) * bucket(range) * 1000;
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(endMSecs, QTimeZone::utc());
    return {end.addSecs(-span(range)), end};
}

} // namespace Orlicat
