/*
 * Turns one battery reading, the heaviest energy user and a given time into a PillarStatus.
 * batteryStatus drives the work and is the one method that reads the settings; the static methods
 * depend only on their arguments. Some of them test the reading and return an empty optional or
 * false when data is missing, and others turn a finding into translated text. The time is passed
 * in, so all tests of one evaluation judge the same moment.
 */
#pragma once

#include "Alerts/Advice.h"
#include "Alerts/PillarStatus.h"
#include "Core/TimeSeries.h"
#include "Readings/BatteryReading.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

namespace Orlicat {

class UserDefaults;

// The battery pillar's evaluation and its tips over the power histories: a
// charger that cannot keep up, charge lost on power, fast drain, a worn or
// warm battery, low accessories.
class BatteryEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    // Both figures are in watts: the median system draw over the power window and the adapter's
    // rating.
    struct Shortfall
    {
        double load = 0;
        int adapter = 0;
    };
    // Charge in percent at the first and last sample considered; from is at least 2 points above
    // to.
    struct ChargeDrop
    {
        double from = 0;
        double to = 0;
    };

    BatteryEvaluator(const UserDefaults &defaults, TerminationCheck canTerminate)
        : m_defaults(defaults)
        , m_canTerminate(std::move(canTerminate))
    {
    }

    PillarStatus batteryStatus(const BatteryReading &reading, const std::optional<ProcessUsage> &heaviestEnergy,
                               const QDateTime &now) const;

    static std::optional<QList<Sample>> powerWindow(const QList<Sample> &samples, const QDateTime &now);
    static std::optional<double> median(QList<double> values);
    static std::optional<Shortfall> chargerShortfall(const BatteryReading &reading, const QDateTime &now);
    static bool drawWellBelowAdapter(const BatteryReading &reading, const QDateTime &now);
    static std::optional<ChargeDrop> chargeDropOnPower(const BatteryReading &reading, const QDateTime &now);
    static std::optional<double> fastDrain(const BatteryReading &reading, const QDateTime &now);
    static QString fastDrainAdvice(double ratio, const std::optional<ProcessUsage> &culprit);
    static QString shortfallAdvice(const Shortfall &shortfall);
    static QString weakChargerAdvice(const ChargeDrop &drop, std::optional<int> adapterWatts);
    static std::optional<QString> wornBatteryAdvice(const BatteryReading &reading, double healthLimit);
    static std::optional<QString> accessoryAdvice(const QList<AccessoryBattery> &accessories);
    static std::optional<QString> warmBatteryAdvice(const BatteryReading &reading);

private:
    // Held by reference, so the settings object must outlive the evaluator.
    const UserDefaults &m_defaults;
    const TerminationCheck m_canTerminate;
};

} // namespace Orlicat
