#include "Monitors/Processes/SpikeRelief.h"

#include "Core/SpareRoom.h"

#include <algorithm>

namespace Orlicat {

SpikeRelief::Step SpikeRelief::next(qsizetype processes, double now)
{
    m_peak = std::max(m_peak, processes);
    // The same measure as the tables' own: a fall they do not shrink for is no spike.
    if (!hasSpareRoom(m_peak, processes)) {
        m_cyclesSinceFall = 0;
        return Step::none;
    }
    if (++m_cyclesSinceFall == 1)
        return Step::fell;
    if (m_cyclesSinceFall < settleCycles || (m_lastGiven && now - *m_lastGiven < minimumInterval))
        return Step::none;
    m_lastGiven = now;
    m_peak = processes;
    m_cyclesSinceFall = 0;
    return Step::giveBack;
}

} // namespace Orlicat
