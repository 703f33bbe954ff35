#pragma once

#include "Core/TimeSeries.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace Orlicat {

// The battery's charge, discharge power, system power and temperature over time.
class BatteryHistories final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const TimeSeries &percentHistory() const { return m_percentHistory; }
    const TimeSeries &wattsHistory() const { return m_wattsHistory; }
    const TimeSeries &systemWattsHistory() const { return m_systemWattsHistory; }
    const TimeSeries &temperatureHistory() const { return m_temperatureHistory; }

    // Appends the figures of one sample taken at `now`; an absent one is skipped.
    void record(std::optional<double> percent, std::optional<double> watts, std::optional<double> systemWatts,
                std::optional<double> temperature, const QDateTime &now);

private:
    TimeSeries m_percentHistory{TimeSeries::monitorCapacity};
    TimeSeries m_wattsHistory{TimeSeries::monitorCapacity};
    TimeSeries m_systemWattsHistory{TimeSeries::monitorCapacity};
    TimeSeries m_temperatureHistory{TimeSeries::monitorCapacity};
};

} // namespace Orlicat
