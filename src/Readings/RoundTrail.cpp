/*
 * Keeps a bounded list of rounds, trimming from the oldest end.
 */
#include "Readings/RoundTrail.h"

#include <algorithm>

namespace Orlicat {

void RoundTrail::record(std::optional<std::uint16_t> sequence, const QDateTime &at, bool answered,
                        std::optional<double> latencyMs)
{
    m_rounds.append({sequence, at, answered, latencyMs});
    if (m_rounds.size() > capacity)
        m_rounds.remove(0, m_rounds.size() - capacity);
}

void RoundTrail::keepLast(qsizetype count)
{
    if (m_rounds.size() > count)
        m_rounds.remove(0, m_rounds.size() - count);
}

qsizetype RoundTrail::olderThan(qsizetype window, const QDateTime &from) const
{
    const qsizetype held = std::min(window, m_rounds.size());
    qsizetype old = 0;
    // The scan stops at the first round not before `from`, so it relies on rounds being recorded
    // in time order.
    for (qsizetype i = m_rounds.size() - held; i < m_rounds.size() && m_rounds[i].at < from; ++i)
        ++old;
    // With a window of 20 and 12 rounds held, the answer is 0 however old those 12 are.
    return held < window ? 0 : old;
}

} // namespace Orlicat
