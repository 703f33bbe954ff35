#pragma once

#include "Readings/SpeedTestResult.h"

#include <QString>

#include <optional>

namespace Orlicat {

// What a connection is good for, judged from a speed test's rates (decimal
// megabits per second); best first.
enum class SpeedVerdict { videoCalls4K, videoCallsHD, browsing, slow };

// The grade of a result; none without a download rate.
std::optional<SpeedVerdict> grade(const SpeedTestResult &result);
QString headline(SpeedVerdict verdict);

// The grade's headline, and a caveat when calls would lag under load.
struct SpeedVerdictPhrase
{
    QString headline;
    std::optional<QString> caveat;

    bool operator==(const SpeedVerdictPhrase &) const = default;
};
std::optional<SpeedVerdictPhrase> phrase(const SpeedTestResult &result);

// How well the connection keeps answering under load, from the round trips
// per minute that the network-quality tool reports.
enum class Responsiveness { high, medium, low };

Responsiveness responsiveness(double rpm);
QString label(Responsiveness level);
QString sentence(Responsiveness level);

// About how much data a speed test will use, told before it starts.
namespace SpeedTestPlan {

// An amount of data, as Format::bytes.
QString sizeText(double bytes);

// What the last test of `engine` moved; none without one of that engine or when it counted nothing.
std::optional<qint64> estimatedBytes(const std::optional<SpeedTestResult> &last, SpeedTestEngine engine);
// "about 700 MB of data, like the last test", or the engine's usual range.
QString estimateText(const std::optional<SpeedTestResult> &last, SpeedTestEngine engine);

} // namespace SpeedTestPlan
} // namespace Orlicat
