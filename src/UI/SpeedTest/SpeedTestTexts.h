#pragma once

#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Readings/SpeedTestResult.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Orlicat {

// The texts the speed-test views show: rates, latencies, the progress line,
// a result's one-line forms. Pure functions of their inputs.
namespace SpeedTestTexts {

// "9.5 Mb/s" below 10 megabits per second (one decimal), "45 Mb/s" from 10 up;
// the decimals follow the unrounded rate.
QString rate(double bytesPerSecond);
// "23 ms".
QString latency(double milliseconds);
// "—" for a missing figure.
QString missing();
// The date of a result, relative to `now`.
QString date(const QDateTime &date, const QDateTime &now);

// "Measuring download… · 45 Mb/s"; empty while idle.
QString progress(SpeedTestCenter::Phase phase, std::optional<double> liveRate);
// "↓ 45 Mb/s · ↑ 9.5 Mb/s", the present parts only.
QString speeds(const SpeedTestResult &result);
// "Today at 12:34 · Speed ↓ 45 Mb/s · ↑ 9.5 Mb/s", with no-break spaces and
// hyphens inside each piece, so the line wraps only at the separators.
QString strip(const SpeedTestResult &result, const QDateTime &now);
// "Responsiveness: High (1,200 RPM)"; none without a responsiveness figure.
std::optional<QString> responsiveness(const SpeedTestResult &result);

// The public-address lookup's line while no address is known: checking, not
// checked on this connection, or failed; none otherwise.
std::optional<QString> publicIPStatus(bool isEnabled, bool hasAddress, bool isChecking, bool waitingForRequest,
                                      bool failed);

} // namespace SpeedTestTexts
} // namespace Orlicat
