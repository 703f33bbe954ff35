#pragma once

#include "Core/Collector.h"
#include "Core/TimeSeries.h"
#include "Readings/CPUReading.h"
#include "Platform/CpuMemory/ProcStat.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace Orlicat {

class Clock;
class CpuLoadSource;

// Samples the processor load of the machine and of each logical processor on
// the collector's beats, from the difference of the kernel's tick counters
// between samples.
class CPUMonitor final : public QObject
{
    Q_OBJECT
public:
    // Reads this machine's /proc.
    explicit CPUMonitor(QObject *parent = nullptr);
    CPUMonitor(std::unique_ptr<CpuLoadSource> source, const Clock &clock, QObject *parent = nullptr);
    ~CPUMonitor() override;

    // Fractions 0…1 of processor time since the previous sample;
    // totalUsage is always userUsage + systemUsage.
    double totalUsage() const { return m_totalUsage; }
    double userUsage() const { return m_userUsage; }
    double systemUsage() const { return m_systemUsage; }
    // One busy fraction per logical processor, in the kernel's order.
    const TimeSeries &userHistory() const { return m_userHistory; }
    const TimeSeries &systemHistory() const { return m_systemHistory; }

    // Samples at once, then every `interval` seconds. A running schedule is
    // replaced, never left behind.
    void start(double interval);
    void stop();
    bool isRunning() const { return m_reads.isRunning(); }

    // One tick: the counters are read in a collector's pass, then the machine-wide
    // load and each processor's are published here. A read still under way
    // serves the tick instead.
    void refresh();
    // A read of the counters is under way.
    bool isSampling() const { return m_sampling; }
    // A load has been published: two samples of the counters were taken.
    bool hasReading() const { return m_hasReading; }
    // The latest sample as one value; the core count and the processes' sum are not the monitor's.
    CPUReading reading() const;

private:
    void refreshTotal(const std::optional<CpuTicks> &current);
    void refreshPerCore(const std::optional<QList<CoreTicks>> &current);

    void apply(const CpuLoad &load);

    std::shared_ptr<CpuLoadSource> m_source; // shared with a read left running
    const Clock &m_clock;

    double m_totalUsage = 0;
    double m_userUsage = 0;
    double m_systemUsage = 0;
    QList<double> m_perCoreUsage;
    TimeSeries m_userHistory{TimeSeries::monitorCapacity};
    TimeSeries m_systemHistory{TimeSeries::monitorCapacity};
    std::optional<CpuTicks> m_previousInfo;
    QList<CoreTicks> m_previousCoreTicks;
    bool m_sampling = false;
    bool m_hasReading = false;
    CollectedReads m_reads{this};
};

} // namespace Orlicat
