#pragma once

#include "Readings/ProcessRecords.h"

#include <QHash>
#include <QSet>

namespace Orlicat {

// Counts each application's consecutive failed answers; two in a row make it
// unresponsive, one answer clears it.
struct ResponsivenessTracker
{
    // Only processes that failed in the latest pass.
    QHash<ProcessKey, int> failures;

    // `results`: process → answered. Returns the processes unresponsive now.
    QSet<ProcessKey> record(const QHash<ProcessKey, bool> &results);
};

} // namespace Orlicat
