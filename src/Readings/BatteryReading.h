#pragma once

#include "Core/TimeSeries.h"
#include "Readings/AccessoryBattery.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace Orlicat {

// The battery's figures at one moment, as the alert engine and the views get them.
struct BatteryReading
{
    double percent = 0;
    bool hasPercent = false;
    bool isCharging = false;
    bool externalPower = false;
    std::optional<QDateTime> externalPowerSince;
    std::optional<int> minutesRemaining;
    bool isLowPowerMode = false;
    std::optional<int> adapterWatts;
    std::optional<double> healthPercent;
    std::optional<int> cycleCount;
    std::optional<int> designCycleCount;
    std::optional<double> temperatureCelsius;
    QList<Sample> percentHistory;
    QList<AccessoryBattery> accessories;
    QList<Sample> wattsHistory;
    QList<Sample> systemWattsHistory;
    std::optional<double> typicalDrainWatts;
    bool hasBattery = false; // a present internal battery
    std::optional<double> watts;       // the battery's power, negative while discharging
    std::optional<double> systemWatts; // the whole computer's power, where the battery reports it
    std::optional<double> designCapacity; // mAh, as the battery was made
};

} // namespace Orlicat
