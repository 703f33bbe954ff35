#pragma once

#include "Platform/Thermal/ThermalState.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// One readable fan.
struct ThermalFan
{
    double rpm = 0;
    std::optional<double> minRPM;
    std::optional<double> maxRPM;

    bool operator==(const ThermalFan &) const = default;
};

// The temperatures, the thermal state and the fans at one moment.
struct ThermalReading
{
    ThermalState state = ThermalState::nominal;
    QString stateLabel;
    QString stateExplanation;
    bool hasSensors = false;
    std::optional<double> cpuTemperature; // °C
    std::optional<double> gpuTemperature;
    std::optional<double> batteryTemperature;
    std::optional<QString> fanText; // the fastest fan, none without fans
    QList<ThermalFan> fans;

    bool operator==(const ThermalReading &) const = default;
};

} // namespace Orlicat
