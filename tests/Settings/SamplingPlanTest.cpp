/*
 * Checks the sampling intervals that come from a refresh interval, a ping interval and the
 * power-saving flag. Each row builds one plan and compares its seven fields in a fixed order; the
 * last lines check equality of plans.
 */
#include "Settings/SamplingPlan.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

using namespace Orlicat;

// Floors for costly readings, raised in power saving; pings on demand stay
// on demand.
TEST(SamplingPlan, FloorsAndPowerSaving)
{
    struct Case
    {
        double interval;
        double ping;
        bool lowPower;
        std::array<double, 7> expected; // metrics, processes, network, battery, ping, signal, thermal
    };
    // Apart from ping, a field is the larger of the interval and its floor: at 5 s, processes and
    // network rise to 5 while battery stays at 10. In power saving a ping of 1 becomes 5, 15 stays
    // 15 and 0 stays 0.
    const Case cases[]{
        {1, 0, false, {1, 2, 3, 10, 0, 10, 5}},
        {2, 5, false, {2, 2, 3, 10, 5, 10, 5}},
        {5, 60, false, {5, 5, 5, 10, 60, 10, 5}},
        {1, 1, true, {5, 10, 5, 30, 5, 30, 30}},
        {2, 0, true, {5, 10, 5, 30, 0, 30, 30}},
        {1, 15, true, {5, 10, 5, 30, 15, 30, 30}},
        {5, 5, true, {5, 10, 5, 30, 5, 30, 30}},
        {5, 60, true, {5, 10, 5, 30, 60, 30, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s, ping " << c.ping << (c.lowPower ? ", power saving" : ""));
        const SamplingPlan plan(c.interval, c.ping, c.lowPower);
        const std::array<double, 7> actual{plan.metrics, plan.processes, plan.network, plan.battery,
                                           plan.ping,    plan.signal,    plan.thermal};
        EXPECT_EQ(actual, c.expected);
    }
    EXPECT_EQ(SamplingPlan(1, 0, false), SamplingPlan(1, 0, false));
    EXPECT_FALSE(SamplingPlan(1, 0, false) == SamplingPlan(1, 0, true));
}
