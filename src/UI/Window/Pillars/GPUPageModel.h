#pragma once

#include "Alerts/PillarStatus.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class AlertEngine;
struct GPUReading;
struct Palette;

// What the graphics page reads of the beat's reading and the engine.
struct GPUPageInputs
{
    double usage = 0;              // fraction 0…1
    bool publishesUsage = true;    // false: the driver gives no utilisation now
    std::optional<QString> name;
    std::uint64_t usedMemoryBytes = 0;
    std::uint64_t allocatedMemoryBytes = 0;
    std::optional<PillarStatus> status;
    AlertLevel level = AlertLevel::normal;

    static GPUPageInputs of(const GPUReading &gpu, const AlertEngine &alerts);
};

// What the graphics page shows, but for the charts' samples.
struct GPUPageModel
{
    PageHeroModel hero;
    QList<Stat> stats; // Model, Memory in use, Memory allocated
    QColor usageColor;  // the usage series, in the pillar's level
    QColor memoryColor; // the memory series, always the accent colour

    bool operator==(const GPUPageModel &) const = default;

    static GPUPageModel make(const GPUPageInputs &in, const Palette &palette);
};

} // namespace Orlicat
