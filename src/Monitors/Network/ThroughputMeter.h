#pragma once

#include "Core/TimeSeries.h"
#include "Platform/Network/KernelNetwork.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class CounterSource;
class MeteredSessionKeeper;
class NetworkLink;
class CollectedReads;

// Turns the current interface's byte counters into download and upload rates.
// Lives on the main thread; the counters are read in the collector's passes.
class ThroughputMeter final : public QObject
{
    Q_OBJECT

public:
    // Byte counters of the previous reading.
    struct PreviousCounters
    {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        bool wide = false;
        double uptime = 0; // the clock's monotonic seconds when read
    };

    ThroughputMeter(const Clock &clock, const NetworkLink &link, std::shared_ptr<const CounterSource> counters,
                    CollectedReads &reads, MeteredSessionKeeper &sessions, QObject *parent = nullptr);

    double downloadBytesPerSecond() const { return m_downloadBytesPerSecond; }
    double uploadBytesPerSecond() const { return m_uploadBytesPerSecond; }
    const TimeSeries &downloadHistory() const { return m_downloadHistory; }
    const TimeSeries &uploadHistory() const { return m_uploadHistory; }
    // A reading of the byte counters is under way.
    bool isReading() const { return m_readInFlight; }

    // Reads the counters; the rates follow when they are back.
    void refresh();
    // A new interface: the next reading starts afresh.
    void restart() { m_previous.reset(); }
    std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const;
    std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const;

private:
    void apply(const std::optional<KernelNetwork::Counters> &counters, bool wide, const QDateTime &now,
               double uptime);

    const Clock &m_clock;
    const NetworkLink &m_link;
    std::shared_ptr<const CounterSource> m_counters;
    CollectedReads &m_reads;
    MeteredSessionKeeper &m_sessions;
    double m_downloadBytesPerSecond = 0;
    double m_uploadBytesPerSecond = 0;
    TimeSeries m_downloadHistory{TimeSeries::monitorCapacity};
    TimeSeries m_uploadHistory{TimeSeries::monitorCapacity};
    std::optional<PreviousCounters> m_previous;
    bool m_readInFlight = false;
};

} // namespace Orlicat
