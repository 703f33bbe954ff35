#pragma once

#include "Readings/CPUReading.h"
#include "Alerts/PillarStatus.h"

#include <QCoreApplication>

#include <optional>

namespace Orlicat {

class UserDefaults;

// The processor pillar's evaluation, and the percent level rule the memory
// and graphics evaluations share. Reads `cpuLimit` at every call.
class CPUEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    explicit CPUEvaluator(const UserDefaults &defaults) : m_defaults(defaults) {}

    // The level of a percentage against a limit in percent.
    static AlertLevel percentLevel(double percent, double limit);
    // Whether the system itself, not a visible process, keeps the processor busy.
    static bool systemDominated(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest);

    PillarStatus cpuStatus(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest,
                           bool systemDominated) const;

private:
    const UserDefaults &m_defaults;
};

} // namespace Orlicat
