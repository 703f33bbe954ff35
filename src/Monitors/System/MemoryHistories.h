#pragma once

#include "Core/TimeSeries.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

class Clock;

// Memory in use, swap in use and pressure over time, one sample each per read.
class MemoryHistories final : public QObject
{
    Q_OBJECT
public:
    explicit MemoryHistories(const Clock &clock, QObject *parent = nullptr);

    // Pressure percentage 0…100 per sample.
    const TimeSeries &pressureHistory() const { return m_pressureHistory; }
    const TimeSeries &usedHistory() const { return m_usedHistory; }
    const TimeSeries &swapHistory() const { return m_swapHistory; }

    void appendUsed(double bytes, const QDateTime &now);
    void appendSwap(double bytes, const QDateTime &now);
    void appendPressure(double percent, const QDateTime &now);

    // The change of used swap in bytes over the last `window` seconds; none
    // until the history covers 90 % of the window.
    std::optional<double> swapChange(double window) const;

private:
    const Clock &m_clock;
    TimeSeries m_pressureHistory{TimeSeries::monitorCapacity};
    TimeSeries m_usedHistory{TimeSeries::monitorCapacity};
    TimeSeries m_swapHistory{TimeSeries::monitorCapacity};
};

} // namespace Orlicat
