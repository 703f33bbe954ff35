// The processor pillar's evaluation and the percent level rule.
#include "Alerts/CPUEvaluator.h"

#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace Orlicat {

// The critical threshold is the lower of 1.5 times the limit and the midpoint between the limit
// and 100, so it stays below 100. A limit of 40 gives min(60, 70) = 60, and a limit of 80 gives
// min(120, 90) = 90. From a limit of 100 upwards there is no critical level, only a warning.
AlertLevel CPUEvaluator::percentLevel(double percent, double limit)
{
    if (limit < 100) {
        const double critical = std::min(1.5 * limit, (limit + 100) / 2);
        if (percent >= critical)
            return AlertLevel::critical;
    }
    return percent >= limit ? AlertLevel::warning : AlertLevel::normal;
}

bool CPUEvaluator::systemDominated(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest)
{
    if (!reading.visibleCPUSum || reading.totalUsage < 0.5)
        return false;
    // totalUsage is a fraction of the whole machine, while process figures are percentages of one
    // core. At 0.8 on 8 cores capacity is 640; with a visible sum of 200, 440 is unattributed, a
    // share of about 0.69.
    const double capacity = reading.totalUsage * reading.coreCount * 100;
    const double unattributed = std::max(0.0, capacity - *reading.visibleCPUSum);
    // Avoids dividing by zero when coreCount is 0; unattributed is then 0 too and the answer is
    // false.
    const double share = capacity > 1 ? unattributed / capacity : unattributed;
    if (share < 0.6)
        return false;
    // One large process rules the system out: with a capacity of 640 the heaviest must stay under
    // 160. No known process counts as 0.
    return (heaviest ? heaviest->cpuPercent : 0.0) < 0.25 * capacity;
}

PillarStatus CPUEvaluator::cpuStatus(const CPUReading &reading, const std::optional<ProcessUsage> &heaviest,
                                     bool systemDominated) const
{
    const double percent = reading.totalUsage * 100;
    const AlertLevel level = percentLevel(percent, m_defaults.doubleValue(SettingsKey::cpuLimit));
    const QString percentText = Format::number(percent, 0) + QLatin1Char('%');

    PillarStatus status;
    status.pillar = Pillar::cpu;
    status.level = level;
    switch (level) {
    case AlertLevel::critical: status.summary = tr("Overloaded · %1").arg(percentText); break;
    case AlertLevel::warning: status.summary = tr("Busy · %1").arg(percentText); break;
    case AlertLevel::normal: status.summary = tr("Calm · %1").arg(percentText); break;
    }
    status.title = tr("The processor is under heavy load");

    // Returns before a culprit is set, so no process is blamed for the system's own work. At
    // normal level the flag has no effect.
    if (level > AlertLevel::normal && systemDominated) {
        status.message = tr("CPU at %1. The system itself is using most of the processor (such as file "
                            "indexing, system updates, or cooling protection).")
                             .arg(percentText);
        status.headerLine = tr("The system itself is using most of the processor (such as file indexing, system "
                               "updates, or cooling protection).");
        status.advice = tr("This usually settles on its own. Open System Monitor if it stays high for a long time.");
        return status;
    }

    // The culprit is recorded at normal level too; only the header line and the advice wait for a
    // raised level.
    status.culprit = heaviest;
    status.message = heaviest ? tr("CPU at %1. %2 is using the most.").arg(percentText, heaviest->name)
                              : tr("CPU at %1.").arg(percentText);
    if (level > AlertLevel::normal)
        status.headerLine = heaviest ? tr("%1 is using the most.").arg(heaviest->name) : status.title;
    if (level > AlertLevel::normal && heaviest)
        status.advice = tr("If you don't need %1 right now, closing it will help.").arg(heaviest->name);
    return status;
}

} // namespace Orlicat
