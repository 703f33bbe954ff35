/*
 * Samples the graphics accelerators at an interval and keeps the latest usage, memory and name
 * along with their histories. Each refresh() runs measure() away from the object, with the shared
 * source as its only input, and apply() stores the outcome afterwards. A sample without any
 * utilization counts as "no GPU" and slows further attempts down until the recheck time has
 * passed.
 */
#include "Monitors/System/GPUMonitor.h"

#include "Core/Clock.h"
#include "Platform/Graphics/GPUStatistics.h"

#include <algorithm>
#include <utility>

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
    // Both loops check the bounds first, so text made up of control characters alone ends as an
    // empty string.
    while (begin < end && text.at(begin).category() == QChar::Other_Control)
        ++begin;
    while (end > begin && text.at(end - 1).category() == QChar::Other_Control)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

GPUMonitor::GPUMonitor(std::shared_ptr<const GPUStatisticsSource> source, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_clock(clock)
{
}

// A read still under way is left to end by itself: it shares the source.
GPUMonitor::~GPUMonitor() = default;

void GPUMonitor::start(double interval)
{
    m_reads.start(interval, [this] { refresh(); });
    refresh();
}

void GPUMonitor::stop()
{
    m_reads.stop();
}

void GPUMonitor::refresh()
{
    // One sample at a time: a beat that comes while one still runs is dropped, not queued.
    if (m_sampling)
        return;
    if (m_absentAt) {
        const QDateTime now = m_clock.now();
        // The wait holds only while the clock has not gone back before the recorded time;
        // otherwise a clock set back by an hour would put off the recheck by that hour as well.
        if (now >= *m_absentAt && m_absentAt->secsTo(now) < absentRecheckSeconds)
            return;
    }
    m_sampling = true;
    m_reads.async(
        this, m_source, [](const GPUStatisticsSource &source) { return measure(source); },
        [this](const std::optional<Measurement> &measurement) {
            m_sampling = false;
            apply(measurement);
        });
}

std::optional<GPUMonitor::Measurement> GPUMonitor::measure(const GPUStatisticsSource &source)
{
    const auto accelerators = source.accelerators();
    if (!accelerators)
        return std::nullopt;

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
        // Memory is added up even for an accelerator that reports no utilization; a missing figure
        // counts as zero.
        used += statistics.inUseMemoryBytes.value_or(0);
        allocated += statistics.allocatedMemoryBytes.value_or(0);
        // Asked until one accelerator gives a usable name, so a value that is not valid text does
        // not keep a later one from being used.
        if (!model)
            model = modelName(source.model(accelerator.id));
    }
    // Memory figures alone do not make a measurement, and returning here also keeps the mean below
    // from dividing by zero.
    if (utilizations.isEmpty())
        return std::nullopt;

    double sum = 0;
    for (double value : utilizations)
        sum += value;
    const double mean = sum / double(utilizations.size());
    Measurement measurement;
    // Percent becomes a fraction from 0 to 1: 40 and 80 average 60 and give 0.6. A mean above 100
    // is capped at 1, and a negative one or a NaN fails the comparison and gives 0.
    measurement.usage = mean > 0 ? std::min(mean / 100.0, 1.0) : 0.0;
    measurement.usedMemoryBytes = used;
    measurement.allocatedMemoryBytes = allocated;
    if (model)
        measurement.name = trimmedControls(*model);
    return measurement;
}

void GPUMonitor::apply(const std::optional<Measurement> &measurement)
{
    m_hasReading = true;
    if (!measurement) {
        // Starts the wait that refresh() checks. The last usage, memory and name stay as they
        // were, so m_isAvailable tells whether they are current.
        m_absentAt = m_clock.now();
        m_isAvailable = false;
        return;
    }
    m_absentAt.reset();
    m_isAvailable = true;
    m_usage = measurement->usage;
    m_usedMemoryBytes = measurement->usedMemoryBytes;
    m_allocatedMemoryBytes = measurement->allocatedMemoryBytes;
    m_name = measurement->name;
    // One time stamp for both histories, so their samples line up.
    const QDateTime now = m_clock.now();
    m_usageHistory.append(measurement->usage, now);
    m_memoryHistory.append(double(measurement->usedMemoryBytes), now);
}

} // namespace Orlicat
