/*
 * Turns speed test figures into words for the user. Rates in bytes per second become megabits and
 * are graded against paired download and upload bounds; the grade then picks a headline, to which
 * a high loaded latency can add a caveat. Responsiveness is graded separately from its own figure.
 * The plan functions estimate a test's data use from the last result, or from a fixed range per
 * engine.
 */
#include "Readings/SpeedVerdict.h"

#include "Core/Format.h"

#include <QCoreApplication>

#include <limits>

namespace Orlicat {

namespace {

double megabits(double bytesPerSecond)
{
    return bytesPerSecond * 8 / 1'000'000;
}

} // namespace

// Bounds are tried from the highest down, and both rates must meet a step. For example, 4,000,000
// bytes/s down and 500,000 up are 32 and 4 Mbit/s: the upload misses the 5 of the first step, so
// the result is videoCallsHD. Without a download rate there is no grade at all.
std::optional<SpeedVerdict> grade(const SpeedTestResult &result)
{
    if (!result.downloadBytesPerSecond)
        return std::nullopt;
    const double down = megabits(*result.downloadBytesPerSecond);
    // Without an upload rate only the download bounds count.
    const double up = result.uploadBytesPerSecond ? megabits(*result.uploadBytesPerSecond)
                                                  : std::numeric_limits<double>::infinity();
    if (down >= 25 && up >= 5)
        return SpeedVerdict::videoCalls4K;
    if (down >= 10 && up >= 3)
        return SpeedVerdict::videoCallsHD;
    if (down >= 3 && up >= 1)
        return SpeedVerdict::browsing;
    return SpeedVerdict::slow;
}

QString headline(SpeedVerdict verdict)
{
    // There is no default case, so compilers that check enum switches can warn when a new verdict
    // lacks its text.
    switch (verdict) {
    case SpeedVerdict::videoCalls4K:
        return QCoreApplication::translate("SpeedVerdict", "Good for video calls and 4K streaming");
    case SpeedVerdict::videoCallsHD:
        return QCoreApplication::translate("SpeedVerdict", "Good for video calls and HD streaming");
    case SpeedVerdict::browsing:
        return QCoreApplication::translate("SpeedVerdict", "Fine for browsing and music; video may stutter");
    case SpeedVerdict::slow:
        return QCoreApplication::translate("SpeedVerdict", "Slow: pages and videos will take a while");
    }
    return {};
}

std::optional<SpeedVerdictPhrase> phrase(const SpeedTestResult &result)
{
    const std::optional<SpeedVerdict> verdict = grade(result);
    if (!verdict)
        return std::nullopt;
    SpeedVerdictPhrase phrase{headline(*verdict), std::nullopt};
    // The caveat does not depend on the grade: a 4K verdict with 250 ms under load still carries
    // it. An absent latency adds none.
    if (result.loadedLatencyMs && *result.loadedLatencyMs >= 200)
        phrase.caveat = QCoreApplication::translate("SpeedVerdict", "Calls may lag while something else is downloading.");
    return phrase;
}

Responsiveness responsiveness(double rpm)
{
    // Lower bounds are inclusive and tested highest first: 800 is high, 799 and 200 are medium,
    // 199 is low.
    if (rpm >= 800)
        return Responsiveness::high;
    if (rpm >= 200)
        return Responsiveness::medium;
    return Responsiveness::low;
}

QString label(Responsiveness level)
{
    switch (level) {
    case Responsiveness::high:
        //: Responsiveness of the connection under load
        return QCoreApplication::translate("Responsiveness", "High");
    case Responsiveness::medium:
        //: Responsiveness of the connection under load
        return QCoreApplication::translate("Responsiveness", "Medium");
    case Responsiveness::low:
        //: Responsiveness of the connection under load
        return QCoreApplication::translate("Responsiveness", "Low");
    }
    return {};
}

QString sentence(Responsiveness level)
{
    switch (level) {
    case Responsiveness::high:
        return QCoreApplication::translate("Responsiveness", "Calls stay responsive even while downloading.");
    case Responsiveness::medium:
        return QCoreApplication::translate(
            "Responsiveness", "Fine for everyday use; heavy downloads may cause brief delays in calls.");
    case Responsiveness::low:
        return QCoreApplication::translate(
            "Responsiveness", "Calls and browsing may lag when something is downloading or uploading.");
    }
    return {};
}

namespace SpeedTestPlan {

QString sizeText(double bytes)
{
    // The unit is not translated.
    return Format::bytes(bytes);
}

std::optional<qint64> estimatedBytes(const std::optional<SpeedTestResult> &last, SpeedTestEngine engine)
{
    // A past result predicts only the same engine's use, and one stored without an engine matches
    // M-Lab. A count of zero or less is treated as no estimate, so the caller falls back to the
    // range.
    if (!last || last->effectiveEngine() != engine || last->transferredBytes <= 0)
        return std::nullopt;
    return last->transferredBytes;
}

QString estimateText(const std::optional<SpeedTestResult> &last, SpeedTestEngine engine)
{
    if (const std::optional<qint64> bytes = estimatedBytes(last, engine))
        //: %1 is an amount of data such as "700 MB"
        return QCoreApplication::translate("SpeedTestPlan", "about %1 of data, like the last test")
            .arg(sizeText(double(*bytes)));
    // The fallback range is 25 MB to 1 GB for M-Lab and 30 MB to 2 GB for the other engine, in the
    // units Format defines.
    const bool mlab = engine == SpeedTestEngine::mlab;
    const double low = mlab ? 25 * Format::megabyte : 30 * Format::megabyte;
    const double high = mlab ? Format::gigabyte : 2 * Format::gigabyte;
    //: %1 and %2 are amounts of data such as "25 MB" and "1.0 GB"
    return QCoreApplication::translate("SpeedTestPlan", "from %1 to more than %2 of data, depending on the speed")
        .arg(sizeText(low), sizeText(high));
}

} // namespace SpeedTestPlan
} // namespace Orlicat
