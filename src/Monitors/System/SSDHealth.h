#pragma once

#include "Platform/SysRoot.h"

#include <cstdint>
#include <optional>
#include <span>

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

// Reads and decodes the NVMe SMART / Health Information log page.
namespace NVMeSMART {

// The internal drive's record; none when no internal drive can be read.
std::optional<SSDHealth> readInternal(const SysRoot &root = {});

// None when fewer than 512 bytes are given.
std::optional<SSDHealth> decode(std::span<const std::uint8_t> bytes);

// The low 64 bits of the 128-bit little-endian counter at `offset`, or
// UINT64_MAX when its high 64 bits are not 0. `offset + 16` must lie within `bytes`.
std::uint64_t counter(std::span<const std::uint8_t> bytes, std::size_t offset);

} // namespace NVMeSMART
} // namespace Orlicat
