// The thermal pillar's evaluation.
#include "Alerts/ThermalEvaluator.h"

#include "Alerts/QuitActions.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace Orlicat {

namespace {

// A process below this share of one core is not blamed for the heat.
constexpr double heatCulpritPercent = 25;

} // namespace

// Throttling is inferred from the state alone, not measured: serious and critical imply it, while
// nominal and fair give a normal level without it.
std::pair<AlertLevel, bool> ThermalEvaluator::thermalLevel(ThermalState state)
{
    switch (state) {
    case ThermalState::serious: return {AlertLevel::warning, true};
    case ThermalState::critical: return {AlertLevel::critical, true};
    case ThermalState::nominal:
    case ThermalState::fair:
        break;
    }
    return {AlertLevel::normal, false};
}

PillarStatus ThermalEvaluator::thermalStatus(const ThermalReading &reading,
                                             const std::optional<ProcessUsage> &heaviest) const
{
    const auto [level, throttling] = thermalLevel(reading.state);
    // The limit is read from the settings at each call, so a changed limit counts from the next
    // evaluation.
    return thermalStatus(level, reading.stateLabel, throttling, reading.cpuTemperature, reading.gpuTemperature,
                         reading.fanText, heaviest,
                         m_defaults.doubleValue(SettingsKey::cpuTempLimit), m_canTerminate);
}

PillarStatus ThermalEvaluator::thermalStatus(AlertLevel level, const QString &state, bool throttling,
                                             std::optional<double> cpu, std::optional<double> gpu,
                                             const std::optional<QString> &fan,
                                             const std::optional<ProcessUsage> &heaviest, double cpuLimit,
                                             const TerminationCheck &canTerminate)
{
    // A limit of zero or less turns this test off, and a missing temperature is never over.
    // Reaching the limit is enough: with a limit of 90, a reading of 90 is over and 89.9 is not.
    const bool overLimit = cpu && cpuLimit > 0 && *cpu >= cpuLimit;
    // Raises a normal level to warning but leaves a critical one as it is. Throttling stays
    // unchanged, so a warning caused by the limit alone does not claim that the system is slowing
    // down.
    if (overLimit)
        level = std::max(level, AlertLevel::warning);

    PillarStatus status;
    status.pillar = Pillar::thermal;
    status.level = level;

    if (cpu) {
        const QString cpuText = tr("CPU %1").arg(Format::temperature(*cpu));
        status.summary = (overLimit ? tr("Over your limit") : state) + QStringLiteral(" · ") + cpuText;
    } else {
        status.summary = state;
    }

    QStringList readings;
    // Over the limit, the processor temperature opens the message in its own sentence, so it is
    // left out of the list here.
    if (cpu && !overLimit)
        readings.append(tr("CPU %1").arg(Format::temperature(*cpu)));
    if (gpu)
        readings.append(tr("GPU %1").arg(Format::temperature(*gpu)));
    if (fan)
        readings.append(*fan);

    QStringList sentences;
    // Over the limit, the message starts with the temperature and the limit instead of the state
    // label, and the other readings follow as a second sentence. Otherwise the label leads, alone
    // if there are no readings.
    if (overLimit) {
        sentences.append(tr("CPU at %1. Your limit is %2.")
                             .arg(Format::temperature(*cpu), Format::temperature(cpuLimit)));
        if (!readings.isEmpty())
            sentences.append(readings.join(QStringLiteral(", ")) + QLatin1Char('.'));
    } else if (!readings.isEmpty()) {
        sentences.append(state + QStringLiteral(" · ") + readings.join(QStringLiteral(", ")) + QLatin1Char('.'));
    } else {
        sentences.append(state);
    }
    if (throttling)
        sentences.append(tr("The system is slowing the computer down to cool it."));
    status.message = sentences.join(QLatin1Char(' '));
    status.title = tr("Your computer is running hot");

    // At normal level the status carries no advice, culprit or action.
    if (level > AlertLevel::normal) {
        // A share of exactly 25 is enough for blame. At 24, or with no process given, the advice
        // stays general and no culprit is set.
        if (heaviest && heaviest->cpuPercent >= heatCulpritPercent) {
            status.message += QLatin1Char(' ') + tr("%1 is using the most processor.").arg(heaviest->name);
            status.advice = tr("Closing or pausing %1 should help cool the computer down. Keep vents clear.")
                                .arg(heaviest->name);
            status.culprit = heaviest;
            // May be none when the process may not be quit; the advice and the culprit stay.
            status.action = QuitActions::quitIfAllowed(*heaviest, canTerminate);
        } else {
            status.advice = tr("Pause heavy tasks for a moment and keep the computer's vents clear.");
        }
    }
    return status;
}

} // namespace Orlicat
