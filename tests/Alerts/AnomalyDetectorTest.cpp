#include "Alerts/AnomalyDetector.h"

#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using namespace Orlicat::AnomalyDetector;

namespace {

// Samples at the given offsets in seconds before the clock's now, with values from `value`.
template <typename Value>
QList<Sample> samplesAgo(const FakeClock &clock, const QList<double> &ago, Value value)
{
    QList<Sample> samples;
    int id = 0;
    for (const double seconds : ago) {
        samples.append({id, clock.now().addMSecs(-qint64(seconds * 1000)), value(seconds)});
        ++id;
    }
    return samples;
}

QList<double> range(double from, double to, double step)
{
    QList<double> result;
    for (double x = from; x >= to; x -= step)
        result.append(x);
    return result;
}

} // namespace

TEST(AnomalyDetector, SlopeNeedsHalfTheWindowAndDistinctDates)
{
    FakeClock clock;
    const auto line = [](double ago) { return 1000 - 2 * ago; }; // +2 per second
    EXPECT_EQ(slopePerSecond(samplesAgo(clock, {149, 0}, line), 300, 2, clock), std::nullopt);
    EXPECT_NEAR(*slopePerSecond(samplesAgo(clock, {150, 0}, line), 300, 2, clock), 2.0, 1e-9);
    EXPECT_EQ(slopePerSecond(samplesAgo(clock, {400, 150, 0}, line), 300, 3, clock), std::nullopt);
    EXPECT_EQ(slopePerSecond({}, 300, 0, clock), std::nullopt);
    // Every selected sample at one instant.
    QList<Sample> same = samplesAgo(clock, {10, 10, 10}, line);
    EXPECT_EQ(slopePerSecond(same, 0, 1, clock), std::nullopt);
}

TEST(AnomalyDetector, RiseTracksTheLatestLowAndThePeakAfterIt)
{
    FakeClock clock;
    const QList<double> ago = {2000, 100, 80, 60, 40, 20, 0};
    const QList<double> values = {0, 5, 3, 9, 3, 12, 7};
    QList<Sample> samples = samplesAgo(clock, ago, [&](double a) { return values[ago.indexOf(a)]; });
    EXPECT_EQ(rise(samples, 1800, clock), (Rise{4, 9})); // low 3 at 40 s ago (the later one), peak 12

    const QList<double> falling = {3, 2, 1};
    samples = samplesAgo(clock, {20, 10, 0}, [&](double a) { return falling[int(2 - a / 10)]; });
    EXPECT_EQ(rise(samples, 1800, clock), (Rise{0, 0}));

    samples = samplesAgo(clock, {4000, 1900}, [](double) { return 1.0; });
    EXPECT_EQ(rise(samples, 1800, clock), std::nullopt);
}

TEST(AnomalyDetector, BaselineNeedsEightyPercentOfTheWindow)
{
    FakeClock clock;
    const auto alternating = [](double ago) { return int(ago) % 20 == 0 ? 10.0 : 20.0; };
    EXPECT_EQ(baseline(samplesAgo(clock, range(2879, 0, 10), alternating), 3600, 300, 1, clock), std::nullopt);
    const std::optional<Baseline> base = baseline(samplesAgo(clock, range(2880, 0, 10), alternating), 3600, 300, 1, clock);
    ASSERT_TRUE(base);
    EXPECT_NEAR(base->mean, 15, 0.1);
    EXPECT_NEAR(base->deviation, 5, 0.01); // population deviation
}

TEST(AnomalyDetector, RisingFastNeedsSlopeRiseAndAnOutstandingLatest)
{
    FakeClock clock;
    // A flat hour at 100, then a climb of 1 per second over the last 300 s.
    const auto climb = [](double ago) { return ago > 300 ? 100.0 : 100.0 + (300 - ago); };
    const QList<Sample> samples = samplesAgo(clock, range(3600, 0, 10), climb);
    EXPECT_NEAR(*risingFast(samples, 300, 300, clock), 300, 1.0); // flat history: deviation 0 skips the test
    EXPECT_EQ(risingFast(samples, 300, 301, clock), std::nullopt);

    // 29 samples in the window are too few.
    const QList<Sample> thin = samplesAgo(clock, range(3600, 0, 10.4), climb);
    EXPECT_EQ(risingFast(thin, 300, 10, clock), std::nullopt);

    // Younger than 48 minutes: no baseline, so never rising fast.
    const QList<Sample> young = samplesAgo(clock, range(2870, 0, 10), climb);
    EXPECT_EQ(risingFast(young, 300, 10, clock), std::nullopt);

    // A noisy past: the latest must reach mean + 2 × deviation.
    const auto noisy = [](double ago) {
        return ago > 300 ? (int(ago) % 20 == 0 ? 0.0 : 200.0) : 300.0 * (300 - ago) / 300;
    };
    QList<Sample> edge = samplesAgo(clock, range(3600, 0, 10), noisy);
    const std::optional<Baseline> base = baseline(edge, 3600, 300, 120, clock);
    ASSERT_TRUE(base);
    ASSERT_GT(base->deviation, 50);
    edge.last().value = base->mean + 2 * base->deviation; // exactly at the bar
    EXPECT_TRUE(risingFast(edge, 300, 10, clock));
    edge.last().value -= 0.01;
    EXPECT_EQ(risingFast(edge, 300, 10, clock), std::nullopt);
}
