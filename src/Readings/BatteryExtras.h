#pragma once

#include <optional>

namespace Orlicat {

struct PowerSupply;

// The battery's facts beyond charge and state: cycles, capacity, health,
// power flow and temperature. Every field is absent when its source is
// missing or out of range.
struct BatteryExtras
{
    std::optional<int> cycleCount;
    std::optional<int> designCycleCount;
    std::optional<double> designCapacity; // mAh
    std::optional<double> healthPercent;  // at most 100, not rounded
    std::optional<double> watts;          // negative while discharging
    std::optional<double> temperatureCelsius;
    std::optional<double> systemWatts;

    bool operator==(const BatteryExtras &) const = default;

    // The facts of one battery of the kernel's power-supply class.
    static BatteryExtras fromPowerSupply(const PowerSupply &battery);

    // A raw temperature in hundredths of a kelvin (above 20000), hundredths of
    // a degree (above 200) or degrees; kept from 5 to 80 °C, one decimal.
    static std::optional<double> decodeTemperature(std::optional<double> raw);
};

// Ten times the value rounded half away from zero, divided by ten.
double roundedToOneDecimal(double value);

} // namespace Orlicat
