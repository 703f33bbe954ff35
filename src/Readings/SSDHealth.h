#pragma once

#include <cstdint>
#include <optional>

namespace Orlicat {

// Wear and condition of the internal NVMe drive, from its SMART log page.
struct SSDHealth
{
    std::uint8_t criticalWarning = 0;
    std::optional<double> temperatureCelsius; // absent outside 5…100 °C
    int availableSparePercent = 0;
    int availableSpareThreshold = 0;
    int percentageUsed = 0;
    std::uint64_t bytesRead = 0;    // UINT64_MAX: too large to count
    std::uint64_t bytesWritten = 0; // UINT64_MAX: too large to count
    std::uint64_t powerOnHours = 0; // UINT64_MAX: too large to count

    bool operator==(const SSDHealth &) const = default;
};

} // namespace Orlicat
