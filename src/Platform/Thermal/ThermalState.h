#pragma once

#include "Platform/SysRoot.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// How hot the machine runs, in the four steps the rest of the program knows.
enum class ThermalState { nominal, fair, serious, critical };

// One thermal zone's temperature and trip points, in °C.
struct ThermalZone
{
    struct TripPoint
    {
        QString type; // "passive", "active", "hot", "critical"
        double celsius = 0;

        bool operator==(const TripPoint &) const = default;
    };

    QString type;
    double celsius = 0;
    QList<TripPoint> trips;

    bool operator==(const ThermalZone &) const = default;
};

// Degrees below a passive trip point from which the state counts as fair.
inline constexpr double thermalFairMargin = 5.0;

// The state for the zones' temperatures and whether the processor has been
// throttled since the last look.
ThermalState thermalStateFrom(const QList<ThermalZone> &zones, bool throttled);

// Where the thermal state comes from.
class ThermalStateSource
{
public:
    virtual ~ThermalStateSource() = default;
    virtual ThermalState current() = 0;
};

// Linux has no thermal state: derived from /sys/class/thermal's zones and the
// processors' throttle counters. Without zones the state is nominal.
class ThermalZoneStateSource final : public ThermalStateSource
{
public:
    explicit ThermalZoneStateSource(SysRoot root = {});

    ThermalState current() override;

    QList<ThermalZone> zones() const;
    // The sum of every processor's core and package throttle counts.
    std::optional<std::uint64_t> throttleCount() const;

private:
    SysRoot m_root;
    std::optional<std::uint64_t> m_lastThrottleCount;
};

} // namespace Orlicat
