#pragma once

#include "Alerts/PillarStatus.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>

#include <functional>
#include <QString>

#include <optional>

namespace Orlicat {

class AlertEngine;
class HistoryStore;
struct CPUReading;
struct Palette;

// Reads one chart series by its stored key, with the monitor's own memory of it,
// as percentages: the page reads the history store, the overview its section series.
using SeriesReader = std::function<QList<Sample>(const QString &key, const TimeSeries &memory, int maxPoints)>;

// The processor chart's two series, stacked: "System" in gray, then "User"
// in `color`; percentages of the stored or live fractions, at most 120 points.
QList<TrendSeries> cpuSeries(const TimeSeries &user, const TimeSeries &system, const SeriesReader &read,
                             const QColor &color);

// One core's column: how full the bar is, its colour and the figure under it.
struct CoreBar
{
    double fill = 0; // 0…1
    QColor color;
    QString label; // "42", no percent sign

    bool operator==(const CoreBar &) const = default;
};

// The per-core columns for `usage` fractions against the processor limit in
// percent: the alert engine's warning and critical rule applied to each core.
QList<CoreBar> coreBars(const QList<double> &usage, double limit, const Palette &palette);

// What the processor page reads of the beat's reading and the engine.
struct CPUPageInputs
{
    double totalUsage = 0;
    double userUsage = 0;
    double systemUsage = 0;
    QList<double> perCoreUsage;
    std::optional<PillarStatus> status;
    AlertLevel level = AlertLevel::normal;
    double cpuLimit = 80;

    static CPUPageInputs of(const CPUReading &cpu, const AlertEngine &alerts, double cpuLimit);
};

// What the processor page shows, but for the chart's samples.
struct CPUPageModel
{
    PageHeroModel hero;
    QList<Stat> stats; // User, System, Cores
    QColor usageColor; // the "User" series
    QList<CoreBar> cores;

    bool operator==(const CPUPageModel &) const = default;

    static CPUPageModel make(const CPUPageInputs &in, const Palette &palette);
};

} // namespace Orlicat
