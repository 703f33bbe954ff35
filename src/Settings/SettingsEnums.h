#pragma once

#include "Core/StoredEnum.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The closed enumerations that settings are stored as and that the alert
// engine, the menu bar, the dashboards and the charts share. Each lists its
// cases in display order (allCases), has a stored form (rawValue) and labels
// translated when they are read.
namespace Orlicat {

// Those stored by their enumerators' names: their order of declaration is
// their display order, and a renamed enumerator would lose what users stored.
inline namespace SettingsEnumsMeta {
Q_NAMESPACE

// What one menu-bar readout slot shows.
enum class MenuBarMetric { none, cpu, memory, latency, network, disk, gpu, battery, temperature, diskFree };
Q_ENUM_NS(MenuBarMetric)

// The popover's dashboard.
enum class UIMode { simple, advanced };
Q_ENUM_NS(UIMode)

// A section of the Advanced dashboard; its id is its raw value.
enum class DashboardSection { network, cpu, memory, disk, gpu, battery, thermal, processes, events };
Q_ENUM_NS(DashboardSection)

// The resource by which processes are ranked.
enum class ProcessSort { cpu, memory, network, disk, energy };
Q_ENUM_NS(ProcessSort)

} // namespace SettingsEnumsMeta

template <>
inline constexpr bool storedByName<MenuBarMetric> = true;
template <>
inline constexpr bool storedByName<UIMode> = true;
template <>
inline constexpr bool storedByName<DashboardSection> = true;
template <>
inline constexpr bool storedByName<ProcessSort> = true;

// How bad a pillar's state is; ordered, the worst of a set is its maximum.
// Stored as its number, so listed by hand.
enum class AlertLevel : std::uint8_t { normal = 0, warning = 1, critical = 2 };

template <>
constexpr auto allCases<AlertLevel>()
{
    return std::array{AlertLevel::normal, AlertLevel::warning, AlertLevel::critical};
}
constexpr int rawValue(AlertLevel level) { return int(level); }
QString label(AlertLevel level);
// The level of a packet loss in percent against the `lossLimit` setting; one
// lost probe never raises a level.
AlertLevel alertLevelForLoss(std::optional<double> loss, double limit, int lostPings);

// A stored slot value; anything that is no raw value reads as none.
MenuBarMetric menuBarMetric(const QString &stored);
QString label(MenuBarMetric metric);
QString shortLabel(MenuBarMetric metric);
// The longest text a readout of the metric can show; the readout is laid out for it.
QString widestText(MenuBarMetric metric);

// How the menu-bar readouts are drawn. Listed by hand: `inline` is stored,
// which no enumerator can be named.
enum class MenuBarStyle { inline_, stacked };

template <>
constexpr auto allCases<MenuBarStyle>()
{
    return std::array{MenuBarStyle::inline_, MenuBarStyle::stacked};
}
QString rawValue(MenuBarStyle style);
QString label(MenuBarStyle style);

QString label(UIMode mode);

QString label(DashboardSection section);
inline size_t qHash(DashboardSection section, size_t seed = 0) { return ::qHash(rawValue(section), seed); }

// The stored form of a list of sections: raw values joined by ",", and back.
namespace DashboardSections {
QString encode(const QList<DashboardSection> &sections);
// Every section exactly once: the stored order first, then the missing ones.
QList<DashboardSection> order(const QString &stored);
QSet<DashboardSection> hidden(const QString &stored);
// All sections in declaration order, encoded. Computed once.
const QString &defaultOrder();
} // namespace DashboardSections

QString label(ProcessSort sort);
// Shown when no process uses the resource.
QString emptyText(ProcessSort sort);

// The kind of connection shown as a badge beside the readout. Not stored, so
// it keeps its short hand list.
enum class ConnectionBadge { hotspot, vpn };

template <>
constexpr auto allCases<ConnectionBadge>()
{
    return std::array{ConnectionBadge::hotspot, ConnectionBadge::vpn};
}
QString label(ConnectionBadge badge);

// The span of the live charts. Listed by hand: stored as "1m", "5m", "1h",
// "24h" and "7d".
enum class TimeRange { oneMinute, fiveMinutes, oneHour, day, week };

template <>
constexpr auto allCases<TimeRange>()
{
    using T = TimeRange;
    return std::array{T::oneMinute, T::fiveMinutes, T::oneHour, T::day, T::week};
}
QString rawValue(TimeRange range);
// Seconds shown, and seconds per chart bucket.
int span(TimeRange range);
int bucket(TimeRange range);

// A closed span of dates.
struct DateInterval
{
    QDateTime start;
    QDateTime end;

    bool operator==(const DateInterval &) const = default;
};

// The number of the bucket holding `date`, counted from 1 January 2001 UTC.
qint64 quantum(TimeRange range, const QDateTime &date);
// The visible span of a chart ending at the start of the bucket holding `now`,
// so that it moves in whole buckets.
DateInterval domain(TimeRange range, const QDateTime &now);

} // namespace Orlicat
