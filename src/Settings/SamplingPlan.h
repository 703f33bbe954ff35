#pragma once

namespace Orlicat {

// The sampling interval of every monitor, in seconds, from the user's two
// intervals and the power state. Costly readings get floors so that a 1 s
// setting never makes them run every second; power saving raises every floor.
struct SamplingPlan
{
    // `interval`: the validated metrics interval (1, 2 or 5); `pingInterval`:
    // the validated ping interval (0 = on demand, 1, 5, 15, 30 or 60);
    // `lowPower`: whether the power-saver profile is active now.
    SamplingPlan(double interval, double pingInterval, bool lowPower);

    double metrics = 1;   // processor, memory, disk, graphics, the heartbeat
    double processes = 2; // the process monitor
    double network = 3;   // the network monitor's refresh
    double battery = 10;
    double ping = 0;      // automatic pings; 0 means on demand only
    double signal = 10;   // the network monitor's Wi-Fi signal interval
    double thermal = 5;

    bool operator==(const SamplingPlan &) const = default;
};

} // namespace Orlicat
