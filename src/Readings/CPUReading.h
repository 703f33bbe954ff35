#pragma once

#include <optional>

namespace Orlicat {

// The processor figures the heartbeat hands to the processor evaluation.
struct CPUReading
{
    double totalUsage = 0; // share of the whole processor in use, 0…1
    int coreCount = 1;     // logical processors
    // Sum of every visible process's processor percent (100 = one core);
    // none when the process monitor has no trustworthy sum.
    std::optional<double> visibleCPUSum;
};

} // namespace Orlicat
