#include "Monitors/System/MemoryMonitor.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/SamplingTimer.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"

#include <QCoreApplication>
#include <QTimer>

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
{
    // Queued before any sample, so that a sample meets the total.
    m_looking = true;
    m_queue.async(
        this, [source = m_source] { return FirstLook{source->physicalMemory(), source->pressureLevel()}; },
        [this](const FirstLook &look) {
            m_looking = false;
            m_totalBytes = look.physicalMemory;
            // An event delivered meanwhile is newer than this look.
            if (!m_sourceLevel)
                refreshPressure(look.pressure);
        });
    m_pressureSource = std::move(events);
    if (m_pressureSource) {
        // Same thread: events are applied as they are delivered.
        connect(m_pressureSource.get(), &MemoryPressureEventSource::pressureEvent, this,
                &MemoryMonitor::pressureDidChange);
    }
}

// A read still under way is given a moment, then left to end by itself.
MemoryMonitor::~MemoryMonitor()
{
    m_queue.abandon(SerialQueue::abandonWait);
}

void MemoryMonitor::start(double interval)
{
    stop();
    m_timer = startSamplingTimer(this, interval, [this] { refresh(); });
    refresh();
}

void MemoryMonitor::stop()
{
    delete m_timer;
    m_timer = nullptr;
}

void MemoryMonitor::refresh()
{
    if (m_sampling)
        return;
    m_sampling = true;
    m_queue.async(
        this, [source = m_source] { return source->read(); },
        [this](const MemorySnapshot &snapshot) {
            m_sampling = false;
            apply(snapshot);
        });
}

void MemoryMonitor::apply(const MemorySnapshot &snapshot)
{
    if (!snapshot.composition)
        return;
    const MemoryComposition &c = *snapshot.composition;
    assignIfChanged(m_appBytes, c.appBytes, [&] { Q_EMIT appBytesChanged(); });
    assignIfChanged(m_wiredBytes, c.wiredBytes, [&] { Q_EMIT wiredBytesChanged(); });
    assignIfChanged(m_compressedBytes, c.compressedBytes, [&] { Q_EMIT compressedBytesChanged(); });
    assignIfChanged(m_usedBytes, m_appBytes + m_wiredBytes + m_compressedBytes, [&] { Q_EMIT usedBytesChanged(); });
    assignIfChanged(m_freeBytes, m_usedBytes < m_totalBytes ? m_totalBytes - m_usedBytes : 0,
                    [&] { Q_EMIT freeBytesChanged(); });

    const QDateTime now = m_clock.now();
    m_usedHistory.append(double(m_usedBytes), now);
    Q_EMIT usedHistoryChanged();

    if (snapshot.swap) {
        assignIfChanged(m_swapUsedBytes, snapshot.swap->usedBytes, [&] { Q_EMIT swapUsedBytesChanged(); });
        assignIfChanged(m_swapTotalBytes, snapshot.swap->totalBytes, [&] { Q_EMIT swapTotalBytesChanged(); });
        m_swapHistory.append(double(snapshot.swap->usedBytes), now);
        Q_EMIT swapHistoryChanged();
    }

    std::optional<double> percentage;
    if (snapshot.availablePercent) {
        const int level = std::max(0, *snapshot.availablePercent);
        percentage = level <= 100 ? 100.0 - level : 0.0;
    } else if (m_totalBytes > 0) {
        percentage = std::min(100.0, double(m_usedBytes) / double(m_totalBytes) * 100.0);
    }
    if (percentage) {
        m_pressureHistory.append(*percentage, now);
        Q_EMIT pressureHistoryChanged();
    }

    refreshPressure(snapshot.pressure);
}

void MemoryMonitor::refreshPressure(std::optional<Pressure> level)
{
    // A level that could not be read leaves the last event's level, or what
    // was shown: a passing glitch in /proc must not announce relief.
    setPressure(level ? *level : m_sourceLevel.value_or(m_pressure));
}

void MemoryMonitor::pressureDidChange(MemoryPressureEvents events)
{
    Pressure level = Pressure::normal;
    if (events.testFlag(MemoryPressureEvent::critical))
        level = Pressure::critical;
    else if (events.testFlag(MemoryPressureEvent::warning))
        level = Pressure::warning;
    m_sourceLevel = level;
    setPressure(level);
}

void MemoryMonitor::setPressure(Pressure pressure)
{
    assignIfChanged(m_pressure, pressure, [&] { Q_EMIT pressureChanged(); });
}

std::optional<double> MemoryMonitor::swapChange(double window) const
{
    const QDateTime cutoff = m_clock.now().addMSecs(qint64(-window * 1000.0));
    const QList<Sample> &samples = m_swapHistory.samples();
    const auto first = std::find_if(samples.cbegin(), samples.cend(),
                                    [&](const Sample &sample) { return sample.date >= cutoff; });
    if (first == samples.cend() || samples.isEmpty())
        return std::nullopt;
    const Sample &last = samples.last();
    const double span = double(first->date.msecsTo(last.date)) / 1000.0;
    if (span < 0.9 * window)
        return std::nullopt;
    return last.value - first->value;
}

QString label(MemoryPressure pressure)
{
    switch (pressure) {
    case MemoryPressure::warning:
        //: Memory pressure level
        return QCoreApplication::translate("MemoryMonitor", "elevated");
    case MemoryPressure::critical:
        //: Memory pressure level
        return QCoreApplication::translate("MemoryMonitor", "critical");
    case MemoryPressure::normal:
        break;
    }
    //: Memory pressure level
    return QCoreApplication::translate("MemoryMonitor", "normal");
}

} // namespace Orlicat
