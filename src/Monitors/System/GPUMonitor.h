#pragma once

#include "Core/Collector.h"
#include "Core/TimeSeries.h"
#include "Readings/GPUReading.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class GPUStatisticsSource;

// Samples the graphics processor's utilisation and memory on the collector's
// beats and says whether the driver publishes such figures at all.
class GPUMonitor final : public QObject
{
    Q_OBJECT

public:
    // How long a read that found no figures holds before the next look.
    static constexpr qint64 absentRecheckSeconds = 60;

    // `source` is used in the collector's passes only; a read the monitor leaves
    // running when it goes keeps its share.
    GPUMonitor(std::shared_ptr<const GPUStatisticsSource> source, const Clock &clock, QObject *parent = nullptr);
    ~GPUMonitor() override;

    double usage() const { return m_usage; }
    std::uint64_t usedMemoryBytes() const { return m_usedMemoryBytes; }
    const TimeSeries &usageHistory() const { return m_usageHistory; }
    const TimeSeries &memoryHistory() const { return m_memoryHistory; }
    bool isAvailable() const { return m_isAvailable; }
    // Whether a reading has come back from a pass: until then `isAvailable`
    // is a guess and the figures are zero.
    bool hasReading() const { return m_hasReading; }
    // The latest sample as one value.
    GPUReading reading() const;

    // Samples now and then every `interval` seconds; a running schedule is replaced.
    void start(double interval);
    void stop();

    // One sample, read in a pass and published here; the beat's action.
    // A read still under way serves the tick instead.
    void refresh();
    // A read of the devices is under way.
    bool isSampling() const { return m_sampling; }

private:
    // What one read of the devices found; none of it when no device publishes a busy figure.
    struct Measurement
    {
        double usage = 0;
        std::uint64_t usedMemoryBytes = 0;
        std::uint64_t allocatedMemoryBytes = 0;
        std::optional<QString> name;
    };

    static std::optional<Measurement> measure(const GPUStatisticsSource &source);
    void apply(const std::optional<Measurement> &measurement);

    const std::shared_ptr<const GPUStatisticsSource> m_source;
    const Clock &m_clock;
    double m_usage = 0;
    std::uint64_t m_usedMemoryBytes = 0;
    std::uint64_t m_allocatedMemoryBytes = 0;
    std::optional<QString> m_name;
    TimeSeries m_usageHistory{TimeSeries::monitorCapacity};
    TimeSeries m_memoryHistory{TimeSeries::monitorCapacity};
    bool m_isAvailable = true;
    bool m_hasReading = false;
    // When a read last found no figures: a machine without a GPU that reports
    // any is looked at again only once a minute, not at every tick.
    std::optional<QDateTime> m_absentAt;
    bool m_sampling = false;
    CollectedReads m_reads{this};
};

} // namespace Orlicat
