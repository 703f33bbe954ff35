#pragma once

#include "Core/TimeSeries.h"
#include "Platform/CpuMemory/MemoryPressure.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The memory figures at one moment, as handed to the alert engine and the views.
struct MemoryReading
{
    std::uint64_t usedBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    QList<Sample> usedHistory; // oldest first
    std::uint64_t swapUsedBytes = 0;
    QList<Sample> swapHistory; // oldest first
    bool hasReading = false; // the first sample is in
    std::uint64_t appBytes = 0;
    std::uint64_t wiredBytes = 0;
    std::uint64_t compressedBytes = 0;
    std::optional<double> swapChange; // bytes over the last hour; none before an hour is kept
    std::uint64_t swapTotalBytes = 0; // the swap space set up; 0 without swap

    bool operator==(const MemoryReading &) const = default;
};

// The localised name of a pressure level: "normal", "elevated" or "critical".
QString label(MemoryPressure pressure);

} // namespace Orlicat
