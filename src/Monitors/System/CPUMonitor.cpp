/*
 * Turns the kernel's running tick counters into load fractions by comparing each read with the one
 * before. A refresh starts an asynchronous read through m_reads, and its result goes to apply(),
 * which updates the machine-wide and per-processor figures independently. The first read therefore
 * only sets a baseline, and the second can yield a load.
 */
#include "Monitors/System/CPUMonitor.h"

#include "Core/Clock.h"
#include "Platform/CpuMemory/CpuLoadSource.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {
CPUMonitor::CPUMonitor(QObject *parent)
    : CPUMonitor(std::make_unique<ProcStatCpuLoadSource>(), Clock::system(), parent)
{
}

CPUMonitor::CPUMonitor(std::unique_ptr<CpuLoadSource> source, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_clock(clock)
{
}

// A read still under way is left to end by itself: it shares the source.
CPUMonitor::~CPUMonitor() = default;

void CPUMonitor::start(double interval)
{
    m_reads.start(interval, [this] { refresh(); });
    refresh();
}

void CPUMonitor::stop()
{
    m_reads.stop();
}

void CPUMonitor::refresh()
{
    if (m_sampling)
        return;
    m_sampling = true;
    m_reads.async(
        this, m_source, [](CpuLoadSource &source) { return source.read(); },
        [this](const CpuLoad &load) {
            m_sampling = false;
            apply(load);
        });
}

void CPUMonitor::apply(const CpuLoad &load)
{
    refreshTotal(load.machine);
    refreshPerCore(load.cores);
}

void CPUMonitor::refreshTotal(const std::optional<CpuTicks> &current)
{
    if (!current)
        return;
    if (m_previousInfo) {
        const CpuStateDeltas d = cpuStatesBetween(*current, *m_previousInfo);
        const double total = d.sum();
        // Without elapsed ticks there is nothing to divide by, so the earlier figures stay. With
        // deltas of user 20, nice 5 and system 15 out of 100, user becomes 0.25, system 0.15 and
        // the total 0.40.
        if (total > 0) {
            m_userUsage = (d.user + d.nice) / total;
            m_systemUsage = d.system / total;
            m_totalUsage = m_userUsage + m_systemUsage;
            m_hasReading = true;
            const QDateTime now = m_clock.now();
            m_userHistory.append(m_userUsage, now);
            m_systemHistory.append(m_systemUsage, now);
        }
    }
    m_previousInfo = current;
}

void CPUMonitor::refreshPerCore(const std::optional<QList<CoreTicks>> &current)
{
    if (!current)
        return;
    // Processors are paired by their number: a different set (one went
    // offline, another came online) re-bases like a change of count.
    const bool sameProcessors = std::equal(current->cbegin(), current->cend(), m_previousCoreTicks.cbegin(),
                                           m_previousCoreTicks.cend(),
                                           [](const CoreTicks &a, const CoreTicks &b) { return a.cpu == b.cpu; });
    // When the set differs, as on the first read, the earlier fractions stay until the next read
    // has a matching baseline.
    if (sameProcessors) {
        QList<double> usage;
        usage.reserve(current->size());
        for (qsizetype i = 0; i < current->size(); ++i) {
            const CpuStateDeltas d = cpuStatesBetween((*current)[i].ticks, m_previousCoreTicks[i].ticks);
            const double sum = d.sum();
            // Busy is whatever isn't idle: a sum of 200 with 150 idle gives 0.25. A processor
            // without elapsed ticks counts as 0.
            usage.append(sum > 0 ? (sum - d.idle) / sum : 0.0);
        }
        m_perCoreUsage = std::move(usage);
    }
    m_previousCoreTicks = *current;
}

} // namespace Orlicat
