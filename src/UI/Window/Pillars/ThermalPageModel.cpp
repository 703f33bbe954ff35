/*
 * Works out what the thermal page shows, apart from any widget. The inputs are first gathered from
 * the reading, the alert engine, the kept samples and the frame's range, and a second step turns
 * them and a palette into texts, colours and series. The order of the steps in the scale decides
 * both how far the bars fill and in which colour. Without sensors the model ends after the hero
 * and the scale.
 */
#include "UI/Window/Pillars/ThermalPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "UI/Popover/PillarSections.h"
#include "Kit/Theme.h"

#include <QCoreApplication>

#include <algorithm>

namespace Orlicat {

namespace {

// Fixed rather than taken from the palette, so the GPU line has the same grey in each of them.
const QColor systemGray(142, 142, 147);
const QString emDash = QStringLiteral("—");

QString temperatureOrDash(std::optional<double> celsius)
{
    return celsius ? Format::temperature(*celsius) : emDash;
}

} // namespace

// The steps must stay in rising order of severity, because the other methods work with positions
// and not with the states themselves.
ThermalScale::ThermalScale(ThermalState state)
    : state(state)
    , steps{{ThermalState::nominal, QCoreApplication::translate("ThermalPage", "Nominal")},
            {ThermalState::fair, QCoreApplication::translate("ThermalPage", "Moderate")},
            {ThermalState::serious, QCoreApplication::translate("ThermalPage", "Serious")},
            {ThermalState::critical, QCoreApplication::translate("ThermalPage", "Critical")}}
{
}

int ThermalScale::currentIndex() const
{
    const auto found = std::find_if(steps.cbegin(), steps.cend(), [this](const auto &step) { return step.first == state; });
    // The fallback keeps the result a valid index, which currentLabel() needs for its lookup.
    return found == steps.cend() ? 0 : int(found - steps.cbegin());
}

QColor ThermalScale::fillColor(const Palette &palette) const
{
    switch (currentIndex()) {
    case 0: return palette.accent;
    case 1: return palette.orange;
    // Positions 2 and 3, serious and critical, share the red.
    default: return palette.red;
    }
}

QList<ThermalScale::Segment> ThermalScale::segments(const Palette &palette) const
{
    const int current = currentIndex();
    const QColor fill = fillColor(palette);
    QList<Segment> result;
    // For the serious state the current position is 2: bars 0 to 2 are all red, bar 3 has the
    // track colour, and only bar 2 is marked as current. The filled bars share one colour instead
    // of stepping through three.
    for (int i = 0; i < steps.size(); ++i)
        result.append({steps.at(i).second, i <= current ? fill : Theme::track(palette), i == current});
    return result;
}

QString ThermalScale::currentLabel() const
{
    return steps.at(currentIndex()).second;
}

ThermalPageInputs ThermalPageInputs::read(const ThermalReading &reading, const ChartSeries &series,
                                          const AlertEngine *engine, HistoryStore &history,
                                          const PillarPageInputs &frame)
{
    ThermalPageInputs in;
    in.state = reading.state;
    in.stateLabel = reading.stateLabel;
    in.explanation = reading.stateExplanation;
    in.cpuTemperature = reading.cpuTemperature;
    in.gpuTemperature = reading.gpuTemperature;
    in.fans = reading.fans;
    in.hasSensors = reading.hasSensors;
    // Without an engine the status stays none and the level stays normal, so the page can still be
    // built.
    if (engine) {
        in.status = engine->status(Pillar::thermal);
        in.level = engine->level(Pillar::thermal);
    }
    in.range = frame.range;
    // Samples are asked for only where a chart will show them: none without sensors, and the fan's
    // only if there is a fan.
    if (in.hasSensors) {
        in.cpuSamples = chartSamples(history, QStringLiteral("cpuTemperature"), series.at(ChartSeries::Measure::thermalCPU), frame.range, 1);
        in.gpuSamples = chartSamples(history, QStringLiteral("gpuTemperature"), series.at(ChartSeries::Measure::thermalGPU), frame.range, 1);
        if (!in.fans.isEmpty())
            in.fanSamples = chartSamples(history, QStringLiteral("fanSpeed"), series.at(ChartSeries::Measure::thermalFan), frame.range, 1);
    }
    return in;
}

namespace ThermalPageTexts {

QString rpm(double value)
{
    return Format::number(value, 0) + QStringLiteral(" rpm");
}

QString fanValue(const QList<ThermalFan> &fans)
{
    // Has to come before the search, whose result may not be dereferenced for an empty list.
    if (fans.isEmpty())
        return QCoreApplication::translate("ThermalPage", "No fan");
    const double fastest = std::max_element(fans.cbegin(), fans.cend(), [](const auto &a, const auto &b) {
                               return a.rpm < b.rpm;
                           })->rpm;
    // Judged by the fastest fan: speeds of 0 and 1200 show 1200, so one resting fan doesn't read
    // as off.
    if (fastest < 1)
        return QCoreApplication::translate("ThermalPage", "Off");
    return rpm(fastest);
}

std::optional<PillarStatus> heroStatus(const std::optional<PillarStatus> &status, const QString &explanation)
{
    if (!status)
        return std::nullopt;
    // Starts from an empty status and takes over three fields, so whatever else the engine's
    // status carries is left behind.
    PillarStatus shown;
    shown.pillar = status->pillar;
    shown.level = status->level;
    shown.title = status->title;
    shown.summary = explanation;
    shown.message = explanation;
    return shown;
}

} // namespace ThermalPageTexts

ThermalPageModel thermalPageModel(const ThermalPageInputs &in, const Palette &palette)
{
    using namespace ThermalPageTexts;
    ThermalPageModel model;
    // Depends on the CPU figure alone: if only the GPU reports, the hero shows the state's label
    // although there are sensors.
    const QString value = in.cpuTemperature ? Format::temperature(*in.cpuTemperature) : in.stateLabel;
    model.hero = pageHeroModel(value, std::nullopt, heroStatus(in.status, in.explanation), palette);
    const ThermalScale scale(in.state);
    model.scale = scale.segments(palette);
    model.scaleValue = scale.currentLabel();
    model.hasSensors = in.hasSensors;
    // Leaves the figures and temperature series empty and the fans at none; the page hides their
    // block.
    if (!in.hasSensors)
        return model;

    model.stats = {
        {QCoreApplication::translate("ThermalPage", "Thermal state"), in.stateLabel, {}, std::nullopt},
        {QStringLiteral("CPU"), temperatureOrDash(in.cpuTemperature), {}, std::nullopt},
        {QStringLiteral("GPU"), temperatureOrDash(in.gpuTemperature), {}, std::nullopt},
        {QCoreApplication::translate("ThermalPage", "Fan"), fanValue(in.fans), {}, std::nullopt},
    };
    // The CPU line follows the alert level, with the accent as its base colour, while the GPU line
    // doesn't react to it.
    model.temperature = {
        {QStringLiteral("CPU"), in.cpuSamples, Theme::levelColor(in.level, palette, palette.accent)},
        {QStringLiteral("GPU"), in.gpuSamples, systemGray},
    };
    if (!in.fans.isEmpty()) {
        FanChartModel fans;
        fans.series = {{QCoreApplication::translate("ThermalPage", "Fan speed"), in.fanSamples, palette.accent}};
        // Finds the largest known maximum: with 2000, none and 4500 the top becomes 4500. If no
        // fan gives a maximum, yMax stays none.
        for (const ThermalFan &fan : in.fans) {
            if (fan.maxRPM)
                fans.yMax = std::max(fans.yMax.value_or(*fan.maxRPM), *fan.maxRPM);
        }
        model.fans = fans;
    }
    return model;
}

} // namespace Orlicat
