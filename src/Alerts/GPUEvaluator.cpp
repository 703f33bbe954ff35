// The graphics pillar's evaluation.
#include "Alerts/GPUEvaluator.h"

#include "Alerts/CPUEvaluator.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

namespace Orlicat {

PillarStatus GPUEvaluator::gpuStatus(const GPUReading &reading) const
{
    return gpuStatus(reading.usage);
}

// The setting is a percentage, so the share is scaled first: 0.85 is compared as 85.
PillarStatus GPUEvaluator::gpuStatus(double usage) const
{
    const double percent = usage * 100;
    const QString percentText = Format::number(percent, 0) + QLatin1Char('%');

    PillarStatus status;
    status.pillar = Pillar::gpu;
    status.level = CPUEvaluator::percentLevel(percent, m_defaults.doubleValue(SettingsKey::gpuLimit));
    // There is no default case, so a compiler can point out a level that lacks a summary.
    switch (status.level) {
    case AlertLevel::critical: status.summary = tr("Overloaded · %1").arg(percentText); break;
    case AlertLevel::warning: status.summary = tr("Busy · %1").arg(percentText); break;
    case AlertLevel::normal: status.summary = tr("Calm · %1").arg(percentText); break;
    }
    // Title and message are the same at every level; only the level and the summary vary.
    status.title = tr("The graphics chip is under heavy load");
    status.message = tr("GPU at %1.").arg(percentText);
    return status;
}

} // namespace Orlicat
