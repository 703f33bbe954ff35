#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The graphics processor's figures at one moment.
struct GPUReading
{
    bool isAvailable = false; // a graphics processor whose load can be read
    bool hasReading = false;  // its first sample is in
    double usage = 0;         // 0…1
    std::uint64_t usedMemoryBytes = 0;
    std::optional<QString> name;
    std::uint64_t allocatedMemoryBytes = 0; // reserved by the driver, in use or not

    bool operator==(const GPUReading &) const = default;
};

} // namespace Orlicat
