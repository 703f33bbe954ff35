#pragma once

#include "Alerts/Advice.h"
#include "Alerts/PillarStatus.h"
#include "Platform/Thermal/ThermalState.h"
#include "Readings/ProcessRecords.h"
#include "Readings/ThermalReading.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace Orlicat {

class UserDefaults;

// The thermal pillar's evaluation: the system's thermal state, the processor
// temperature against the user's limit, and the process to blame for the heat.
class ThermalEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    ThermalEvaluator(const UserDefaults &defaults, TerminationCheck canTerminate)
        : m_defaults(defaults)
        , m_canTerminate(std::move(canTerminate))
    {
    }

    PillarStatus thermalStatus(const ThermalReading &reading, const std::optional<ProcessUsage> &heaviest) const;
    static PillarStatus thermalStatus(AlertLevel level, const QString &state, bool throttling,
                                      std::optional<double> cpu, std::optional<double> gpu,
                                      const std::optional<QString> &fan, const std::optional<ProcessUsage> &heaviest,
                                      double cpuLimit, const TerminationCheck &canTerminate);
    // The starting level and throttling of a thermal state.
    static std::pair<AlertLevel, bool> thermalLevel(ThermalState state);

private:
    const UserDefaults &m_defaults;
    const TerminationCheck m_canTerminate;
};

} // namespace Orlicat
