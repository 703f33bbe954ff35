/*
 * Builds an event's time text, whose duration is the sum of the counted seconds, not the distance
 * from start to end.
 */
#include "History/ProblemEvent.h"

#include "Core/Format.h"

#include <QCoreApplication>

namespace Orlicat {

QString ProblemEvent::whenText(const QDateTime &now) const
{
    const QString duration = isOngoing()
        //: An event that hasn't ended yet
        ? QCoreApplication::translate("ProblemEvent", "ongoing")
        : Format::span(warningSeconds + criticalSeconds);
    return Format::when(startedAt, now) + QStringLiteral(" · ") + duration;
}

} // namespace Orlicat
