#pragma once

#include "Core/TimeSeries.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// How battery health changed from the first to the last stored day, in whole
// percentage points, and the sentence shown beside its chart.
struct BatteryHealthTrend
{
    enum class Direction { down, up, unchanged };

    Direction direction = Direction::unchanged;
    int points = 0; // 0 when unchanged

    bool operator==(const BatteryHealthTrend &) const = default;

    // None with fewer than two days; the days in between do not matter.
    static std::optional<BatteryHealthTrend> from(const QList<Sample> &days);
    // "Up 2 points in 3 weeks", "Unchanged since March 2026"; none without a trend.
    static std::optional<QString> sentence(const QList<Sample> &days);
};

} // namespace Orlicat
