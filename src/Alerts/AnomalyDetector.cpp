/*
 * Works on a list of samples and one instant in time to give a trend, a climb above the low, or a
 * mean with its spread. The public functions read the clock once and pass it on as plain seconds,
 * so risingFast can run slopeAt and baselineAt against the same moment. Nothing is kept between
 * calls. Samples must be ordered oldest first, because the first and last entries are taken as the
 * ends of the covered time.
 */
#include "Alerts/AnomalyDetector.h"

#include "Core/Clock.h"

#include <cmath>

namespace Orlicat::AnomalyDetector {

namespace {

double secondsSinceEpoch(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> slopeAt(const QList<Sample> &samples, double window, int minimumSamples, double now)
{
    const double cutoff = now - window;
    QList<const Sample *> selected;
    for (const Sample &sample : samples) {
        if (secondsSinceEpoch(sample.date) >= cutoff)
            selected.append(&sample);
    }
    if (selected.isEmpty() || selected.size() < minimumSamples)
        return std::nullopt;
    const double first = secondsSinceEpoch(selected.first()->date);
    const double span = secondsSinceEpoch(selected.last()->date) - first;
    if (span < 0.5 * window)
        return std::nullopt;

    double meanX = 0;
    double meanY = 0;
    for (const Sample *sample : selected) {
        // Times are counted from the first selected sample, because squaring full epoch seconds
        // would cost precision in the sums.
        meanX += secondsSinceEpoch(sample->date) - first;
        meanY += sample->value;
    }
    meanX /= double(selected.size());
    meanY /= double(selected.size());
    double sxx = 0;
    double sxy = 0;
    for (const Sample *sample : selected) {
        const double dx = secondsSinceEpoch(sample->date) - first - meanX;
        sxx += dx * dx;
        sxy += dx * (sample->value - meanY);
    }
    // sxx is 0 when the selected samples share one timestamp, and dividing would then fail. For
    // values 10, 20, 30 at 0, 10, 20 s, sxx and sxy are both 200, giving a slope of 1 per second.
    if (sxx > 0)
        return sxy / sxx;
    return std::nullopt;
}

std::optional<Baseline> baselineAt(const QList<Sample> &samples, double window, double excludingLast,
                                   int minimumSamples, double now)
{
    const double start = now - window;
    const double end = now - excludingLast;
    if (samples.isEmpty())
        return std::nullopt;
    // Only the age of the oldest sample is tested: with a window of 3600 it must be at least 2880
    // s old. Gaps further on show up only in the sample count.
    if (secondsSinceEpoch(samples.first().date) > now - 0.8 * window)
        return std::nullopt;
    int n = 0;
    double sum = 0;
    for (const Sample &sample : samples) {
        const double t = secondsSinceEpoch(sample.date);
        if (t >= start && t <= end) {
            ++n;
            sum += sample.value;
        }
    }
    if (n == 0 || n < minimumSamples)
        return std::nullopt;
    const double mean = sum / n;
    double squares = 0;
    for (const Sample &sample : samples) {
        const double t = secondsSinceEpoch(sample.date);
        if (t >= start && t <= end)
            squares += (sample.value - mean) * (sample.value - mean);
    }
    return Baseline{mean, std::sqrt(squares / n)};
}

} // namespace

std::optional<double> slopePerSecond(const QList<Sample> &samples, double window, int minimumSamples,
                                     const Clock &clock)
{
    return slopeAt(samples, window, minimumSamples, secondsSinceEpoch(clock.now()));
}

std::optional<Rise> rise(const QList<Sample> &samples, double window, const Clock &clock)
{
    const double cutoff = secondsSinceEpoch(clock.now()) - window;
    if (samples.isEmpty() || secondsSinceEpoch(samples.last().date) < cutoff)
        return std::nullopt;
    double low = samples.last().value;
    double highSinceLow = low;
    double high = low; // highest seen so far walking backwards (i.e. after the current position)
    for (qsizetype i = samples.size() - 1; i >= 0; --i) {
        const Sample &sample = samples.at(i);
        if (secondsSinceEpoch(sample.date) < cutoff)
            break;
        high = std::max(high, sample.value);
        // Values 5, 2, 9, 4 end with low 2 and highSinceLow 9, so the result is current 2 and peak
        // 7. The strict comparison keeps the later of two equal lows.
        if (sample.value < low) {
            low = sample.value;
            highSinceLow = high;
        }
    }
    return Rise{samples.last().value - low, highSinceLow - low};
}

std::optional<Baseline> baseline(const QList<Sample> &samples, double window, double excludingLast,
                                 int minimumSamples, const Clock &clock)
{
    return baselineAt(samples, window, excludingLast, minimumSamples, secondsSinceEpoch(clock.now()));
}

std::optional<double> risingFast(const QList<Sample> &samples, double window, double minimumRise, const Clock &clock)
{
    const double now = secondsSinceEpoch(clock.now());
    const std::optional<double> slope = slopeAt(samples, window, 30, now);
    if (!slope)
        return std::nullopt;
    const double projected = window * *slope;
    if (projected < minimumRise)
        return std::nullopt;
    if (samples.isEmpty())
        return std::nullopt;
    const double latest = samples.last().value;
    // The baseline stops where the slope window starts, so the climb being judged does not lift
    // the mean it is compared with.
    const std::optional<Baseline> base = baselineAt(samples, 3600, window, 120, now);
    if (!base)
        return std::nullopt;
    // With mean 40 and deviation 5 the latest value must reach 50. A perfectly flat baseline has
    // deviation 0 and skips this test.
    if (base->deviation > 0 && latest < base->mean + 2 * base->deviation)
        return std::nullopt;
    return projected;
}

} // namespace Orlicat::AnomalyDetector
