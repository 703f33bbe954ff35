#pragma once

#include "Core/TimeSeries.h"
#include "Platform/CpuMemory/MemoryPressure.h"

#include <QList>

#include <cstdint>

namespace Orlicat {

class MemoryMonitor;

// The memory monitor's values at one moment, as handed to the alert engine.
struct MemoryReading
{
    MemoryReading() = default;
    explicit MemoryReading(const MemoryMonitor &monitor);

    std::uint64_t usedBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    QList<Sample> usedHistory; // oldest first
    std::uint64_t swapUsedBytes = 0;
    QList<Sample> swapHistory; // oldest first

    bool operator==(const MemoryReading &) const = default;
};

} // namespace Orlicat
