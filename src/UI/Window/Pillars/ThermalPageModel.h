#pragma once

#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Readings/ChartSeries.h"
#include "Readings/ThermalReading.h"
#include "Platform/Thermal/ThermalState.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace Orlicat {

class AlertEngine;

// The four steps of the thermal state, the current one and how far the fill reaches.
struct ThermalScale
{
    // One step as drawn: its bar's fill and whether it is the current step.
    struct Segment
    {
        QString label;
        QColor fill;
        bool isCurrent = false;

        bool operator==(const Segment &) const = default;
    };

    ThermalState state = ThermalState::nominal;
    QList<std::pair<ThermalState, QString>> steps;

    explicit ThermalScale(ThermalState state);

    // The position of the state among the steps; 0 for one that isn't there.
    int currentIndex() const;
    // Accent at the first step, orange at the second, red above.
    QColor fillColor(const Palette &palette) const;
    // Filled up to the current step, the track colour after it.
    QList<Segment> segments(const Palette &palette) const;
    QString currentLabel() const;
};

// What the thermal page reads of the beat's reading, the monitor and the engine.
struct ThermalPageInputs
{
    ThermalState state = ThermalState::nominal;
    QString stateLabel;
    QString explanation;
    std::optional<double> cpuTemperature;
    std::optional<double> gpuTemperature;
    QList<ThermalFan> fans;
    bool hasSensors = false;
    std::optional<PillarStatus> status;
    AlertLevel level = AlertLevel::normal;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> cpuSamples;
    QList<Sample> gpuSamples;
    QList<Sample> fanSamples;

    // The figures of `reading`, the charts of the kept samples in `series`; `engine` may be null.
    static ThermalPageInputs read(const ThermalReading &reading, const ChartSeries &series,
                                  const AlertEngine *engine, HistoryStore &history, const PillarPageInputs &frame);
};

// The fan chart: its series and the top of its scale.
struct FanChartModel
{
    QList<TrendSeries> series;
    std::optional<double> yMax;

    bool operator==(const FanChartModel &) const = default;
};

// Everything the thermal page shows.
struct ThermalPageModel
{
    PageHeroModel hero;
    QList<ThermalScale::Segment> scale;
    QString scaleValue; // spoken: the current step
    bool hasSensors = false;
    QList<Stat> stats;
    QList<TrendSeries> temperature;
    std::optional<FanChartModel> fans; // none: no fan chart

    bool operator==(const ThermalPageModel &) const = default;
};

namespace ThermalPageTexts {

// "No fan" without fans; else the fastest: "Off" below 1 rpm, "2,400 rpm".
QString fanValue(const QList<ThermalFan> &fans);
// "2,400 rpm".
QString rpm(double value);
// The hero's status: the engine's level and title with the state's
// explanation as both lines, and never an advice or action.
std::optional<PillarStatus> heroStatus(const std::optional<PillarStatus> &status, const QString &explanation);

} // namespace ThermalPageTexts

ThermalPageModel thermalPageModel(const ThermalPageInputs &in, const Palette &palette);

} // namespace Orlicat
