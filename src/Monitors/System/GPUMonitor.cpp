#include "Monitors/System/GPUMonitor.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/SamplingTimer.h"
#include "Platform/Graphics/GPUStatistics.h"

#include <QTimer>

#include <algorithm>

namespace Orlicat {

namespace {

// A model value as a name: text as it is, bytes only when they are UTF-8.
std::optional<QString> modelName(const GPUModelValue &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *bytes = std::get_if<QByteArray>(&value)) {
        if (!bytes->isValidUtf8())
            return std::nullopt;
        return QString::fromUtf8(*bytes);
    }
    return std::nullopt;
}

// Drops control characters (a trailing NUL, for instance) from both ends.
QString trimmedControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).category() == QChar::Other_Control)
        ++begin;
    while (end > begin && text.at(end - 1).category() == QChar::Other_Control)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

GPUMonitor::GPUMonitor(const GPUStatisticsSource &source, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
{
}

GPUMonitor::~GPUMonitor() = default;

void GPUMonitor::start(double interval)
{
    m_timer = startSamplingTimer(this, interval, [this] { refresh(); });
    refresh();
}

void GPUMonitor::stop()
{
    // Every timer started since the last stop, so none is left behind.
    for (QTimer *timer : findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
        timer->stop();
        timer->deleteLater();
    }
    m_timer = nullptr;
}

void GPUMonitor::refresh()
{
    const auto accelerators = m_source.accelerators();
    if (!accelerators) {
        assignIfChanged(m_isAvailable, false, [&] { Q_EMIT isAvailableChanged(); });
        return;
    }

    QList<double> utilizations;
    std::uint64_t used = 0;
    std::uint64_t allocated = 0;
    std::optional<QString> model;
    for (const GPUAccelerator &accelerator : *accelerators) {
        if (!accelerator.statistics)
            continue;
        const GPUPerformanceStatistics &statistics = *accelerator.statistics;
        if (statistics.utilizationPercent)
            utilizations.append(*statistics.utilizationPercent);
        used += statistics.inUseMemoryBytes.value_or(0);
        allocated += statistics.allocatedMemoryBytes.value_or(0);
        if (!model)
            model = modelName(m_source.model(accelerator.id));
    }

    if (utilizations.isEmpty()) {
        assignIfChanged(m_isAvailable, false, [&] { Q_EMIT isAvailableChanged(); });
        return;
    }

    double sum = 0;
    for (double value : utilizations)
        sum += value;
    const double mean = sum / double(utilizations.size());
    const double usage = mean > 0 ? std::min(mean / 100.0, 1.0) : 0.0;
    std::optional<QString> name;
    if (model)
        name = trimmedControls(*model);

    assignIfChanged(m_isAvailable, true, [&] { Q_EMIT isAvailableChanged(); });
    assignIfChanged(m_usage, usage, [&] { Q_EMIT usageChanged(); });
    assignIfChanged(m_usedMemoryBytes, used, [&] { Q_EMIT usedMemoryBytesChanged(); });
    assignIfChanged(m_allocatedMemoryBytes, allocated, [&] { Q_EMIT allocatedMemoryBytesChanged(); });
    assignIfChanged(m_name, name, [&] { Q_EMIT nameChanged(); });
    const QDateTime now = m_clock.now();
    m_usageHistory.append(usage, now);
    Q_EMIT usageHistoryChanged();
    m_memoryHistory.append(double(used), now);
    Q_EMIT memoryHistoryChanged();
}

} // namespace Orlicat
