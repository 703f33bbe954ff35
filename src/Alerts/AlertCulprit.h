#pragma once

#include "Alerts/PillarStatus.h"

#include <QList>

#include <optional>

namespace Orlicat {

// The process an alert names. While the alert lasts it keeps naming the process
// it named before (its notification, event and popover row agree), with that
// process's figures now, as long as the process is still running among
// `current`; otherwise, and when nothing is alerting, the heaviest process now.
std::optional<ProcessUsage> alertCulprit(const std::optional<PillarStatus> &previous,
                                         const std::optional<ProcessUsage> &heaviest,
                                         const QList<ProcessUsage> &current);

} // namespace Orlicat
