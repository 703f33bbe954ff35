#pragma once

#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Readings/ProcessRecords.h"
#include "Readings/AccessoryBattery.h"
#include "Readings/BatteryExtras.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

class AlertEngine;
class ChartSeries;
class HistoryStore;
struct BatteryReading;
struct ProcessesReading;

// What the battery page reads of the beat's reading, the monitors, the engine and the history.
struct BatteryPageInputs
{
    double percent = 0;
    QString powerText;
    bool externalPower = false;
    BatteryExtras extras;
    std::optional<double> sensorTemperature;
    bool isPowerSaver = false;
    QList<AccessoryBattery> accessories;
    std::optional<PillarStatus> status;
    AlertLevel level = AlertLevel::normal;
    double lowLimit = 15;
    TimeRange range = TimeRange::fiveMinutes;
    QList<Sample> percentSamples;
    QList<Sample> wattsSamples; // signed: negative while discharging
    QList<Sample> systemWattsSamples;
    QList<Sample> temperatureSamples;
    QList<Sample> healthDays; // one per day, oldest first
    QList<ProcessUsage> topEnergy;
    // Whether any process reports its energy; Linux has no such counter.
    bool reportsProcessEnergy = false;

    // The figures of `reading` and `processes` (the beat's), the charts of
    // `battery`'s kept samples; `engine` and `processes` may be null.
    static BatteryPageInputs read(const BatteryReading &reading, const ChartSeries &series,
                                  const AlertEngine *engine, HistoryStore &history, const ProcessesReading *processes,
                                  const PillarPageInputs &frame, const QList<Sample> &healthDays);
};

// One accessory's line.
struct AccessoryRow
{
    QString name;
    bool isCharging = false;
    QString percent;
    bool striped = false;

    bool operator==(const AccessoryRow &) const = default;
};

// The health chart's line and its lower bound, with the sentence beside it.
struct BatteryHealthModel
{
    QString sentence;
    ChartLayer layer;
    DateInterval domain;
    double yLower = 0;

    bool operator==(const BatteryHealthModel &) const = default;
    ChartSpec chart() const;
};

// Everything the battery page shows.
struct BatteryPageModel
{
    PageHeroModel hero;
    QList<Stat> stats;
    QList<Stat> sensorStats; // empty: the row is left out
    bool showsPowerSaverNote = false;
    QList<TrendSeries> charge;
    double chargeThreshold = 15;
    QList<TrendSeries> power;
    std::optional<QList<TrendSeries>> temperature; // none: no chart
    std::optional<BatteryHealthModel> health;      // none: no block
    QString processesTitle;
    QString processesEmpty;
    QList<ProcessUsage> processes;
    QList<AccessoryRow> accessories;
};

namespace BatteryPageTexts {

// "12.3 W".
QString watts(double watts);
// A process's energy: "< 0.1 W" for a trickle; "–" where it isn't known.
QString energy(const ProcessUsage &process);
// The temperature the page shows: the battery's own, else the sensors'.
std::optional<double> temperature(const BatteryExtras &extras, std::optional<double> sensor);

} // namespace BatteryPageTexts

// The same samples with every value made positive: a discharging battery reports negative watts.
QList<Sample> absoluteSamples(const QList<Sample> &samples);

// The lowest health rounded down to a multiple of ten, less ten, and never below zero.
double batteryHealthLowerBound(const QList<Sample> &days);
// None with fewer than two days.
std::optional<BatteryHealthModel> batteryHealthModel(const QList<Sample> &days, const Palette &palette);

BatteryPageModel batteryPageModel(const BatteryPageInputs &in, const Palette &palette);

} // namespace Orlicat
