#include "Alerts/PillarStatus.h"

namespace Orlicat {

namespace {

bool sameCulprit(const std::optional<ProcessUsage> &a, const std::optional<ProcessUsage> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->id == b->id && a->name == b->name;
}

} // namespace

bool PillarStatus::operator==(const PillarStatus &other) const
{
    return pillar == other.pillar && level == other.level && summary == other.summary && title == other.title
        && message == other.message && headerLine == other.headerLine
        && sameCulprit(culprit, other.culprit) && advice == other.advice
        && action == other.action && fault == other.fault && signal == other.signal
        && suspectsSignal == other.suspectsSignal && comesInSpells == other.comesInSpells && isPast == other.isPast
        && swapLevel == other.swapLevel;
}

} // namespace Orlicat
