/*
 * Draws a small line of the last minute for one pillar and repaints just the area that looks
 * different. A new reading or level schedules a refresh, which builds the line from the kept
 * series, renders it to an image and compares that with the previous image. The shown line, its
 * time and its image are replaced together. Painting uses the stored line and time, not the image,
 * so it has to reproduce the same pixels.
 */
#include "UI/Charts/Sparkline.h"

#include "Core/Clock.h"
#include "Readings/ChartSeries.h"
#include "Readings/ReadingsFeed.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QPainter>

#include <algorithm>

namespace Orlicat {

namespace {

// Lower bounds for the top of the scales that follow their data, so that small variations in a
// quiet series do not fill the whole height.
constexpr double latencyFloor = 100;
constexpr double trafficFloor = 262144;
constexpr double diskFloor = 200;

// Callers pass one `now` for the series they add up, since sum pairs the resulting samples by
// index.
QList<Sample> lastMinute(const TimeSeries &series, const QDateTime &now)
{
    return series.window(Sparkline::windowSeconds, Sparkline::maxPoints, now);
}

// The pixels where `after` differs from `before`, in the widget's
// coordinates: only they are repainted (the line's flat stretches stay).
// Everything when the sizes differ; nothing when both are empty.
QRect changedPixels(const QImage &before, const QImage &after)
{
    if (before.isNull() && after.isNull())
        return {};
    // When the line has gone, the old image supplies the size, so that its area gets cleared.
    const QImage &shown = after.isNull() ? before : after;
    const qreal ratio = shown.devicePixelRatio();
    const QRect all(QPoint(0, 0), shown.deviceIndependentSize().toSize());
    // Pixels can be compared only between images of the same size, format and scale.
    if (before.isNull() || after.isNull() || before.size() != after.size() || before.format() != after.format()
        || before.devicePixelRatio() != after.devicePixelRatio())
        return all;
    // The box starts inside out; if `right` is still -1 after the scan, no pixel differed.
    int left = after.width(), top = after.height(), right = -1, bottom = -1;
    for (int y = 0; y < after.height(); ++y) {
        // Reading pixels as QRgb needs a 32-bit format, which render's images have.
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            if (a[x] == b[x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Device pixels to the widget's, rounded outwards.
    const QRectF device(QPointF(left, top), QPointF(right + 1, bottom + 1));
    // At ratio 2, differing columns 3 to 6 span 3 to 7 in device pixels and 1.5 to 3.5 in the
    // widget, which rounds outwards to 1 to 4.
    return QRectF(device.topLeft() / ratio, device.bottomRight() / ratio).toAlignedRect().intersected(all);
}

} // namespace

// The fill reaches from `lower` up to the value, and the time axis ends at `now`, so the same
// samples lie further left when drawn for a later time.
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
    // Keeps the scale at least 1 high: 0 to 0 becomes 0 to 1.
    spec.yUpper = upper <= lower + 1 ? lower + 1 : upper;
    return spec;
}

namespace Sparklines {

// Pairs by index and takes id and date from `a`. Values 3, 5, 8 and 1, 2 give 4 and 7; the
// unpaired 8 is dropped.
QList<Sample> sum(const QList<Sample> &a, const QList<Sample> &b)
{
    const qsizetype count = std::min(a.size(), b.size());
    QList<Sample> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        result.append({a.at(i).id, a.at(i).date, a.at(i).value + b.at(i).value});
    return result;
}

// Leaves 20 % of headroom above the largest value, but does not go below the floor: with a floor
// of 100, a largest value of 40 gives 100 and one of 200 gives 240.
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

// Prefers latency, but a line needs two points; with no latency series or fewer samples it shows
// download plus upload instead.
Sparkline network(const TimeSeries *latency, const TimeSeries &download, const TimeSeries &upload,
                  const QColor &color, const QDateTime &now)
{
    if (latency) {
        QList<Sample> samples = lastMinute(*latency, now);
        if (samples.size() >= 2) {
            // Computed before the samples are moved into the result: the braces are evaluated from
            // left to right, so a ceiling taken there would see an emptied list.
            const double upper = ceiling(samples, latencyFloor);
            return {std::move(samples), 0, upper, color};
        }
    }
    QList<Sample> traffic = sum(lastMinute(download, now), lastMinute(upload, now));
    const double upper = ceiling(traffic, trafficFloor);
    return {std::move(traffic), 0, upper, color};
}

// The scale is fixed, so equal values have equal heights from one refresh to the next, unlike
// network and disk, whose scales follow their peaks.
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

// Gives no line when a series the pillar needs is missing. Latency is the exception: it may be
// null, and network then falls back to traffic.
std::optional<Sparkline> of(Pillar pillar, AlertLevel level, const ChartSeries &series, const Palette &palette,
                            const QDateTime &now)
{
    using Measure = ChartSeries::Measure;
    const QColor color = lineColor(level, palette);
    switch (pillar) {
    case Pillar::network: {
        const TimeSeries *download = series.of(Measure::networkDownload);
        const TimeSeries *upload = series.of(Measure::networkUpload);
        if (!download || !upload)
            return std::nullopt;
        return network(series.of(Measure::networkLatency), *download, *upload, color, now);
    }
    case Pillar::cpu: {
        const TimeSeries *user = series.of(Measure::cpuUser);
        const TimeSeries *system = series.of(Measure::cpuSystem);
        if (!user || !system)
            return std::nullopt;
        return cpu(*user, *system, color, now);
    }
    case Pillar::memory:
        if (const TimeSeries *pressure = series.of(Measure::memoryPressure))
            return memory(*pressure, color, now);
        return std::nullopt;
    case Pillar::disk: {
        const TimeSeries *read = series.of(Measure::diskRead);
        const TimeSeries *write = series.of(Measure::diskWrite);
        if (!read || !write)
            return std::nullopt;
        return disk(*read, *write, color, now);
    }
    case Pillar::gpu:
        if (const TimeSeries *usage = series.of(Measure::gpuUsage))
            return gpu(*usage, color, now);
        return std::nullopt;
    case Pillar::battery:
    case Pillar::thermal:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Sparklines

// The series and the clock are not copied and must outlive the widget. Without a series no line is
// drawn; without readings, new samples do not trigger a refresh here.
PillarSparkline::PillarSparkline(Pillar pillar, const ChartSeries *series, const ReadingsFeed *readings,
                                 const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_pillar(pillar)
    , m_series(series)
    , m_clock(clock)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setFixedSize(Sparkline::size);
    setAccessibleName(QString()); // decoration: the row states the level in words
    // Lets pointer events pass to what lies beneath, so the row reacts over the sparkline as well.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The kept histories gain their sample by the time the beat is published.
    if (readings && pillar != Pillar::battery && pillar != Pillar::thermal)
        connect(readings, &ReadingsFeed::changed, this, [this] { m_refresh->schedule(); });
}

// The level affects just the line's colour, but that is part of the compared line, so a changed
// colour goes through the normal refresh.
void PillarSparkline::setLevel(AlertLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    m_refresh->schedule();
}

void PillarSparkline::refresh()
{
    // One time serves both for cutting the samples and for the axis, so the two match.
    const QDateTime now = m_clock.now();
    std::optional<Sparkline> next;
    if (m_series)
        next = Sparklines::of(m_pillar, m_level, *m_series, ThemeState::shared().palette(), now);
    // The minute slides with each new sample, so the time counts only when there is a line.
    if (next == m_shown && (!next || now == m_drawnAt))
        return;
    // Yet a line that keeps its shape (flat, or not moved by a whole pixel's
    // worth) draws the same pixels: only one that looks different repaints.
    QImage drawn = render(next, now);
    // Stored even if no pixel changed, so that a later paint draws the newest line. The image is
    // rendered first because `next` is moved from here.
    m_shown = std::move(next);
    m_drawnAt = now;
    // Must run before m_drawn is replaced, as it needs the previous image.
    const QRect changed = changedPixels(m_drawn, drawn);
    m_drawn = std::move(drawn);
    if (!changed.isEmpty())
        update(changed);
}

QImage PillarSparkline::render(const std::optional<Sparkline> &line, const QDateTime &at) const
{
    if (!line)
        return {};
    const qreal ratio = devicePixelRatioF();
    // The image is allocated in device pixels; setting its ratio lets the engine draw in widget
    // coordinates, as it does in paintEvent.
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised memory, which would show up as false differences in the
    // comparison.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ChartEngine::draw(painter, line->chart(at), size(), ThemeState::shared().palette());
    return image;
}

// Uses the time of the last refresh instead of the clock's. With a later time the repainted part
// would be shifted against the part left untouched.
void PillarSparkline::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    QPainter painter(this);
    ChartEngine::draw(painter, m_shown->chart(m_drawnAt), size(), ThemeState::shared().palette());
}

} // namespace Orlicat
