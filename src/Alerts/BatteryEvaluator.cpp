// The battery pillar's evaluation and its tips over the power histories.
#include "Alerts/BatteryEvaluator.h"

#include "Alerts/QuitActions.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

constexpr double powerWindowSeconds = 180;
// 80 % of powerWindowSeconds; keep the two in step.
constexpr double powerWindowSpan = 144;
// Battery watts are negative while it discharges, so readings between -1 and 0 do not count as
// discharging.
constexpr double dischargingWatts = -1;
// Shared by chargerShortfall and fastDrain: the share of samples in the window that must agree
// before either one reports.
constexpr double dischargingShare = 0.8;
constexpr double shortfallShare = 0.85;
constexpr double wellBelowShare = 0.6;
constexpr double dropConnectedFor = 600;
// 80 % of dropConnectedFor, so the percent samples must cover at least 8 of the 10 minutes.
constexpr double dropSpan = 480;
constexpr double dropPoints = 2;
constexpr double fastDrainWatts = 5;
constexpr double fastDrainFactor = 1.8;
constexpr double culpritWatts = 2;
constexpr double warmBattery = 40;

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

QString percentText(double percent)
{
    return Format::number(percent, 0) + QLatin1Char('%');
}

QString wattText(double watts)
{
    return Format::number(watts, 0) + QStringLiteral(" W");
}

QList<double> valuesOf(const QList<Sample> &samples)
{
    QList<double> values;
    values.reserve(samples.size());
    for (const Sample &sample : samples)
        values.append(sample.value);
    return values;
}

// The share of `values` that satisfy `test`; 0 for none.
template <typename Test>
double shareOf(const QList<double> &values, Test test)
{
    if (values.isEmpty())
        return 0;
    return double(std::count_if(values.begin(), values.end(), test)) / double(values.size());
}

} // namespace

// Keeps the samples of the last 180 s and returns them only if there are at least three and they
// span 144 s or more. A history that has just begun, or one that stopped a while ago, therefore
// gives nothing, and the tests built on it stay silent.
std::optional<QList<Sample>> BatteryEvaluator::powerWindow(const QList<Sample> &samples, const QDateTime &now)
{
    QList<Sample> recent;
    for (const Sample &sample : samples) {
        if (secondsBetween(sample.date, now) <= powerWindowSeconds)
            recent.append(sample);
    }
    if (recent.size() > 2 && secondsBetween(recent.first().date, recent.last().date) >= powerWindowSpan)
        return recent;
    return std::nullopt;
}

// Takes its own copy because sorting reorders the values. An even count averages the two middle
// ones: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives 2.5.
std::optional<double> BatteryEvaluator::median(QList<double> values)
{
    if (values.isEmpty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

// Needs two independent signs: the battery discharges in at least 80 % of its recent samples, and
// the median system draw comes near the adapter's rating. With a 30 W adapter the draw must reach
// 25.5 W. Both histories need a full power window; otherwise there is no finding.
std::optional<BatteryEvaluator::Shortfall> BatteryEvaluator::chargerShortfall(const BatteryReading &reading,
                                                                              const QDateTime &now)
{
    if (!reading.externalPower || !reading.adapterWatts || *reading.adapterWatts <= 0)
        return std::nullopt;
    const std::optional<QList<Sample>> battery = powerWindow(reading.wattsHistory, now);
    const std::optional<QList<Sample>> system = powerWindow(reading.systemWattsHistory, now);
    if (!battery || !system)
        return std::nullopt;
    const std::optional<double> load = median(valuesOf(*system));
    if (!load)
        return std::nullopt;
    const bool discharging =
        shareOf(valuesOf(*battery), [](double watts) { return watts <= dischargingWatts; }) >= dischargingShare;
    if (discharging && shortfallShare * *reading.adapterWatts <= *load)
        return Shortfall{*load, *reading.adapterWatts};
    return std::nullopt;
}

// False also means "not known", as when the system history is too short. batteryStatus then still
// goes on to look for a charge drop. With a 30 W adapter, a median draw under 18 W gives true.
bool BatteryEvaluator::drawWellBelowAdapter(const BatteryReading &reading, const QDateTime &now)
{
    if (!reading.externalPower || !reading.adapterWatts || *reading.adapterWatts <= 0)
        return false;
    const std::optional<QList<Sample>> system = powerWindow(reading.systemWattsHistory, now);
    if (!system)
        return false;
    const std::optional<double> draw = median(valuesOf(*system));
    return draw && *draw < wellBelowShare * *reading.adapterWatts;
}

// Finds a fall in charge from the percent history alone, so it also works when the adapter's
// wattage is unknown. Power must have been connected for at least 10 minutes.
std::optional<BatteryEvaluator::ChargeDrop> BatteryEvaluator::chargeDropOnPower(const BatteryReading &reading,
                                                                                const QDateTime &now)
{
    if (!reading.externalPower || !reading.externalPowerSince
        || secondsBetween(*reading.externalPowerSince, now) < dropConnectedFor)
        return std::nullopt;
    QList<Sample> selected;
    for (const Sample &sample : reading.percentHistory) {
        // Samples from before the charger was connected are left out, since charge lost on battery
        // says nothing about the charger.
        if (secondsBetween(sample.date, now) <= dropConnectedFor && sample.date >= *reading.externalPowerSince)
            selected.append(sample);
    }
    if (selected.isEmpty())
        return std::nullopt;
    const Sample &first = selected.first();
    const Sample &last = selected.last();
    // The last sample must be the lowest, so a charge that dipped and is recovering is not
    // reported: 80, 78, 77 counts as a drop of 3, but 80, 76, 78 does not.
    const bool lowestLast = std::all_of(selected.begin(), selected.end(),
                                        [&](const Sample &sample) { return sample.value >= last.value; });
    if (secondsBetween(first.date, last.date) >= dropSpan && first.value - last.value >= dropPoints && lowestLast)
        return ChargeDrop{first.value, last.value};
    return std::nullopt;
}

// Returns how many times the typical drain the current median is. With a typical drain of 6 W the
// threshold is 10.8 W, and a median of 12 W gives 2. With a typical drain of 2 W the threshold is
// only 3.6 W, so the 5 W minimum decides instead.
std::optional<double> BatteryEvaluator::fastDrain(const BatteryReading &reading, const QDateTime &now)
{
    if (reading.externalPower || !reading.typicalDrainWatts || *reading.typicalDrainWatts <= 0)
        return std::nullopt;
    const std::optional<QList<Sample>> battery = powerWindow(reading.wattsHistory, now);
    if (!battery)
        return std::nullopt;
    QList<double> drains = valuesOf(*battery);
    // Flips the sign so that drain is positive and can be compared with typicalDrainWatts.
    for (double &watts : drains)
        watts = -watts;
    const double typical = *reading.typicalDrainWatts;
    const double fast = fastDrainFactor * typical;
    const std::optional<double> m = median(drains);
    if (!m || *m < fastDrainWatts || *m < fast)
        return std::nullopt;
    // The median only shows that about half the samples are high; this asks for 80 %, so a load
    // that comes and goes is not reported.
    if (shareOf(drains, [fast](double watts) { return watts >= fast; }) < dischargingShare)
        return std::nullopt;
    return *m / typical;
}

// Ratios from fastDrain start at 1.8, so the lower bound of 2 only matters for other callers once
// rounded: 1.8 reads as 2 and 2.5 as 3. The second sentence appears only if a culprit is passed
// in.
QString BatteryEvaluator::fastDrainAdvice(double ratio, const std::optional<ProcessUsage> &culprit)
{
    // Halves round away from zero, whatever Format does with ties.
    const double times = std::max(2.0, std::round(ratio));
    QString text = tr("The battery is draining about %1 times as fast as usual.").arg(Format::number(times, 0));
    if (culprit)
        text += QLatin1Char(' ') + tr("%1 is using the most energy right now.").arg(culprit->name);
    return text;
}

QString BatteryEvaluator::shortfallAdvice(const Shortfall &shortfall)
{
    return tr("The computer is using about %1, more than the %2 charger can supply, so the battery covers the rest. "
              "A more powerful charger, or another cable, keeps up.")
        .arg(wattText(std::round(shortfall.load)), wattText(shortfall.adapter));
}

// The adapter's wattage is named only when it is known and at least 1; otherwise the text speaks
// of the charger alone.
QString BatteryEvaluator::weakChargerAdvice(const ChargeDrop &drop, std::optional<int> adapterWatts)
{
    const QString from = percentText(drop.from);
    const QString to = percentText(drop.to);
    // Written out separately from dropConnectedFor (600 s); if that changes, this must change with
    // it.
    const QString minutes = Format::number(10, 0);
    if (adapterWatts && *adapterWatts >= 1)
        return tr("The charge went from %1 to %2 in the last %3 minutes with the %4 charger plugged in: it can't keep "
                  "up with what the computer is using. Try a more powerful charger or another cable.")
            .arg(from, to, minutes, wattText(*adapterWatts));
    return tr("The charge went from %1 to %2 in the last %3 minutes with the charger plugged in: it can't keep up "
              "with what the computer is using. Try a more powerful charger or another cable.")
        .arg(from, to, minutes);
}

// Gives at most one text, and low health goes before a high cycle count. The design count must be
// at least 1, otherwise a reported 0 would make any battery look worn.
std::optional<QString> BatteryEvaluator::wornBatteryAdvice(const BatteryReading &reading, double healthLimit)
{
    if (reading.healthPercent && *reading.healthPercent <= healthLimit)
        return tr("This battery now holds about %1 of its original charge, so it runs for less time.")
            .arg(percentText(*reading.healthPercent));
    if (reading.cycleCount && reading.designCycleCount && *reading.designCycleCount >= 1
        && *reading.cycleCount >= *reading.designCycleCount)
        return tr("This battery has been through %1 charge cycles, more than the %2 it was designed for.")
            .arg(Format::number(*reading.cycleCount, 0), Format::number(*reading.designCycleCount, 0));
    return std::nullopt;
}

// Names only the first entry that AccessoryBatteries::low returns and counts the others, so four
// low accessories read as one name and 3 more.
std::optional<QString> BatteryEvaluator::accessoryAdvice(const QList<AccessoryBattery> &accessories)
{
    const QList<AccessoryBattery> low = AccessoryBatteries::low(accessories);
    if (low.isEmpty())
        return std::nullopt;
    const AccessoryBattery &first = low.first();
    if (low.size() == 1)
        return tr("%1 is at %2. Charge it soon.").arg(first.name, percentText(first.percent));
    return tr("%1 is at %2, and %3 more accessories are low. Charge them soon.")
        .arg(first.name, percentText(first.percent), QString::number(low.size() - 1));
}

// Applies only while charging, since the text is about slowed charging; an unknown temperature
// gives nothing.
std::optional<QString> BatteryEvaluator::warmBatteryAdvice(const BatteryReading &reading)
{
    if (reading.isCharging && reading.temperatureCelsius && *reading.temperatureCelsius >= warmBattery)
        return tr("The battery is warm (%1). The system may slow charging to protect it.")
            .arg(Format::temperature(*reading.temperatureCelsius));
    return std::nullopt;
}

// Settles the level first, then gathers the findings, and builds the summary, culprit, advice and
// action from them. The order matters: the advice and the action both read status.culprit. The
// level depends on the charge alone, so a tip never raises it.
PillarStatus BatteryEvaluator::batteryStatus(const BatteryReading &reading,
                                             const std::optional<ProcessUsage> &heaviestEnergy,
                                             const QDateTime &now) const
{
    const double lowLimit = m_defaults.doubleValue(SettingsKey::batteryLowLimit);
    AlertLevel level = AlertLevel::normal;
    if (!reading.externalPower && reading.hasPercent) {
        // The stricter test comes first because a charge under half the limit passes both. With a
        // limit of 20, a charge of 10 is critical and 15 is a warning.
        if (reading.percent <= 0.5 * lowLimit)
            level = AlertLevel::critical;
        else if (reading.percent <= lowLimit)
            level = AlertLevel::warning;
    }

    // With tips off the three findings stay empty, so the summary and the culprit below are also
    // decided without them.
    const bool tips = m_defaults.boolValue(SettingsKey::batteryTips);
    std::optional<Shortfall> shortfall;
    std::optional<ChargeDrop> drop;
    std::optional<double> drain;
    if (tips) {
        shortfall = chargerShortfall(reading, now);
        // The drop is looked for only when no shortfall already explains the loss and the system
        // draw is not known to be far below the adapter's rating, where blaming a weak charger
        // would not fit. So shortfall and drop are never both set.
        if (!shortfall && !drawWellBelowAdapter(reading, now))
            drop = chargeDropOnPower(reading, now);
        if (!reading.externalPower)
            drain = fastDrain(reading, now);
    }

    const QString percent = percentText(reading.percent);
    PillarStatus status;
    status.pillar = Pillar::battery;
    status.level = level;
    // Tested before isCharging, because the system may still report charging while the charge
    // falls.
    if (shortfall || drop) {
        status.summary = tr("On power, losing charge · %1").arg(percent);
        // Non-breaking spaces keep the percentage on the same line as the text before it.
        status.summary.replace(QStringLiteral(" \u00B7 "), QStringLiteral("\u00A0\u00B7\u00A0"));
    } else if (reading.isCharging) {
        status.summary = tr("Charging · %1").arg(percent);
    } else if (reading.externalPower) {
        status.summary = tr("On power · %1").arg(percent);
    } else if (!reading.minutesRemaining) {
        status.summary = tr("On battery · %1").arg(percent);
    } else {
        status.summary = tr("%1 · %2 left").arg(percent, Format::duration(*reading.minutesRemaining));
    }
    if (reading.isLowPowerMode) {
        QString powerSaver = tr("Power Saver");
        powerSaver.replace(QLatin1Char(' '), QChar(0x00A0));
        status.summary += QStringLiteral(" · ") + powerSaver;
    }

    // A process is named only on battery, and only when the charge is low or draining fast. It
    // must use at least 2 W; an unknown energy figure counts as 0 and so names nobody.
    if (tips && !reading.externalPower && (level > AlertLevel::normal || drain) && heaviestEnergy
        && heaviestEnergy->energyWatts.value_or(0) >= culpritWatts)
        status.culprit = heaviestEnergy;

    QStringList advice;
    if (shortfall)
        advice.append(shortfallAdvice(*shortfall));
    if (drop)
        advice.append(weakChargerAdvice(*drop, reading.adapterWatts));
    if (drain)
        advice.append(fastDrainAdvice(*drain, status.culprit));
    if (tips) {
        for (const std::optional<QString> &text :
             {wornBatteryAdvice(reading, m_defaults.doubleValue(SettingsKey::batteryHealthLimit)),
              accessoryAdvice(reading.accessories), warmBatteryAdvice(reading)}) {
            if (text)
                advice.append(*text);
        }
    }
    // With a fast drain, fastDrainAdvice has already named the culprit, so this sentence is left
    // out.
    if (!drain && status.culprit)
        advice.append(tr("Closing %1 can extend battery life.").arg(status.culprit->name));
    if (!advice.isEmpty())
        status.advice = advice.join(QLatin1Char(' '));

    // Title and message are filled in at every level, even on power; only status.level tells
    // whether the battery is low.
    status.title = tr("Battery is low");
    status.message = tr("%1 remaining. Plug in soon.").arg(percent);

    if (status.culprit)
        status.action = QuitActions::quitIfAllowed(*status.culprit, m_canTerminate);
    return status;
}

} // namespace Orlicat
