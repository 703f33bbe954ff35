#pragma once

#include "Core/TimeSeries.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

// The processor's and graphics' temperatures and the fastest fan over time,
// one sample each per sensor pass that read them.
class ThermalHistories final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const TimeSeries &cpuHistory() const { return m_cpuHistory; }
    const TimeSeries &gpuHistory() const { return m_gpuHistory; }
    const TimeSeries &fanHistory() const { return m_fanHistory; }

    // Appends what one pass read at `now`; an absent figure is skipped.
    void record(std::optional<double> cpu, std::optional<double> gpu, std::optional<double> fastestFan,
                const QDateTime &now);

private:
    TimeSeries m_cpuHistory{TimeSeries::monitorCapacity};
    TimeSeries m_gpuHistory{TimeSeries::monitorCapacity};
    TimeSeries m_fanHistory{TimeSeries::monitorCapacity};
};

} // namespace Orlicat
