#include "Alerts/AlertCulprit.h"

namespace Orlicat {

std::optional<ProcessUsage> alertCulprit(const std::optional<PillarStatus> &previous,
                                         const std::optional<ProcessUsage> &heaviest,
                                         const QList<ProcessUsage> &current)
{
    if (!previous || previous->level == AlertLevel::normal || !previous->culprit)
        return heaviest;
    const ProcessKey named = previous->culprit->key();
    if (heaviest && heaviest->key() == named)
        return heaviest;
    for (const ProcessUsage &row : current) {
        if (row.key() == named)
            return row;
    }
    return heaviest;
}

} // namespace Orlicat
