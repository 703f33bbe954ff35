#pragma once

#include "Alerts/PillarStatus.h"
#include "Readings/GPUReading.h"

#include <QCoreApplication>

namespace Orlicat {

class UserDefaults;

// The graphics pillar's evaluation. Reads `gpuLimit` at every call.
class GPUEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    explicit GPUEvaluator(const UserDefaults &defaults) : m_defaults(defaults) {}

    PillarStatus gpuStatus(const GPUReading &reading) const;
    // The same over a usage already read, a share from 0 to 1.
    PillarStatus gpuStatus(double usage) const;

private:
    const UserDefaults &m_defaults;
};

} // namespace Orlicat
