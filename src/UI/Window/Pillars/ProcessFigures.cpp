/*
 * Turns one process's raw CPU, memory and energy readings into display text, and its CPU load into
 * a warning colour.
 */
#include "UI/Window/Pillars/ProcessFigures.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Kit/Palette.h"

namespace Orlicat::ProcessFigures {

QString cpuText(double percent)
{
    return Format::number(percent, 1) + QStringLiteral("%");
}

QColor cpuColor(double percent, double limit, const Palette &palette)
{
    // The higher threshold is tested first: with a limit of 80, 120 gives red and 80 to just under
    // 120 gives orange.
    if (percent >= 1.5 * limit)
        return palette.red;
    if (percent >= limit)
        return palette.orange;
    return {};
}

QString memoryText(double bytes)
{
    return MemoryEvaluator::memoryAmountText(bytes);
}

QString energyText(double watts)
{
    // 0.03 W takes this branch, while exactly 0 W is formatted plainly below.
    if (watts > 0 && watts < 0.05)
        return QStringLiteral("< ") + Format::number(0.1, 1) + QStringLiteral(" W");
    return Format::number(watts, 1) + QStringLiteral(" W");
}

} // namespace Orlicat::ProcessFigures
