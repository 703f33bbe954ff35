/*
 * Reads the memory figures in collector passes and turns each snapshot into the monitor's figures,
 * histories and pressure level. The constructor queues a first look for the physical memory size
 * and pressure, and refresh queues a read whose result goes through apply. The passes touch only
 * the shared source; the members are written in the result callbacks.
 */
#include "Monitors/System/MemoryMonitor.h"

#include "Core/Clock.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Orlicat {
MemoryMonitor::MemoryMonitor(QObject *parent)
    : MemoryMonitor(std::make_unique<ProcMemorySource>(), std::make_unique<PsiPressureEventSource>(),
                    Clock::system(), parent)
{
}

MemoryMonitor::MemoryMonitor(std::unique_ptr<MemorySource> source, std::unique_ptr<MemoryPressureEventSource> events,
                             const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_clock(clock)
    , m_pressure(std::move(events))
    , m_histories(clock)
{
    // Queued before any sample, so that a sample meets the total.
    m_looking = true;
    m_reads.async(
        this, m_source, [](MemorySource &source) { return FirstLook{source.physicalMemory(), source.pressureLevel()}; },
        [this](const FirstLook &look) {
            m_looking = false;
            m_totalBytes = look.physicalMemory;
            m_pressure.applyFirstLook(look.pressure);
        });
}

// A read still under way is left to end by itself: it shares the source.
MemoryMonitor::~MemoryMonitor() = default;

void MemoryMonitor::start(double interval)
{
    m_reads.start(interval, [this] { refresh(); });
    refresh();
}

void MemoryMonitor::stop()
{
    m_reads.stop();
}

void MemoryMonitor::refresh()
{
    // The flag is set before the pass is queued and cleared when its result arrives, so a slow
    // read makes later beats do nothing instead of piling up.
    if (m_sampling)
        return;
    m_sampling = true;
    m_reads.async(
        this, m_source, [](MemorySource &source) { return source.read(); },
        [this](const MemorySnapshot &snapshot) {
            m_sampling = false;
            apply(snapshot);
        });
}

void MemoryMonitor::apply(const MemorySnapshot &snapshot)
{
    // Without a composition the whole snapshot is dropped: older figures stay, no history grows
    // and its pressure level is not applied.
    if (!snapshot.composition)
        return;
    const MemoryComposition &c = *snapshot.composition;
    m_hasReading = true;
    m_appBytes = c.appBytes;
    m_wiredBytes = c.wiredBytes;
    m_compressedBytes = c.compressedBytes;
    m_usedBytes = m_appBytes + m_wiredBytes + m_compressedBytes;
    // The figures are unsigned, so the check keeps the subtraction from wrapping; a total still at
    // 0 gives 0 free.
    m_freeBytes = m_usedBytes < m_totalBytes ? m_totalBytes - m_usedBytes : 0;

    const QDateTime now = m_clock.now();
    m_histories.appendUsed(double(m_usedBytes), now);

    if (snapshot.swap) {
        m_swapUsedBytes = snapshot.swap->usedBytes;
        m_swapTotalBytes = snapshot.swap->totalBytes;
        m_histories.appendSwap(double(snapshot.swap->usedBytes), now);
    }

    std::optional<double> percentage;
    // Pressure is the share not available: 30 percent available gives 70, and values outside 0 to
    // 100 are clamped. Without that figure, used over total stands in, and with no total either no
    // sample is added.
    if (snapshot.availablePercent) {
        const int level = std::max(0, *snapshot.availablePercent);
        percentage = level <= 100 ? 100.0 - level : 0.0;
    } else if (m_totalBytes > 0) {
        percentage = std::min(100.0, double(m_usedBytes) / double(m_totalBytes) * 100.0);
    }
    if (percentage)
        m_histories.appendPressure(*percentage, now);

    m_pressure.applyRead(snapshot.pressure);
}

} // namespace Orlicat
