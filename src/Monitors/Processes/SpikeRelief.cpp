#include "Monitors/Processes/SpikeRelief.h"

#include "Core/SpareRoom.h"

#include <algorithm>

namespace Orlicat {

bool SpikeRelief::due(qsizetype processes, double now)
{
    m_peak = std::max(m_peak, processes);
    // The same measure as the tables' own: a fall they do not shrink for is no spike.
    if (!hasSpareRoom(m_peak, processes)) {
        m_cyclesSinceFall = 0;
        return false;
    }
    if (++m_cyclesSinceFall < settleCycles)
        return false;
    if (m_lastGiven && now - *m_lastGiven < minimumInterval)
        return false;
    m_lastGiven = now;
    m_peak = processes;
    m_cyclesSinceFall = 0;
    return true;
}

} // namespace Orlicat
