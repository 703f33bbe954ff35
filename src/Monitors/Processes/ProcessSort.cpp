/*
 * Converts a ranking to its settings text and back, with rawValue as the one table for both
 * directions.
 */
#include "Monitors/Processes/ProcessSort.h"

namespace Orlicat {

QString rawValue(ProcessSort sort)
{
    switch (sort) {
    case ProcessSort::cpu: return QStringLiteral("cpu");
    case ProcessSort::memory: return QStringLiteral("memory");
    case ProcessSort::network: return QStringLiteral("network");
    case ProcessSort::disk: return QStringLiteral("disk");
    case ProcessSort::energy: return QStringLiteral("energy");
    }
    return QStringLiteral("cpu");
}

std::optional<ProcessSort> processSortFromRaw(const QString &raw)
{
    // The match is exact and case-sensitive: "disk" is found, "Disk" gives nullopt, and the caller
    // picks the fallback.
    for (ProcessSort sort : allProcessSorts)
        if (rawValue(sort) == raw)
            return sort;
    return std::nullopt;
}

} // namespace Orlicat
