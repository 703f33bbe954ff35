/*
 * Works out what the memory page shows from one reading, the alert state and the user's limits.
 * MemoryPageInputs::of() gathers these into plain values, and MemoryPageModel::make() derives from
 * them the headline, the bar's segments, the figures and the charts' scale. Limits arrive as
 * percentages and leave as bytes through limitBytes(), since the charts plot bytes.
 */
#include "UI/Window/Pillars/MemoryPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/MemoryReading.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/StatusTexts.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"
#include "UI/Window/Pillars/PillarPageParts.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>

namespace Orlicat {

namespace {


} // namespace

// Computed in double, so fractional percentages count: 16,000,000,000 bytes at 85 percent give
// 13,600,000,000.
double limitBytes(std::uint64_t totalBytes, double percent)
{
    return double(totalBytes) * percent / 100;
}

MemoryPageInputs MemoryPageInputs::of(const MemoryReading &memory, const AlertEngine &alerts,
                                      const PillarLimits &limits)
{
    MemoryPageInputs in;
    in.totalBytes = memory.totalBytes;
    in.usedBytes = memory.usedBytes;
    in.appBytes = memory.appBytes;
    in.wiredBytes = memory.wiredBytes;
    in.compressedBytes = memory.compressedBytes;
    in.freeBytes = memory.freeBytes;
    in.swapUsedBytes = memory.swapUsedBytes;
    in.swapTotalBytes = memory.swapTotalBytes;
    in.pressure = memory.pressure;
    in.status = alerts.status(Pillar::memory);
    in.level = alerts.level(Pillar::memory);
    in.memoryLimit = limits.memory;
    in.swapLimit = limits.swap;
    return in;
}

MemoryPageModel MemoryPageModel::make(const MemoryPageInputs &in, const Palette &palette)
{
    MemoryPageModel model;
    // The total goes into the unit text and the used amount into the figure before it, so the two
    // read as one phrase, used "GB / " total " GB".
    const QString unit = QStringLiteral("GB / ") + Format::number(double(in.totalBytes) / Format::gigabyte, 0) + QStringLiteral(" GB");
    model.hero = pageHeroModel(Format::number(double(in.usedBytes) / Format::gigabyte, 1), unit, in.status, palette);
    model.segments = StatusTexts::memorySegments(in.appBytes, in.wiredBytes, in.compressedBytes, in.freeBytes, palette);

    // The swap figure takes the swap's own level, and only once the engine has judged memory.
    const QColor swapColor = in.status ? Theme::levelColor(in.status->swapLevel, palette) : QColor();
    // Left empty when the swap total is 0, so the figure stands without a second line.
    std::optional<QString> swapDetail;
    if (in.swapTotalBytes != 0)
        swapDetail = QCoreApplication::translate("MemoryPage", "Swap files: %1").arg(ProcessFigures::memoryText(double(in.swapTotalBytes)));
    model.stats = {
        {QCoreApplication::translate("MemoryPage", "Pressure"), label(in.pressure), QColor(), std::nullopt},
        {QStringLiteral("Swap"), ProcessFigures::memoryText(double(in.swapUsedBytes)), swapColor, swapDetail},
        {QCoreApplication::translate("MemoryPage", "Free"), ProcessFigures::memoryText(double(in.freeBytes)), QColor(), std::nullopt},
    };
    model.seriesColor = Theme::levelColor(in.level, palette, palette.accent);
    // A total of 0 means the installed memory is not known. All three optionals then stay empty,
    // as a threshold computed from it would be a limit line at zero.
    if (in.totalBytes != 0) {
        model.memoryTop = double(in.totalBytes);
        // Both limits are shares of installed memory: with 16,000,000,000 bytes and a swap limit
        // of 50, the swap line lies at 8,000,000,000 even if the swap itself is smaller.
        model.memoryThreshold = limitBytes(in.totalBytes, in.memoryLimit);
        // Without swap there is nothing to reach: no limit line, and no axis scaled to it.
        if (in.swapTotalBytes != 0 || in.swapUsedBytes != 0)
            model.swapThreshold = limitBytes(in.totalBytes, in.swapLimit);
    }
    return model;
}

} // namespace Orlicat
