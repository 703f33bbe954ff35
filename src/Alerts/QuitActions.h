#pragma once

#include "Alerts/Advice.h"
#include "Alerts/PillarStatus.h"
#include "Monitors/Processes/ProcessControl.h"

#include <QCoreApplication>
#include <QList>

namespace Orlicat {

// The quit or force-quit action the heartbeat gives the processor status.
class QuitActions
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    // A frozen application on a calm processor, else a quit for the culprit of advice.
    static PillarStatus withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                          const TerminationCheck &canTerminate = ProcessControl::terminationCheck());
};

} // namespace Orlicat
