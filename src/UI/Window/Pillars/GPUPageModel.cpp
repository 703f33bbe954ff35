/*
 * Turns a graphics reading and the engine's verdict into the texts and colours the page shows.
 * GPUPageInputs::of() copies what is needed into plain values, and GPUPageModel::make() works from
 * those and the palette alone, so equal inputs give equal models.
 */
#include "UI/Window/Pillars/GPUPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Readings/GPUReading.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"
#include "UI/Window/Pillars/PillarPageParts.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>

namespace Orlicat {

namespace {

const QString unknown = QStringLiteral("—");

} // namespace

GPUPageInputs GPUPageInputs::of(const GPUReading &gpu, const AlertEngine &alerts)
{
    GPUPageInputs in;
    in.usage = gpu.usage;
    in.publishesUsage = gpu.isAvailable;
    in.name = gpu.name;
    in.usedMemoryBytes = gpu.usedMemoryBytes;
    in.allocatedMemoryBytes = gpu.allocatedMemoryBytes;
    in.status = alerts.status(Pillar::gpu);
    in.level = alerts.level(Pillar::gpu);
    return in;
}

GPUPageModel GPUPageModel::make(const GPUPageInputs &in, const Palette &palette)
{
    GPUPageModel model;
    // The flag decides, not the value: a usage of 0 with the flag set is formatted as a real
    // figure, while a cleared flag gives the dash. A fraction of 0.42 is formatted as 42.
    model.hero = pageHeroModel(in.publishesUsage ? percentFormat(in.usage * 100) : unknown, std::nullopt, in.status,
                               palette);
    // A name of nothing but spaces counts as missing; a usable one is shown untrimmed.
    const bool named = in.name && !in.name->trimmed().isEmpty();
    model.stats = {
        {QCoreApplication::translate("GPUPage", "Model"), named ? *in.name : unknown, QColor(), std::nullopt},
        {QCoreApplication::translate("GPUPage", "Memory in use"), ProcessFigures::memoryText(double(in.usedMemoryBytes)), QColor(), std::nullopt},
        {QCoreApplication::translate("GPUPage", "Memory allocated"), ProcessFigures::memoryText(double(in.allocatedMemoryBytes)), QColor(), std::nullopt},
    };
    model.usageColor = Theme::levelColor(in.level, palette, palette.accent);
    model.memoryColor = palette.accent;
    return model;
}

} // namespace Orlicat
