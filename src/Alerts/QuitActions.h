#pragma once

#include "Alerts/Advice.h"
#include "Alerts/PillarStatus.h"
#include "Readings/ProcessRecords.h"

#include <QCoreApplication>
#include <QList>

#include <optional>

namespace Orlicat {

// The quit and force-quit actions offered with advice: the processor status's,
// and the quit of a culprit that each evaluator offers when the process may be quit.
class QuitActions
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    // A frozen application on a calm processor, else a quit for the culprit of advice.
    static PillarStatus withProcessAction(PillarStatus status, const QList<ProcessUsage> &unresponsive,
                                          const TerminationCheck &canTerminate);
    // A quit of `process`; none when this user may not quit it.
    static std::optional<AdviceAction> quitIfAllowed(const ProcessUsage &process,
                                                     const TerminationCheck &canTerminate);
};

} // namespace Orlicat
