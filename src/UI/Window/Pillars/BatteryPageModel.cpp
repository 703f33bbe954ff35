/*
 * Decides what the battery page says and draws, without touching a widget.
 * BatteryPageInputs::read() first collects the beat's reading, the alert state, the frame's range
 * and limit and the chart samples into one plain value. batteryPageModel() then derives texts,
 * series and colours from that value and the palette alone, so equal inputs give an equal page.
 * Facts that aren't known travel as empty optionals or lists, and the model turns them into a
 * dash, a left-out figure or a left-out block.
 */
#include "UI/Window/Pillars/BatteryPageModel.h"

#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "History/BatteryHealthTrend.h"
#include "History/HistoryStore.h"
#include "Readings/ChartSeries.h"
#include "Readings/BatteryReading.h"
#include "Readings/ProcessesReading.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/StatusTexts.h"
#include "Kit/Theme.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// A constant colour that doesn't follow the palette, which sets the whole computer's line apart
// from the accent used for the battery's.
const QColor systemGray(142, 142, 147);
const QString emDash = QStringLiteral("—");

} // namespace

BatteryPageInputs BatteryPageInputs::read(const BatteryReading &reading, const ChartSeries &series,
                                          const AlertEngine *engine, HistoryStore &history,
                                          const ProcessesReading *processes, const PillarPageInputs &frame,
                                          const QList<Sample> &healthDays)
{
    BatteryPageInputs in;
    in.percent = reading.percent;
    in.powerText = StatusTexts::batteryPowerText(reading.isCharging, reading.externalPower, reading.watts,
                                                 reading.minutesRemaining);
    in.externalPower = reading.externalPower;
    in.extras.cycleCount = reading.cycleCount;
    in.extras.designCycleCount = reading.designCycleCount;
    in.extras.healthPercent = reading.healthPercent;
    in.extras.watts = reading.watts;
    in.extras.systemWatts = reading.systemWatts;
    // The reading's temperature is the battery's own, else the sensor's.
    in.sensorTemperature = reading.temperatureCelsius;
    in.isPowerSaver = reading.isLowPowerMode;
    in.accessories = reading.accessories;
    // Without an engine the status and level keep their default values.
    if (engine) {
        in.status = engine->status(Pillar::battery);
        in.level = engine->level(Pillar::battery);
    }
    in.lowLimit = frame.limits.batteryLow;
    in.range = frame.range;
    // Each of these calls pairs a history key with the live series of the same quantity. All of
    // them use the frame's range, so the page's charts cover the same span.
    in.percentSamples = chartSamples(history, QStringLiteral("battery"), series.at(ChartSeries::Measure::batteryPercent), frame.range, 1);
    in.wattsSamples = chartSamples(history, QStringLiteral("batteryWatts"), series.at(ChartSeries::Measure::batteryWatts), frame.range, 1);
    in.systemWattsSamples =
        chartSamples(history, QStringLiteral("systemPower"), series.at(ChartSeries::Measure::batterySystemWatts), frame.range, 1);
    in.temperatureSamples =
        chartSamples(history, QStringLiteral("batteryTemperature"), series.at(ChartSeries::Measure::batteryTemperature), frame.range, 1);
    in.healthDays = healthDays;
    if (processes) {
        in.topEnergy = processes->topEnergy;
        const QList<ProcessUsage> &all = processes->topProcesses;
        // One process with an energy figure is enough to show that the system reports them, and a
        // figure of zero watts counts too. The model uses this to tell a list that is still
        // filling from one that can't be filled. The search runs over topProcesses because
        // topEnergy may still be empty.
        in.reportsProcessEnergy = std::any_of(all.cbegin(), all.cend(),
                                              [](const ProcessUsage &p) { return p.energyWatts.has_value(); });
    }
    return in;
}

ChartSpec BatteryHealthModel::chart() const
{
    ChartSpec spec;
    spec.layers = {layer};
    spec.domain = domain;
    // The top stays at 100 and only the lower bound moves with the data, so with yLower at 70 the
    // axis runs from 70 to 100.
    spec.yUpper = 100;
    spec.yLower = yLower;
    spec.showsXAxis = true;
    spec.showsYAxis = true;
    spec.yLabel = percentFormat;
    spec.xLabel = [](const QDateTime &date) { return Format::dateWithSkeleton(date, QStringLiteral("MMMyy")); };
    return spec;
}

namespace BatteryPageTexts {

QString watts(double watts)
{
    return Format::number(watts, 1) + QStringLiteral(" W");
}

QString energy(const ProcessUsage &process)
{
    // Not known is not zero.
    return process.energyWatts ? ProcessFigures::energyText(*process.energyWatts) : QStringLiteral("–");
}

std::optional<double> temperature(const BatteryExtras &extras, std::optional<double> sensor)
{
    // The battery's own value wins over the sensor's; the result is empty only when both are.
    return extras.temperatureCelsius ? extras.temperatureCelsius : sensor;
}

} // namespace BatteryPageTexts

QList<Sample> absoluteSamples(const QList<Sample> &samples)
{
    // Works on a copy, so the caller's samples keep their signs. Samples of -8 and 8 watts both
    // become 8.
    QList<Sample> result = samples;
    for (Sample &sample : result)
        sample.value = std::abs(sample.value);
    return result;
}

double batteryHealthLowerBound(const QList<Sample> &days)
{
    if (days.isEmpty())
        return 0;
    // The empty list has already returned, so min_element() points at a real sample. The days
    // needn't be sorted for this.
    const double lowest = std::min_element(days.cbegin(), days.cend(), [](const Sample &a, const Sample &b) {
                              return a.value < b.value;
                          })->value;
    // Rounds the lowest value down to a ten and goes one ten further, so the line never touches
    // the bottom unless the bound is held at 0. A lowest value of 87.4 gives 80 and then 70;
    // exactly 80 also gives 70; 6 would give -10 and is raised to 0.
    return std::max(0.0, std::floor(lowest / 10) * 10 - 10);
}

std::optional<BatteryHealthModel> batteryHealthModel(const QList<Sample> &days, const Palette &palette)
{
    // No sentence means no block at all, even if there are days to draw. The check for empty days
    // also guards first() and last() below.
    const std::optional<QString> sentence = BatteryHealthTrend::sentence(days);
    if (!sentence || days.isEmpty())
        return std::nullopt;
    BatteryHealthModel model;
    model.sentence = *sentence;
    model.yLower = batteryHealthLowerBound(days);
    // Taking the first and last day as the chart's span relies on the days coming in date order.
    model.domain = {days.first().date, days.last().date};
    model.layer.color = palette.accent;
    model.layer.areaOpacity = 0;
    model.layer.showsLine = true;
    // Each point carries the chart's lower bound beside its value, so yLower has to be computed
    // before this loop. With the area's opacity at 0, only the line is visible.
    for (const Sample &day : days)
        model.layer.points.append({day.date, model.yLower, day.value});
    return model;
}

BatteryPageModel batteryPageModel(const BatteryPageInputs &in, const Palette &palette)
{
    using namespace BatteryPageTexts;
    BatteryPageModel model;
    model.hero = pageHeroModel(Format::number(in.percent, 0) + QStringLiteral("%"), std::nullopt, in.status, palette);

    const BatteryExtras &extras = in.extras;
    model.stats = {
        {QCoreApplication::translate("BatteryPage", "State"), in.powerText, {}, std::nullopt},
        {QCoreApplication::translate("BatteryPage", "Cycles"), extras.cycleCount ? Format::number(*extras.cycleCount, 0) : emDash, {}, std::nullopt},
        {QCoreApplication::translate("BatteryPage", "Health"), extras.healthPercent ? Format::number(*extras.healthPercent, 0) + QStringLiteral("%") : emDash,
         {}, std::nullopt},
    };
    // This one value decides both the temperature figure and, further down, whether the model has
    // a temperature chart.
    const std::optional<double> celsius = temperature(extras, in.sensorTemperature);
    if (celsius)
        model.sensorStats.append({QCoreApplication::translate("BatteryPage", "Temperature"), Format::temperature(*celsius), {}, std::nullopt});
    if (extras.systemWatts)
        model.sensorStats.append({QCoreApplication::translate("BatteryPage", "Computer using"), watts(*extras.systemWatts), {}, std::nullopt});
    model.showsPowerSaverNote = in.isPowerSaver;

    // The line takes its colour from the alert level, with the accent handed in as the fallback.
    model.charge = {{QCoreApplication::translate("BatteryPage", "Charge"), in.percentSamples, Theme::levelColor(in.level, palette, palette.accent)}};
    model.chargeThreshold = in.lowLimit;
    // The chart starts at 0, so watts are drawn by size, whichever way the power flows.
    model.power = {{QCoreApplication::translate("BatteryPage", "Battery"), absoluteSamples(in.wattsSamples), palette.accent}};
    // The second line is added only when it has samples, so the chart otherwise holds the
    // battery's line alone.
    if (!in.systemWattsSamples.isEmpty())
        model.power.append({QCoreApplication::translate("BatteryPage", "Whole computer"), in.systemWattsSamples, systemGray});
    // A current temperature is what counts here, not the samples: without one the chart is left
    // out even if older samples are stored, and with one it's present even while the samples are
    // still empty.
    if (celsius)
        model.temperature = QList<TrendSeries>{{QCoreApplication::translate("BatteryPage", "Temperature"), in.temperatureSamples, palette.accent}};
    model.health = batteryHealthModel(in.healthDays, palette);

    // On external power the listed apps aren't draining the battery, so the title speaks of energy
    // instead.
    model.processesTitle = in.externalPower ? QCoreApplication::translate("BatteryPage", "Using energy now") : QCoreApplication::translate("BatteryPage", "Using battery now");
    // Without a per-process counter the list stays empty for good: say so rather than wait.
    model.processesEmpty = in.topEnergy.isEmpty() && !in.reportsProcessEnergy
        ? QCoreApplication::translate("BatteryPage", "Not available: the system doesn't report the energy each app uses.")
        : QCoreApplication::translate("BatteryPage", "Collecting data…");
    model.processes = in.topEnergy;

    // The index is needed for the stripes: rows 0, 2, 4 are striped and the ones between are not,
    // so the first row is always striped.
    for (qsizetype i = 0; i < in.accessories.size(); ++i) {
        const AccessoryBattery &accessory = in.accessories.at(i);
        model.accessories.append({accessory.name, accessory.isCharging,
                                  Format::number(accessory.percent, 0) + QStringLiteral("%"), i % 2 == 0});
    }
    return model;
}

} // namespace Orlicat
