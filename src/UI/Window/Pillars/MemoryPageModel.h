#pragma once

#include "Alerts/PillarStatus.h"
#include "Platform/CpuMemory/MemoryPressure.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>

#include <cstdint>
#include <optional>

namespace Orlicat {

class AlertEngine;
struct MemoryReading;
struct Palette;

// What the memory page reads of the beat's reading, the engine and the limits.
struct MemoryPageInputs
{
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t appBytes = 0;
    std::uint64_t wiredBytes = 0;
    std::uint64_t compressedBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t swapUsedBytes = 0;
    std::uint64_t swapTotalBytes = 0;
    MemoryPressure pressure = MemoryPressure::normal;
    std::optional<PillarStatus> status;
    AlertLevel level = AlertLevel::normal;
    double memoryLimit = 85; // percent of physical memory
    double swapLimit = 50;   // percent of physical memory

    static MemoryPageInputs of(const MemoryReading &memory, const AlertEngine &alerts, const PillarLimits &limits);
};

// What the memory page shows, but for the charts' samples.
struct MemoryPageModel
{
    PageHeroModel hero;
    QList<MemorySegment> segments;
    QList<Stat> stats; // Pressure, Swap, Free
    QColor seriesColor;
    // The charts' scale, in bytes; none until the installed memory is known.
    std::optional<double> memoryTop;       // the installed memory
    std::optional<double> memoryThreshold; // the memory limit's share of it
    std::optional<double> swapThreshold;   // the swap limit's share of it

    bool operator==(const MemoryPageModel &) const = default;

    static MemoryPageModel make(const MemoryPageInputs &in, const Palette &palette);
};

// `percent` of `totalBytes`, where a memory chart draws a limit's line.
double limitBytes(std::uint64_t totalBytes, double percent);

} // namespace Orlicat
