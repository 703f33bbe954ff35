// The quit actions offered with advice.
#include "Alerts/QuitActions.h"

namespace Orlicat {

namespace {

ProcessRef referenceTo(const ProcessUsage &process)
{
    // The system can reuse a process id after an exit, so the start time goes along to tell two
    // holders of one id apart.
    return {process.id, process.startTime, process.name, process.historyKey};
}

bool mayQuit(qint32 pid, const TerminationCheck &canTerminate)
{
    // An empty check counts as a refusal and is not called.
    return canTerminate && canTerminate(pid);
}

} // namespace

PillarStatus QuitActions::withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                            const TerminationCheck &canTerminate)
{
    // Only the first unresponsive process is named. The advice appears even when it may not be
    // quit; the action is then cleared. Above normal level this branch is skipped, so existing
    // advice is kept.
    if (status.level == AlertLevel::normal && !unresponsive.isEmpty()) {
        const ProcessUsage &frozen = unresponsive.first();
        status.advice = tr("%1 is not responding.").arg(frozen.name);
        status.action = mayQuit(frozen.id, canTerminate) ? std::optional(AdviceAction::forceQuit(referenceTo(frozen)))
                                                         : std::nullopt;
    } else if (status.advice && status.culprit) {
        // Replaces any earlier action, with none if quitting is refused.
        status.action = quitIfAllowed(*status.culprit, canTerminate);
    }
    return status;
}

std::optional<AdviceAction> QuitActions::quitIfAllowed(const ProcessUsage &process,
                                                       const TerminationCheck &canTerminate)
{
    if (!mayQuit(process.id, canTerminate))
        return std::nullopt;
    return AdviceAction::quit(referenceTo(process));
}

} // namespace Orlicat
