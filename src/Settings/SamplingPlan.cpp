/*
 * Derives each monitor's interval from the user's two intervals and the power state, raising short
 * ones to a floor.
 */
#include "Settings/SamplingPlan.h"

#include <algorithm>

namespace Orlicat {

SamplingPlan::SamplingPlan(double interval, double pingInterval, bool lowPower)
{
    if (!lowPower) {
        metrics = interval;
        processes = std::max(interval, 2.0);
        network = std::max(metrics, 3.0);
        battery = 10;
        ping = pingInterval;
        signal = 10;
        thermal = 5;
        return;
    }
    metrics = std::max(interval, 5.0);
    processes = std::max(interval, 10.0);
    network = std::max(metrics, 3.0); // the network floor applies to the raised metrics value
    battery = 30;
    // Zero must stay zero, or on-demand pings would become automatic; 1 becomes 5, and 15 stays
    // 15.
    ping = (pingInterval > 0 && pingInterval <= 5) ? 5 : pingInterval;
    signal = 30;
    thermal = 30;
}

} // namespace Orlicat
