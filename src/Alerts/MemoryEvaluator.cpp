// The memory pillar's evaluation.
#include "Alerts/MemoryEvaluator.h"

#include "Alerts/AnomalyDetector.h"
#include "Alerts/CPUEvaluator.h"
#include "Alerts/QuitActions.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>

namespace Orlicat {

namespace {

constexpr double gib = 1073741824.0;
// Growth counts once its peak reaches 1 GiB and for as long as 768 MiB of it remains. A rise of
// 1.2 GiB that falls back to 0.8 still counts, while one that falls back to 0.7 does not.
constexpr double swapGrowthPeak = gib;                 // 1 GiB
constexpr double swapGrowthCurrent = 805306368.0;      // 768 MiB
constexpr double restartSwap = 4294967296.0;           // 4 GiB
// Both windows are in seconds and are spelled out in the texts as 30 minutes and 5 minutes, so a
// change here needs new wording there.
constexpr double swapWindow = 1800;
constexpr double risingWindow = 300;

} // namespace

MemoryEvaluator::MemoryEvaluator(const UserDefaults &defaults, const Clock &clock, std::optional<QDateTime> bootDate,
                                 TerminationCheck canTerminate)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_bootDate(std::move(bootDate))
    , m_canTerminate(std::move(canTerminate))
{
}

QString MemoryEvaluator::memoryAmountText(double bytes)
{
    return Format::bytes(bytes);
}

// Once the computer has been on long enough, only the restart is considered: the answer is that
// advice or none, and closing an application is no longer suggested. Without a boot date that step
// is skipped.
std::optional<Advice> MemoryEvaluator::memoryAdvice(AlertLevel level, const MemoryReading &memory,
                                                    const std::optional<ProcessUsage> &culprit) const
{
    if (m_bootDate) {
        // The division drops part days, so 6 days and 23 hours give 6 and the restart advice
        // starts at seven full days.
        const qint64 days = m_bootDate->secsTo(m_clock.now()) / 86400;
        if (days > 6) {
            // Swap of 4 GiB or more brings the advice even when the level is normal.
            if (level > AlertLevel::normal || double(memory.swapUsedBytes) >= restartSwap)
                return Advice{tr("Restart recommended: your computer has been on for %n days and memory has been "
                                 "piling up.",
                                 nullptr, int(days)),
                              std::nullopt};
            return std::nullopt;
        }
    }
    if (level > AlertLevel::normal && culprit) {
        Advice advice{tr("Closing %1 would free about %2.")
                          .arg(culprit->name, memoryAmountText(double(culprit->memoryBytes))),
                      std::nullopt};
        advice.action = QuitActions::quitIfAllowed(*culprit, m_canTerminate);
        return advice;
    }
    return std::nullopt;
}

// Works out two levels, one from used memory and pressure and one from swap, then lets the first
// matching branch below write the status. The order of the branches is therefore their priority.
// `diskLevel` has to be evaluated beforehand, because it decides how serious swap is.
PillarStatus MemoryEvaluator::memoryStatus(const MemoryReading &memory, const std::optional<ProcessUsage> &culprit,
                                           AlertLevel diskLevel) const
{
    const double total = double(memory.totalBytes);
    const double usedPercent = total > 0 ? double(memory.usedBytes) / total * 100 : 0;
    AlertLevel level = CPUEvaluator::percentLevel(usedPercent, m_defaults.doubleValue(SettingsKey::memoryLimit));
    // Pressure can raise the level but never lower it: a warning leaves a critical level in place.
    if (memory.pressure == MemoryPressure::warning)
        level = std::max(level, AlertLevel::warning);
    else if (memory.pressure == MemoryPressure::critical)
        level = AlertLevel::critical;

    // Swap is measured against the installed memory, so this can exceed 100.
    const double swapPercent = total > 0 ? double(memory.swapUsedBytes) / total * 100 : 0;
    const bool heavySwap = swapPercent >= m_defaults.doubleValue(SettingsKey::swapLimit);
    const std::optional<AnomalyDetector::Rise> rise = AnomalyDetector::rise(memory.swapHistory, swapWindow, m_clock);
    const bool swapGrew = rise && rise->peak >= swapGrowthPeak && rise->current >= swapGrowthCurrent;
    const QString growth = swapGrew ? memoryAmountText(double(quint64(rise->current))) : QString();
    AlertLevel swapLevel = AlertLevel::normal;
    // Large or growing swap is a warning by itself. It becomes critical when the disk that has to
    // hold it is critically full.
    if (swapGrew || heavySwap)
        swapLevel = diskLevel == AlertLevel::critical ? AlertLevel::critical : AlertLevel::warning;

    std::optional<QString> swapText;
    // The text is built on first use and kept, since some branches never show it and others need
    // it twice.
    const auto swap = [&] {
        if (!swapText)
            swapText = memoryAmountText(double(memory.swapUsedBytes));
        return *swapText;
    };
    // Empty while swap is normal. When swap is both large and growing, the growth is what gets
    // mentioned.
    const auto swapNote = [&]() -> QString {
        if (swapLevel == AlertLevel::normal)
            return {};
        return QLatin1Char(' ')
            + (swapGrew ? tr("Swap grew %1 in 30 minutes.").arg(growth) : tr("Swap: %1 on disk.").arg(swap()));
    };

    const QString freeText = memoryAmountText(double(memory.freeBytes));
    const QString usage = tr("%1 of %2 in use.")
                              .arg(memoryAmountText(double(memory.usedBytes)), memoryAmountText(total));
    const QString culpritNote =
        culprit ? QLatin1Char(' ') + tr("%1 is using the most.").arg(culprit->name) : QString();

    PillarStatus status;
    status.pillar = Pillar::memory;
    status.culprit = culprit;
    status.swapLevel = swapLevel;
    AlertLevel adviceLevel = level;

    std::optional<double> risingBy;
    // A rise is looked up only when no critical swap or raised memory level would take precedence
    // over it.
    if (level == AlertLevel::normal && swapLevel <= AlertLevel::warning)
        risingBy = AnomalyDetector::risingFast(memory.usedHistory, risingWindow, gib, m_clock);

    // Memory wins a tie, and swapNote still mentions the swap. A memory warning with critical swap
    // falls through to the next branch.
    if (level > AlertLevel::normal && level >= swapLevel) {
        status.level = level;
        status.summary = level == AlertLevel::critical ? tr("At the limit · %1 free").arg(freeText)
                                                       : tr("Getting tight · %1 free").arg(freeText);
        status.title = tr("Memory is at its limit");
        status.message = usage + culpritNote + swapNote();
    } else if (swapLevel == AlertLevel::critical) {
        status.level = adviceLevel = AlertLevel::critical;
        status.summary = tr("Swap on a nearly full disk · %1").arg(swap());
        status.title = tr("Memory is spilling onto a nearly full disk");
        status.message = tr("%1 of memory moved to disk, and the disk is running out of space. The system may run "
                            "out of memory for apps.")
                             .arg(swap());
    } else if (risingBy) {
        // From this branch on, used memory and pressure are at the normal level, so the warning
        // has to be set for the status and the advice alike.
        status.level = adviceLevel = AlertLevel::warning;
        status.summary = tr("Rising fast · %1 free").arg(freeText);
        status.title = tr("Memory is rising fast");
        // The rise is held at zero or above because converting a negative double to an unsigned
        // integer is undefined.
        status.message = tr("+%1 in 5 minutes.").arg(memoryAmountText(double(quint64(std::max(0.0, *risingBy)))))
            + culpritNote + swapNote();
    } else if (heavySwap) {
        // Tested before growth alone, so swap that is both large and growing gets the message that
        // gives its size, its share of RAM and its growth.
        status.level = adviceLevel = AlertLevel::warning;
        status.summary = tr("Heavy swap · %1 on disk").arg(swap());
        status.title = tr("Swap is very large");
        const QString percentText = Format::number(swapPercent, 0) + QLatin1Char('%');
        status.message = swapGrew
            ? tr("%1 of memory moved to disk (%2 of RAM), %3 of it in 30 minutes.").arg(swap(), percentText, growth)
            : tr("%1 of memory moved to disk (%2 of RAM). Apps you switch back to may be slow.")
                  .arg(swap(), percentText);
    } else if (swapGrew) {
        status.level = adviceLevel = AlertLevel::warning;
        status.summary = tr("Swap growing · +%1 in 30 min").arg(growth);
        status.title = tr("Swap is growing fast");
        status.message = tr("%1 of memory moved to disk in 30 minutes, %2 in all.").arg(growth, swap());
    } else {
        status.level = adviceLevel = AlertLevel::normal;
        status.summary = tr("Comfortable · %1 free").arg(freeText);
        status.title = tr("Memory is at its limit");
        status.message = usage + culpritNote;
    }

    // Comes last because it needs the level the branches settled on. A swap or rise warning can
    // therefore suggest closing the culprit even though used memory is within its limit.
    if (const std::optional<Advice> advice = memoryAdvice(adviceLevel, memory, culprit)) {
        status.advice = advice->text;
        status.action = advice->action;
    }
    return status;
}

} // namespace Orlicat
