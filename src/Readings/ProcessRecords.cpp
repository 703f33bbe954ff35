/*
 * Adds one process row to parallel series under a shared date. Series of optional figures can end
 * up shorter than the others, so match samples by date, not by index.
 */
#include "Readings/ProcessRecords.h"

namespace Orlicat {

void ProcessTrace::append(const ProcessUsage &row, const QDateTime &date)
{
    cpu.append(row.cpuPercent, date);
    memory.append(double(row.memoryBytes), date);
    networkIn.append(row.networkIn, date);
    networkOut.append(row.networkOut, date);
    if (row.diskRead)
        diskRead.append(*row.diskRead, date);
    if (row.diskWrite)
        diskWrite.append(*row.diskWrite, date);
    if (row.energyWatts)
        energy.append(*row.energyWatts, date);
}

} // namespace Orlicat
