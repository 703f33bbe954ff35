#pragma once

#include "Readings/AppDataUsage.h"
#include "Readings/ProcessRecords.h"

#include <QList>

#include <optional>

namespace Orlicat {

// What a beat knows of the processes, as the alert engine and the views get
// it: the ranked lists, the heaviest process per resource (the culprits an
// alert may name), the processes followed, the applications that stopped
// answering and the heaviest data users of the day and of the metered session.
struct ProcessesReading
{
    // In the user's sort and length.
    QList<ProcessUsage> topProcesses;
    // The first five by network, disk and energy; only those that use some.
    QList<ProcessUsage> topNetwork;
    QList<ProcessUsage> topDisk;
    QList<ProcessUsage> topEnergy;
    std::optional<ProcessUsage> heaviestCPU;
    std::optional<ProcessUsage> heaviestMemory;
    std::optional<ProcessUsage> heaviestNetwork;
    std::optional<ProcessUsage> heaviestEnergy;
    // The first of every ranking and the pinned one: an alert keeps naming its
    // culprit while it is still among them.
    QList<ProcessUsage> tracked;
    // In name order.
    QList<ProcessUsage> unresponsive;
    // Heaviest first, at most five each; the session's is empty outside a metered session.
    QList<AppDataUsage> topDataToday;
    QList<AppDataUsage> topDataSession;
};

} // namespace Orlicat
