#pragma once

#include "Monitors/Processes/LiveProcesses.h"
#include "Monitors/Processes/NetworkUsage.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace Orlicat {

// Folds a cycle's process figures into one row per owner (an application with
// its helpers, or the process itself), each process's network rates included.
// The rows are reused between cycles.
class ProcessGroups
{
public:
    // The rows stay valid until the next call.
    const std::vector<ProcessCycleFigures> &group(const LiveProcesses &live, const QHash<ProcessKey, ProcessKey> &owners,
                                             const QHash<qint32, NetworkUsage::Rate> &rates);
    // How many rows the tables have room for.
    qsizetype room() const { return qsizetype(std::max(m_grouped.capacity(), m_groupOfLive.capacity())); }

private:
    std::vector<ProcessCycleFigures> m_grouped;
    std::vector<qsizetype> m_groupOfLive; // per live entry: its group in m_grouped, or -1
};

} // namespace Orlicat
