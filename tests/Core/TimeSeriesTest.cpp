/*
 * Checks how a series numbers, drops, averages and times its samples. Each test fills a series
 * through append with dates counted from the fixed t0, so no result depends on the real clock. Ids
 * count appends from 0, which lets the tests tell from an id which sample survived or stands for a
 * group.
 */
#include "Core/TimeSeries.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Dates the nth value n * secondsApart seconds after t0, so the spacing is the same throughout.
TimeSeries seriesOf(std::initializer_list<double> values, int secondsApart = 1)
{
    TimeSeries series;
    int i = 0;
    for (double v : values)
        series.append(v, t0.addSecs(i++ * secondsApart));
    return series;
}

} // namespace

TEST(TimeSeries, DropsOldestBeyondCapacityAndNeverReusesIds)
{
    TimeSeries series(3600);
    for (int i = 0; i < 3601; ++i)
        series.append(i, t0.addSecs(i));
    // Ids 0 to 3600 were handed out for 3601 appends; dropping id 0 leaves 3600 samples and moves
    // no other id.
    ASSERT_EQ(series.samples().size(), 3600);
    EXPECT_EQ(series.samples().first().id, 1);
    EXPECT_EQ(series.samples().last().id, 3600);
    EXPECT_EQ(series.nextID(), 3601);

    // The samples share one date, so only their number can push old ones out: 500 appended less
    // 180 kept makes 320 the first id left.
    TimeSeries trace(TimeSeries::traceCapacity);
    for (int i = 0; i < 500; ++i)
        trace.append(i, t0);
    EXPECT_EQ(trace.samples().size(), 180);
    EXPECT_EQ(trace.samples().first().id, 320);
}

TEST(TimeSeries, WindowAveragesInGroupsKeepingTheFirstSampleOfEach)
{
    struct Case
    {
        std::vector<double> values;
        int maxPoints;
        std::vector<double> means;
        std::vector<int> ids;
    };
    // The group size is the count divided by maxPoints, rounded up: 5 values in 2 points give
    // groups of 3, so {1, 2, 3} averages 2 and {4, 5} averages 4.5. The last group may be short,
    // as the lone 10 shows.
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 2, {2, 4.5}, {0, 3}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {2, 5, 8, 10}, {0, 3, 6, 9}},
        {{1, 2, 3}, 3, {1, 2, 3}, {0, 1, 2}},
        {{1, 2, 3}, 1, {2}, {0}},
        {{4, 8}, 0, {6}, {0}}, // at least one point
    };
    for (const Case &c : cases) {
        TimeSeries series;
        for (size_t i = 0; i < c.values.size(); ++i)
            series.append(c.values[i], t0.addSecs(qint64(i)));
        // Asking from 60 seconds after t0 keeps every sample inside the 3600-second window, so
        // only the grouping is tested.
        const auto window = series.window(3600, c.maxPoints, t0.addSecs(60));
        ASSERT_EQ(window.size(), qsizetype(c.means.size())) << "maxPoints " << c.maxPoints;
        for (size_t i = 0; i < c.means.size(); ++i) {
            EXPECT_DOUBLE_EQ(window[i].value, c.means[i]);
            EXPECT_EQ(window[i].id, c.ids[i]);
            EXPECT_EQ(window[i].date, t0.addSecs(c.ids[i]));
        }
    }
}

TEST(TimeSeries, WindowKeepsRecentSamplesWhereverTheyStand)
{
    TimeSeries series;
    const QDateTime now = t0.addSecs(1000);
    series.append(1, now.addSecs(-10));
    series.append(2, now.addSecs(-500)); // old, after a newer one
    series.append(3, now.addSecs(-60));  // exactly at the cutoff: kept
    series.append(4, now.addSecs(-61));
    const auto window = series.window(60, 100, now);
    ASSERT_EQ(window.size(), 2);
    EXPECT_EQ(window[0].value, 1);
    EXPECT_EQ(window[1].value, 3);

    // Fifty samples, 49 seconds old at most, fit both limits and come back unchanged, ids and
    // dates included.
    TimeSeries fifty;
    for (int i = 0; i < 50; ++i)
        fifty.append(i, now.addSecs(-49 + i));
    EXPECT_EQ(fifty.window(60, 100, now), fifty.samples());
}

// The interval is in seconds between the last two samples, fractions kept; with fewer than two
// there is none.
TEST(TimeSeries, LastInterval)
{
    EXPECT_FALSE(TimeSeries().lastInterval());
    EXPECT_FALSE(seriesOf({1}).lastInterval());
    EXPECT_EQ(seriesOf({1, 2}, 2).lastInterval(), 2.0);
    TimeSeries uneven;
    uneven.append(1, t0);
    uneven.append(1, t0.addMSecs(1500));
    EXPECT_EQ(uneven.lastInterval(), 1.5);
}
