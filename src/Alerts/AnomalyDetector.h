#pragma once

#include "Core/TimeSeries.h"

#include <QList>

#include <optional>

namespace Orlicat {

class Clock;

// Small statistical tests on a metric's recent history (samples oldest first,
// in the series' own unit). Each reads the clock once, at the start.
namespace AnomalyDetector {

// How far a series climbed above its low within a window.
struct Rise
{
    double current = 0; // latest value − lowest value of the window
    double peak = 0;    // highest value from the low to the end − lowest value

    bool operator==(const Rise &) const = default;
};

// Mean and population standard deviation of a stretch of the series.
struct Baseline
{
    double mean = 0;
    double deviation = 0;

    bool operator==(const Baseline &) const = default;
};

// Least-squares change per second over the last `window` seconds; none when
// the samples are too few or cover less than half the window.
std::optional<double> slopePerSecond(const QList<Sample> &samples, double window, int minimumSamples,
                                     const Clock &clock);

// The climb within the last `window` seconds; none when the latest sample is older.
std::optional<Rise> rise(const QList<Sample> &samples, double window, const Clock &clock);

// The samples from `window` seconds ago up to `excludingLast` seconds ago;
// none when the series is younger than 80 % of the window or too thin.
std::optional<Baseline> baseline(const QList<Sample> &samples, double window, double excludingLast,
                                 int minimumSamples, const Clock &clock);

// The projected rise over `window` seconds when the series climbs at least
// `minimumRise` that fast and its latest value stands out from the hour before.
std::optional<double> risingFast(const QList<Sample> &samples, double window, double minimumRise,
                                 const Clock &clock);

} // namespace AnomalyDetector

} // namespace Orlicat
