/*
 * Checks how raw battery attributes become health, design capacity, signed power, temperature and
 * cycle count. Fixtures supply whole batteries that count either energy or charge, while
 * batterySupply builds one with just the attributes a rule depends on. Energy, charge, current,
 * voltage and power arrive as text in millionths of their unit. An attribute that is absent or
 * implausible leaves its fact unset.
 */
#include "Readings/BatteryExtras.h"

#include "Monitors/System/BatteryMonitor.h"
#include "Platform/Power/PowerSupplies.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Orlicat;

namespace {

PowerSupply batterySupply(std::initializer_list<std::pair<const char *, const char *>> attributes)
{
    PowerSupply supply{QStringLiteral("BAT0"), {}};
    supply.attributes.insert(QStringLiteral("type"), "Battery");
    for (const auto &[key, value] : attributes)
        supply.attributes.insert(QString::fromLatin1(key), QByteArray(value));
    return supply;
}

QList<PowerSupply> supplyFixture(const char *name)
{
    return SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(QString::fromLatin1(name)))).read();
}

} // namespace

TEST(BatteryExtras, DecodesRawTemperatures)
{
    // The size of the raw value decides its unit: 35 is taken as degrees, 3051 as hundredths
    // (30.51, rounded to 30.5), and 31015 as hundredths of a kelvin (310.15 - 273.15 = 37.0).
    // Results must lie from 5 to 80, checked before rounding: 80.04 is refused although it would
    // round to 80.0, and 4.99 likewise.
    const struct
    {
        std::optional<double> raw;
        std::optional<double> celsius;
    } cases[] = {{3051, 30.5}, {31015, 37.0}, {35, 35.0}, {150, std::nullopt}, {210, std::nullopt},
                 {std::nullopt, std::nullopt}, {5, 5.0}, {80, 80.0}, {80.04, std::nullopt}, {4.99, std::nullopt},
                 {31.25, 31.3}, {std::nan(""), std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(BatteryExtras::decodeTemperature(c.raw), c.celsius) << c.raw.value_or(-1);
}

TEST(BatteryExtras, ReadsAnEnergyCountingBattery)
{
    const BatteryExtras extras = extrasFromSupplies(supplyFixture("sensors-intel-laptop"));
    EXPECT_EQ(extras.cycleCount, 312);
    EXPECT_FALSE(extras.designCycleCount);
    ASSERT_TRUE(extras.healthPercent);
    EXPECT_DOUBLE_EQ(*extras.healthPercent, 51.27 / 57.0 * 100.0);
    ASSERT_TRUE(extras.designCapacity);
    // In mAh: 57 Wh over 11.52 V is about 4948.
    EXPECT_NEAR(*extras.designCapacity, 57000000.0 / 11520000.0 * 1000.0, 1e-9); // µWh over design volts
    EXPECT_EQ(extras.watts, -9.87); // discharging
    EXPECT_FALSE(extras.temperatureCelsius);
    EXPECT_FALSE(extras.systemWatts);
}

TEST(BatteryExtras, ReadsAChargeCountingBattery)
{
    const BatteryExtras extras = extrasFromSupplies(supplyFixture("sensors-battery-charging"));
    EXPECT_EQ(extras.cycleCount, 87);
    EXPECT_DOUBLE_EQ(extras.healthPercent.value_or(0), 90.0);
    EXPECT_DOUBLE_EQ(extras.designCapacity.value_or(0), 4900.0);
    EXPECT_NEAR(extras.watts.value_or(0), 1.96 * 12.48, 1e-9); // current × voltage, charging
    EXPECT_EQ(extras.temperatureCelsius, 31.2);
}

TEST(BatteryExtras, NeverMixesEnergyAndChargeCounters)
{
    // The full fixture has both families: energy gives 93.75 %, charge 75 %.
    EXPECT_EQ(extrasFromSupplies(supplyFixture("sensors-battery-full")).healthPercent, 93.75);

    // Energy and charge have no common ratio: 45 Wh over 4 Ah would come out as 1125 %.
    EXPECT_FALSE(BatteryExtras::fromPowerSupply(
                     batterySupply({{"energy_full", "45000000"}, {"charge_full_design", "4000000"}}))
                     .healthPercent);
    // 5.2 of 5.0 Ah would be 104 %, so health is cut to 100.
    EXPECT_EQ(BatteryExtras::fromPowerSupply(batterySupply({{"charge_full", "5200000"}, {"charge_full_design", "5000000"}}))
                  .healthPercent,
              100.0);
    // A design figure of 0 can't be divided by and is no capacity either, so both facts stay
    // unset.
    const BatteryExtras zeroDesign =
        BatteryExtras::fromPowerSupply(batterySupply({{"charge_full", "4500000"}, {"charge_full_design", "0"}}));
    EXPECT_FALSE(zeroDesign.healthPercent);
    EXPECT_FALSE(zeroDesign.designCapacity);
}

TEST(BatteryExtras, TakesPowerWithItsSignFromTheStatus)
{
    // The sign comes from the status alone: 1.5 A at 12 V is -18 W when discharging, whether the
    // current itself is given as positive or negative. power_now goes before the product, as the
    // last row shows: it gives 7.25 W although the current beside it is a single microampere.
    const struct
    {
        std::initializer_list<std::pair<const char *, const char *>> attributes;
        std::optional<double> watts;
    } cases[] = {
        {{{"status", "Discharging"}, {"current_now", "1500000"}, {"voltage_now", "12000000"}}, -18.0},
        {{{"status", "Discharging"}, {"current_now", "-1500000"}, {"voltage_now", "12000000"}}, -18.0},
        {{{"status", "Charging"}, {"current_now", "1500000"}, {"voltage_now", "12000000"}}, 18.0},
        {{{"status", "Discharging"}, {"current_now", "1500000"}}, std::nullopt}, // no voltage
        {{{"status", "Discharging"}, {"voltage_now", "12000000"}}, std::nullopt},
        {{{"status", "Discharging"}, {"power_now", "7250000"}, {"current_now", "1"}}, -7.25},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatteryExtras::fromPowerSupply(batterySupply(c.attributes)).watts, c.watts);
}

TEST(BatteryExtras, KeepsPlausibleTenthsOfADegree)
{
    // The unit is fixed at tenths here, unlike in decodeTemperature: 3051 means 305.1 degrees and
    // is refused, not tried as hundredths. The bounds are inclusive, so 50 and 800 pass while 49
    // and 801 do not.
    const struct
    {
        const char *tenths;
        std::optional<double> celsius;
    } cases[] = {{"312", 31.2}, {"50", 5.0}, {"800", 80.0}, {"49", std::nullopt}, {"801", std::nullopt},
                 {"-50", std::nullopt}, {"3051", std::nullopt}, {"warm", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(BatteryExtras::fromPowerSupply(batterySupply({{"temp", c.tenths}})).temperatureCelsius, c.celsius)
            << c.tenths;
}

TEST(BatteryExtras, CycleCountIsAWholeNumberWithinInt)
{
    // The fraction is dropped, not rounded: 312.9 gives 312. Values too large for an int, infinity
    // included, stop at its maximum, because converting an out-of-range double to int is undefined
    // in C++. NaN has no place in that order and gives no count.
    const struct
    {
        const char *text;
        std::optional<int> cycles;
    } cases[] = {{"312", 312},      {"312.9", 312}, {"0", 0},
                 {"3e9", std::numeric_limits<int>::max()}, {"inf", std::numeric_limits<int>::max()},
                 {"nan", std::nullopt}, {"-1", std::nullopt}, {"many", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(BatteryExtras::fromPowerSupply(batterySupply({{"cycle_count", c.text}})).cycleCount, c.cycles) << c.text;
}
