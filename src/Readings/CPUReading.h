#pragma once

#include <QList>

#include <optional>

namespace Orlicat {

// The processor figures at one moment.
struct CPUReading
{
    double totalUsage = 0; // share of the whole processor in use, 0…1
    int coreCount = 1;     // logical processors
    // Sum of every visible process's processor percent (100 = one core);
    // none when the process monitor has no trustworthy sum.
    std::optional<double> visibleCPUSum;
    bool hasReading = false; // the first sample is in
    double userUsage = 0;    // 0…1
    double systemUsage = 0;  // 0…1
    QList<double> perCore{}; // 0…1 each

    bool operator==(const CPUReading &) const = default;
};

} // namespace Orlicat
