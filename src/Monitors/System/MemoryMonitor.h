#pragma once

#include "Core/Collector.h"
#include "Monitors/System/MemoryHistories.h"
#include "Monitors/System/MemoryPressureState.h"
#include "Platform/CpuMemory/MemoryPressure.h"
#include "Readings/MemoryReading.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>


namespace Orlicat {

class Clock;
class MemorySource;
struct MemorySnapshot;
class MemoryPressureEventSource;

// Samples the machine's memory on the collector's beats (used memory by kind,
// free, swap, pressure) and follows the kernel's pressure events between
// samples. The pressure level and the histories are parts of their own.
class MemoryMonitor final : public QObject
{
    Q_OBJECT
public:
    using Pressure = MemoryPressure;

    // Reads this machine's /proc and arms its pressure triggers.
    explicit MemoryMonitor(QObject *parent = nullptr);
    // Takes the physical memory and the current pressure level in a pass
    // at once and listens to `events` from here on, whether or not the
    // monitor is started.
    MemoryMonitor(std::unique_ptr<MemorySource> source, std::unique_ptr<MemoryPressureEventSource> events,
                  const Clock &clock, QObject *parent = nullptr);
    ~MemoryMonitor() override;

    std::uint64_t totalBytes() const { return m_totalBytes; }
    // The reading's app + wired + compressed bytes; its free bytes are the rest
    // of the total (0 when used reaches it): the file cache is free.
    std::uint64_t usedBytes() const { return m_usedBytes; }
    std::uint64_t swapUsedBytes() const { return m_swapUsedBytes; }
    MemoryPressureState &pressure() { return m_pressure; }
    const MemoryPressureState &pressure() const { return m_pressure; }
    MemoryHistories &histories() { return m_histories; }
    const MemoryHistories &histories() const { return m_histories; }

    // Samples at once, then every `interval` seconds. A running schedule is
    // replaced. The pressure events keep coming while stopped.
    void start(double interval);
    void stop();
    bool isRunning() const { return m_reads.isRunning(); }

    // One sample: read in a collector's pass, published here. A read still under way
    // serves the tick instead.
    void refresh();
    // The first look or a sample is under way.
    bool isSampling() const { return m_looking || m_sampling; }
    // A sample has been published.
    bool hasReading() const { return m_hasReading; }
    // The latest sample's figures as one value.
    MemoryReading reading() const;

private:
    // The first look: what a sample needs before it can be told apart.
    struct FirstLook
    {
        std::uint64_t physicalMemory = 0;
        std::optional<Pressure> pressure;
    };

    void apply(const MemorySnapshot &snapshot);

    std::shared_ptr<MemorySource> m_source; // shared with a read left running
    const Clock &m_clock;

    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_usedBytes = 0;
    std::uint64_t m_appBytes = 0;
    std::uint64_t m_freeBytes = 0;
    std::uint64_t m_wiredBytes = 0;
    std::uint64_t m_compressedBytes = 0;
    std::uint64_t m_swapUsedBytes = 0;
    std::uint64_t m_swapTotalBytes = 0;
    MemoryPressureState m_pressure;
    MemoryHistories m_histories;
    bool m_looking = false;
    bool m_sampling = false;
    bool m_hasReading = false;
    CollectedReads m_reads{this};
};

} // namespace Orlicat
