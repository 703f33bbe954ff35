/*
 * Decides when two statuses count as the same and builds the placeholder used before a first
 * reading.
 */
#include "Alerts/PillarStatus.h"

#include <QCoreApplication>

namespace Orlicat {

namespace {

// Two absent culprits match; one absent and one present do not. Comparing the name as well tells
// apart two processes that had the same pid in turn.
bool sameCulprit(const std::optional<ProcessUsage> &a, const std::optional<ProcessUsage> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->id == b->id && a->name == b->name;
}

} // namespace

bool PillarStatus::operator==(const PillarStatus &other) const
{
    // `rounds`, `roundsTroubledSince` and `roundsCalmSince` are left out on purpose. Any new field
    // that is part of the reading must be added here by hand, or its changes pass unnoticed.
    return pillar == other.pillar && level == other.level && summary == other.summary && title == other.title
        && message == other.message && headerLine == other.headerLine
        && sameCulprit(culprit, other.culprit) && advice == other.advice
        && action == other.action && fault == other.fault && signal == other.signal
        && suspectsSignal == other.suspectsSignal && comesInSpells == other.comesInSpells && isPast == other.isPast
        && swapLevel == other.swapLevel && measuring == other.measuring && drops == other.drops
        && faultSince == other.faultSince;
}

PillarStatus PillarStatus::measuringStatus(Pillar pillar)
{
    PillarStatus status;
    status.pillar = pillar;
    status.summary = measuringText();
    status.title = casualName(pillar);
    status.message = measuringText();
    // The level stays at its default, normal, so this flag is what tells the placeholder from a
    // healthy pillar.
    status.measuring = true;
    return status;
}

QString PillarStatus::measuringText()
{
    return QCoreApplication::translate("PillarStatus", "Measuring\u2026");
}

} // namespace Orlicat
