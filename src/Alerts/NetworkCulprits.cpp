// Naming the application behind a data-limit status.
#include "Alerts/NetworkCulprits.h"

#include "Alerts/MemoryEvaluator.h"
#include "Core/Format.h"

namespace Orlicat {

namespace {

constexpr std::uint64_t blameableTotal = 10485760; // 10 MiB
constexpr double blameableRate = 51200;            // 50 KiB/s

// The key a process's data is totalled under: the bare name of a process
// without an application ("name#pid" history keys), else its history key.
QString applicationKey(const ProcessUsage &process)
{
    if (process.historyKey.startsWith(process.name + QLatin1Char('#')))
        return process.name;
    return process.historyKey;
}

} // namespace

bool NetworkCulprits::blame(const std::optional<AppDataUsage> &cumulative,
                            const QList<ProcessUsage> &running, PillarStatus &status)
{
    if (!cumulative)
        return false;
    // Summed as doubles, so two large counters cannot wrap.
    const double total = double(cumulative->bytesIn) + double(cumulative->bytesOut);
    if (total < double(blameableTotal))
        return false;
    status.message +=
        QLatin1Char(' ') + tr("%1 used %2.").arg(cumulative->name, MemoryEvaluator::memoryAmountText(total));
    status.culprit.reset();
    for (const ProcessUsage &process : running) {
        if (applicationKey(process) == cumulative->key) {
            status.culprit = process;
            break;
        }
    }
    status.advice = tr("If you don't need %1 right now, pausing or closing it will save data.").arg(cumulative->name);
    return true;
}

void NetworkCulprits::blame(const std::optional<ProcessUsage> &heaviest, PillarStatus &status)
{
    if (!heaviest)
        return;
    const double rate = heaviest->networkIn + heaviest->networkOut;
    if (!(rate >= blameableRate))
        return;
    status.message += QLatin1Char(' ')
        + tr("Right now, %1 is using the most (%2).").arg(heaviest->name, Format::rate(rate));
    status.culprit = heaviest;
    status.advice = tr("If you don't need %1 right now, pausing or closing it will save data.").arg(heaviest->name);
}

} // namespace Orlicat
