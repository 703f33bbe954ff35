// The heartbeat's quit action for the processor status.
#include "Alerts/QuitActions.h"

namespace Orlicat {

namespace {

ProcessRef referenceTo(const ProcessUsage &process)
{
    return {process.id, process.startTime, process.name, process.historyKey};
}

} // namespace

PillarStatus QuitActions::withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                            const TerminationCheck &canTerminate)
{
    const auto mayQuit = [&](qint32 pid) { return canTerminate && canTerminate(pid); };
    if (status.level == AlertLevel::normal && !unresponsive.isEmpty()) {
        const ProcessUsage &frozen = unresponsive.first();
        status.advice = tr("%1 is not responding.").arg(frozen.name);
        status.action = mayQuit(frozen.id) ? std::optional(AdviceAction::forceQuit(referenceTo(frozen))) : std::nullopt;
    } else if (status.advice && status.culprit) {
        status.action = mayQuit(status.culprit->id) ? std::optional(AdviceAction::quit(referenceTo(*status.culprit)))
                                                    : std::nullopt;
    }
    return status;
}

} // namespace Orlicat
