#include "UI/Charts/Sparkline.h"

#include "Core/Clock.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QPainter>

#include <algorithm>

namespace Orlicat {

namespace {

constexpr double latencyFloor = 100;
constexpr double trafficFloor = 262144;
constexpr double diskFloor = 200;

QList<Sample> lastMinute(const TimeSeries &series, const QDateTime &now)
{
    return series.window(Sparkline::windowSeconds, Sparkline::maxPoints, now);
}

} // namespace

ChartSpec Sparkline::chart(const QDateTime &now) const
{
    ChartLayer layer{{}, color, 0.12, true};
    layer.points.reserve(samples.size());
    for (const Sample &sample : samples)
        layer.points.append({sample.date, lower, sample.value});
    ChartSpec spec;
    spec.layers = {layer};
    spec.domain = {now.addSecs(-qint64(windowSeconds)), now};
    spec.yLower = lower;
    spec.yUpper = upper <= lower + 1 ? lower + 1 : upper;
    return spec;
}

namespace Sparklines {

QList<Sample> sum(const QList<Sample> &a, const QList<Sample> &b)
{
    const qsizetype count = std::min(a.size(), b.size());
    QList<Sample> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append({a.at(i).id, a.at(i).date, a.at(i).value + b.at(i).value});
    return result;
}

double ceiling(const QList<Sample> &samples, double floor)
{
    if (samples.isEmpty())
        return std::max(floor, 0.0);
    const auto largest = std::max_element(samples.begin(), samples.end(),
                                          [](const Sample &x, const Sample &y) { return x.value < y.value; });
    return std::max(largest->value * 1.2, floor);
}

QColor lineColor(AlertLevel level, const Palette &palette)
{
    return Theme::levelColor(level, palette, palette.secondary);
}

Sparkline network(const TimeSeries *latency, const TimeSeries &download, const TimeSeries &upload,
                  const QColor &color, const QDateTime &now)
{
    if (latency) {
        QList<Sample> samples = lastMinute(*latency, now);
        if (samples.size() >= 2) {
            const double upper = ceiling(samples, latencyFloor);
            return {std::move(samples), 0, upper, color};
        }
    }
    QList<Sample> traffic = sum(lastMinute(download, now), lastMinute(upload, now));
    const double upper = ceiling(traffic, trafficFloor);
    return {std::move(traffic), 0, upper, color};
}

Sparkline cpu(const TimeSeries &user, const TimeSeries &system, const QColor &color, const QDateTime &now)
{
    return {sum(lastMinute(user, now), lastMinute(system, now)), 0, 1, color};
}

Sparkline memory(const TimeSeries &pressure, const QColor &color, const QDateTime &now)
{
    return {lastMinute(pressure, now), 0, 100, color};
}

Sparkline disk(const TimeSeries &read, const TimeSeries &write, const QColor &color, const QDateTime &now)
{
    QList<Sample> operations = sum(lastMinute(read, now), lastMinute(write, now));
    const double upper = ceiling(operations, diskFloor);
    return {std::move(operations), 0, upper, color};
}

Sparkline gpu(const TimeSeries &usage, const QColor &color, const QDateTime &now)
{
    return {lastMinute(usage, now), 0, 1, color};
}

std::optional<Sparkline> of(Pillar pillar, AlertLevel level, const SparklineSources &sources,
                            const Palette &palette, const QDateTime &now)
{
    const QColor color = lineColor(level, palette);
    switch (pillar) {
    case Pillar::network:
        if (!sources.network)
            return std::nullopt;
        return network(sources.network->pings().targets().isEmpty() ? nullptr : &sources.network->pings().targets().first().history,
                       sources.network->throughput().downloadHistory(), sources.network->throughput().uploadHistory(), color, now);
    case Pillar::cpu:
        if (!sources.cpu)
            return std::nullopt;
        return cpu(sources.cpu->userHistory(), sources.cpu->systemHistory(), color, now);
    case Pillar::memory:
        if (!sources.memory)
            return std::nullopt;
        return memory(sources.memory->histories().pressureHistory(), color, now);
    case Pillar::disk:
        if (!sources.disk)
            return std::nullopt;
        return disk(sources.disk->activity().readHistory(), sources.disk->activity().writeHistory(), color, now);
    case Pillar::gpu:
        if (!sources.gpu)
            return std::nullopt;
        return gpu(sources.gpu->usageHistory(), color, now);
    case Pillar::battery:
    case Pillar::thermal:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Sparklines

PillarSparkline::PillarSparkline(Pillar pillar, const SparklineSources &sources, const ReadingsFeed *readings,
                                 const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_pillar(pillar)
    , m_sources(sources)
    , m_clock(clock)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setFixedSize(Sparkline::size);
    setAccessibleName(QString()); // decoration: the row states the level in words
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The kept histories gain their sample by the time the beat is published.
    if (readings && pillar != Pillar::battery && pillar != Pillar::thermal)
        connect(readings, &ReadingsFeed::changed, this, [this] { m_refresh->schedule(); });
}

void PillarSparkline::setLevel(AlertLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    m_refresh->schedule();
}

void PillarSparkline::refresh()
{
    const QDateTime now = m_clock.now();
    std::optional<Sparkline> next = Sparklines::of(m_pillar, m_level, m_sources, ThemeState::shared().palette(), now);
    // The minute slides with each new sample, so the time counts only when there is a line.
    if (next == m_shown && (!next || now == m_drawnAt))
        return;
    m_shown = std::move(next);
    m_drawnAt = now;
    update();
}

void PillarSparkline::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    ChartEngine::draw(painter, m_shown->chart(m_drawnAt), size(), ThemeState::shared().palette());
}

} // namespace Orlicat
