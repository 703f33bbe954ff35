#pragma once

#include "Monitors/SpeedTest/NDT7Measurement.h"

#include <QList>

#include <optional>

// The arithmetic that turns ndt7 measurements and the client's own counts
// into rates (bytes per second) and latencies (milliseconds). Pure functions;
// none answers when there is no sound answer.
namespace Orlicat::SpeedMath {

// The rate of one measurement: the application's own counters when they
// cover at least one byte and half a second, else the TCP counters likewise.
std::optional<double> rate(const NDT7Measurement &measurement);

// The upload rate: the newest server measurement that has a rate. The
// client's own count says what it handed to the system, not what arrived,
// so none when the server measured nothing.
std::optional<double> uploadRate(const QList<NDT7Measurement> &serverMeasurements);

std::optional<double> median(QList<double> values);

struct Latency
{
    std::optional<double> idle;   // the lowest minimum round trip seen
    std::optional<double> loaded; // the median round trip under load

    bool operator==(const Latency &) const = default;
};
// Round trips of zero or less are no readings and are left out.
Latency latency(const QList<NDT7Measurement> &measurements);

} // namespace Orlicat::SpeedMath
