#include "Readings/BatteryExtras.h"

#include "Platform/Power/PowerSupplies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlicat {

namespace {

std::optional<double> positive(std::optional<double> value)
{
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

// Full over full-design of one family (energy_* or charge_*), never mixed.
std::optional<double> health(const PowerSupply &battery, const QString &family)
{
    const auto full = positive(battery.number(family + QStringLiteral("_full")));
    const auto design = positive(battery.number(family + QStringLiteral("_full_design")));
    if (!full || !design)
        return std::nullopt;
    return std::min(*full / *design * 100.0, 100.0);
}

} // namespace

double roundedToOneDecimal(double value)
{
    return std::round(value * 10.0) / 10.0; // std::round rounds half away from zero
}

std::optional<double> BatteryExtras::decodeTemperature(std::optional<double> raw)
{
    if (!raw)
        return std::nullopt;
    double celsius = *raw;
    if (*raw > 20000)
        celsius = *raw / 100.0 - 273.15;
    else if (*raw > 200)
        celsius = *raw / 100.0;
    if (!(celsius >= 5 && celsius <= 80))
        return std::nullopt;
    return roundedToOneDecimal(celsius);
}

BatteryExtras BatteryExtras::fromPowerSupply(const PowerSupply &battery)
{
    BatteryExtras extras;
    // Not a count: nan, infinite or negative; beyond int: clamped.
    if (const auto cycles = battery.number(QStringLiteral("cycle_count")); cycles && *cycles >= 0)
        extras.cycleCount = int(std::min(std::trunc(*cycles), double(std::numeric_limits<int>::max())));

    // The design capacity in mAh: charge counters give it directly, energy
    // counters through the design voltage.
    if (const auto chargeDesign = positive(battery.number(QStringLiteral("charge_full_design")))) {
        extras.designCapacity = *chargeDesign / 1000.0;
    } else if (const auto energyDesign = positive(battery.number(QStringLiteral("energy_full_design")))) {
        if (const auto volts = positive(battery.number(QStringLiteral("voltage_min_design"))))
            extras.designCapacity = *energyDesign / *volts * 1000.0;
    }

    extras.healthPercent = health(battery, QStringLiteral("energy"));
    if (!extras.healthPercent)
        extras.healthPercent = health(battery, QStringLiteral("charge"));

    // Drivers disagree on the sign of current_now; the status tells the direction.
    const bool discharging = battery.text(QStringLiteral("status")) == QByteArray("Discharging");
    std::optional<double> magnitude;
    if (const auto power = battery.number(QStringLiteral("power_now"))) {
        magnitude = std::abs(*power) / 1e6;
    } else if (const auto current = battery.number(QStringLiteral("current_now"))) {
        if (const auto voltage = battery.number(QStringLiteral("voltage_now")))
            magnitude = std::abs(*current) * std::abs(*voltage) / 1e12;
    }
    if (magnitude)
        extras.watts = discharging ? -*magnitude : *magnitude;

    // Tenths of a degree: no guessing at units as for raw controller values.
    if (const auto tenths = battery.number(QStringLiteral("temp"))) {
        const double celsius = *tenths / 10.0;
        if (celsius >= 5 && celsius <= 80)
            extras.temperatureCelsius = roundedToOneDecimal(celsius);
    }
    return extras;
}

} // namespace Orlicat
