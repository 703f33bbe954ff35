/*
 * Turns a processor reading and the engine's verdict into plain values the page can draw.
 * CPUPageInputs::of() copies what is needed out of the reading and the engine, and
 * CPUPageModel::make() formats it and picks colours from the given palette, calling coreBars() for
 * the columns. cpuSeries() stands apart: it builds the chart's series through a reader supplied by
 * the caller. Usage arrives as fractions, while limits and texts are in percent.
 */
#include "UI/Window/Pillars/CPUPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/CPUReading.h"
#include "Kit/Palette.h"
#include "Kit/Theme.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// The processor chart is shared with the overview and holds fewer points.
constexpr int cpuChartPoints = 120;
const QColor systemGray(142, 142, 147);

} // namespace

QList<TrendSeries> cpuSeries(const TimeSeries &user, const TimeSeries &system, const SeriesReader &read,
                             const QColor &color)
{
    // The keys name the stored series, so they have to match the ones the history is kept under.
    return {
        {QCoreApplication::translate("CPUPage", "System"), read(QStringLiteral("cpuSystem"), system, cpuChartPoints), systemGray},
        {QCoreApplication::translate("CPUPage", "User"), read(QStringLiteral("cpuUser"), user, cpuChartPoints), color},
    };
}

QList<CoreBar> coreBars(const QList<double> &usage, double limit, const Palette &palette)
{
    QList<CoreBar> bars;
    bars.reserve(usage.size());
    for (const double value : usage) {
        // NaN reads as an idle core rather than poisoning the drawing.
        const double fill = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
        // The limit is in percent, so the fraction is scaled before the two are compared: 0.42
        // becomes 42, is judged against a limit such as 80, and is labelled "42". A reading of 1.3
        // has already been cut to 1 and shows as "100".
        const double percent = fill * 100;
        const AlertLevel level = CPUEvaluator::percentLevel(percent, limit);
        bars.append({fill, Theme::levelColor(level, palette, palette.accent), Format::number(percent, 0)});
    }
    return bars;
}

CPUPageInputs CPUPageInputs::of(const CPUReading &cpu, const AlertEngine &alerts, double cpuLimit)
{
    CPUPageInputs in;
    in.totalUsage = cpu.totalUsage;
    in.userUsage = cpu.userUsage;
    in.systemUsage = cpu.systemUsage;
    in.perCoreUsage = cpu.perCore;
    in.status = alerts.status(Pillar::cpu);
    in.level = alerts.level(Pillar::cpu);
    in.cpuLimit = cpuLimit;
    return in;
}

CPUPageModel CPUPageModel::make(const CPUPageInputs &in, const Palette &palette)
{
    CPUPageModel model;
    model.hero = pageHeroModel(percentFormat(in.totalUsage * 100), std::nullopt, in.status, palette);
    model.stats = {
        {QCoreApplication::translate("CPUPage", "User"), percentFormat(in.userUsage * 100), QColor(), std::nullopt},
        {QCoreApplication::translate("CPUPage", "System"), percentFormat(in.systemUsage * 100), QColor(), std::nullopt},
        {QCoreApplication::translate("CPUPage", "Cores"), Format::number(double(in.perCoreUsage.size()), 0), QColor(), std::nullopt},
    };
    // This colour follows the level of the whole processor, while coreBars() judges each core by
    // itself, so one busy core can change colour while the chart doesn't.
    model.usageColor = Theme::levelColor(in.level, palette, palette.accent);
    model.cores = coreBars(in.perCoreUsage, in.cpuLimit, palette);
    return model;
}

} // namespace Orlicat
