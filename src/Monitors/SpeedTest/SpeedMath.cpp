/*
 * Reduces a list of server measurements to one upload rate and a pair of latencies, giving none
 * where the readings don't support a number. Both sets of counters in a measurement pass the same
 * thresholds in pairRate().
 */
#include "Monitors/SpeedTest/SpeedMath.h"

#include <algorithm>

namespace Orlicat::SpeedMath {
namespace {

constexpr double microsecondsPerSecond = 1'000'000.0;
constexpr double minimumSeconds = 0.5;

// 1,000,000 bytes in 2,000,000 microseconds give 500,000 bytes per second. The half-second minimum
// also keeps a zero or negative time out of the division.
std::optional<double> pairRate(std::optional<qint64> bytes, std::optional<qint64> microseconds)
{
    if (!bytes || !microseconds || *bytes < 1)
        return std::nullopt;
    const double seconds = double(*microseconds) / microsecondsPerSecond;
    if (seconds < minimumSeconds)
        return std::nullopt;
    return double(*bytes) / seconds;
}

} // namespace

std::optional<double> rate(const NDT7Measurement &measurement)
{
    if (const auto app = pairRate(measurement.appBytes, measurement.appElapsedMicroseconds))
        return app;
    return pairRate(measurement.bytesReceived, measurement.tcpElapsedMicroseconds);
}

std::optional<double> uploadRate(const QList<NDT7Measurement> &serverMeasurements)
{
    // The list grows at its end, so this walks back from the newest; a last measurement without a
    // usable rate gives way to the one before it.
    for (auto it = serverMeasurements.crbegin(); it != serverMeasurements.crend(); ++it) {
        if (const auto server = rate(*it))
            return server;
    }
    return std::nullopt;
}

// Takes a copy because it sorts. For 40, 10, 30, 20 the middle index is 2, so the result is the
// mean of 20 and 30, which is 25.
std::optional<double> median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) * 0.5;
}

Latency latency(const QList<NDT7Measurement> &measurements)
{
    std::optional<qint64> lowestMin;
    QList<double> roundTrips;
    for (const NDT7Measurement &m : measurements) {
        // The first valid reading is compared with itself, which seeds the minimum without a
        // sentinel.
        if (m.minRTTMicroseconds && *m.minRTTMicroseconds >= 1)
            lowestMin = std::min(lowestMin.value_or(*m.minRTTMicroseconds), *m.minRTTMicroseconds);
        if (m.rttMicroseconds && *m.rttMicroseconds >= 1)
            roundTrips.append(double(*m.rttMicroseconds) / 1000.0);
    }
    Latency result;
    if (lowestMin)
        result.idle = double(*lowestMin) / 1000.0;
    result.loaded = median(roundTrips);
    return result;
}

} // namespace Orlicat::SpeedMath
