/*
 * Keeps the used memory, swap and pressure samples in three separate series and works out how far
 * swap use has moved over a recent window.
 */
#include "Monitors/System/MemoryHistories.h"

#include "Core/Clock.h"

#include <algorithm>

namespace Orlicat {

MemoryHistories::MemoryHistories(const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{
}

void MemoryHistories::appendUsed(double bytes, const QDateTime &now)
{
    m_usedHistory.append(bytes, now);
}

void MemoryHistories::appendSwap(double bytes, const QDateTime &now)
{
    m_swapHistory.append(bytes, now);
}

void MemoryHistories::appendPressure(double percent, const QDateTime &now)
{
    m_pressureHistory.append(percent, now);
}

std::optional<double> MemoryHistories::swapChange(double window) const
{
    const QDateTime cutoff = m_clock.now().addMSecs(qint64(-window * 1000.0));
    const QList<Sample> &samples = m_swapHistory.samples();
    const auto first = std::find_if(samples.cbegin(), samples.cend(),
                                    [&](const Sample &sample) { return sample.date >= cutoff; });
    if (first == samples.cend() || samples.isEmpty())
        return std::nullopt;
    const Sample &last = samples.last();
    // Measured between samples, not up to now: for a window of 3600 seconds the first and last
    // sample in it must lie at least 3240 seconds apart, so a series that stopped well before now
    // gives none either.
    const double span = double(first->date.msecsTo(last.date)) / 1000.0;
    if (span < 0.9 * window)
        return std::nullopt;
    return last.value - first->value;
}

} // namespace Orlicat
