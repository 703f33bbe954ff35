// The chart engine and the charts built on it: a full chart with band, line,
// limit, time labels and hover; the trend lines; the popover's line, stacked
// and mirrored bar charts.

#include "Gallery.h"

#include "Core/TimeSeries.h"
#include "History/ChartLoads.h"
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Charts/Sparkline.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"
#include "fakes/FakeClock.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

using namespace Orlicat;

namespace {

// Supplies the one fixed time on which all the charts here rest. series() turns a shape function
// into samples that end at this time, timeSeries() repacks them for the trend lines, and the scene
// functions hand them to the charts and stack the results. The object is a function-local static,
// so references to it given to the charts stay valid after a scene function returns.
const FakeClock &clock()
{
    // 12:34:56 UTC: the time labels stay the same from run to run.
    static const FakeClock fake(QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC));
    return fake;
}

const Palette &chartPalette()
{
    return ThemeState::shared().palette();
}

// `count` samples over the last `seconds` before now, following `shape` (0...1 → value).
QList<Sample> series(int count, double seconds, const std::function<double(double)> &shape)
{
    QList<Sample> samples;
    const QDateTime now = clock().now();
    for (int i = 0; i < count; ++i) {
        // `f` runs from 0 at the oldest sample to 1 at the clock's time. A single sample gets 1,
        // which avoids a division by zero and places it at the end. For 120 samples over 300 s the
        // spacing is 300 / 119, about 2.52 s.
        const double f = count > 1 ? double(i) / (count - 1) : 1.0;
        samples.append({i, now.addMSecs(qint64((f - 1) * seconds * 1000)), shape(f)});
    }
    return samples;
}

double waveAt(double f, double base, double swing, double period = 0.23)
{
    return base + swing * (std::sin(f / period * 6.283) * 0.6 + std::sin(f * 31.0) * 0.25 + 0.35 * std::sin(f * 7.0));
}

QWidget *sized(QWidget *widget, int height)
{
    widget->setFixedHeight(height);
    return widget;
}

QWidget *engine(bool hover, bool binary)
{
    auto *chart = new CanvasChart;
    // The factor 20000 lifts the same curve to the binary scale. Its upper bound of 81.6 becomes
    // 1,632,000, and the band's edge at 1.25 times that is 2,040,000, still below the axis end of
    // 3 × 1024 × 1024. Unscaled, the edge is at most 102, below 120.
    const QList<Sample> values = series(120, 300, [&](double f) { return std::max(waveAt(f, 48, 28), 2.0) * (binary ? 20000 : 1); });
    ChartLayer band{{}, chartPalette().accent, 0.15, false};
    ChartLayer line{{}, chartPalette().accent, 0, true};
    for (const Sample &sample : values) {
        // A point holds a date, a lower and an upper value. For a sample of 50 the band spans 30
        // to 62.5, while the line puts the value itself in the upper place.
        band.points.append({sample.date, sample.value * 0.6, sample.value * 1.25});
        line.points.append({sample.date, 0, sample.value});
    }
    ChartSpec spec;
    spec.layers = {band, line};
    spec.domain = domain(TimeRange::fiveMinutes, clock().now());
    spec.yUpper = binary ? 3.0 * 1024 * 1024 : 120;
    // The binary chart has no limit; the empty optional gives both branches a common type.
    spec.threshold = binary ? std::optional<double>() : 80.0;
    spec.thresholdLeading = false;
    spec.showsYAxis = true;
    spec.showsXAxis = true;
    spec.binaryTicks = binary;
    if (binary)
        spec.yLabel = [](double v) { return QString::number(v / (1024 * 1024), 'g', 3) + QStringLiteral(" MB/s"); };
    if (hover)
        spec.hoverDate = spec.domain.start.addSecs(190);
    chart->setChart(spec);
    return sized(chart, 120);
}

// Degenerate inputs: equal bounds, a non-finite sample, one point, a domain under a second.
QWidget *degenerate()
{
    auto *equal = new CanvasChart;
    ChartSpec spec;
    spec.domain = domain(TimeRange::oneMinute, clock().now());
    // With equal bounds the height of the axis is zero, so scaling a value by (upper - lower)
    // would divide by zero.
    spec.yUpper = 5;
    spec.yLower = 5;
    spec.showsYAxis = true;
    ChartLayer layer{{}, chartPalette().accent, 0.1, true};
    // Of the 30 samples the first 15 sit on the bound at 5, the next 3 are NaN and the last 12 are
    // at 7, above the axis. The gap thus has valid points on both sides.
    for (const Sample &sample : series(30, 60, [](double f) { return f < 0.5 ? 5.0 : (f < 0.6 ? NAN : 7.0); }))
        layer.points.append({sample.date, 5, sample.value});
    spec.layers = {layer};
    equal->setChart(spec);

    auto *single = new CanvasChart;
    ChartSpec one;
    // The domain is 400 ms long with its only point in the middle, and the hover lies on the right
    // edge, 200 ms after that point.
    one.domain = {clock().now().addMSecs(-400), clock().now()};
    one.yUpper = 10;
    one.showsYAxis = true;
    one.layers = {ChartLayer{{{clock().now().addMSecs(-200), 0, 6}}, chartPalette().orange, 0.2, true}};
    one.hoverDate = clock().now();
    single->setChart(one);
    return Gallery::stacked({Gallery::captioned(QStringLiteral("Equal bounds (5 to 5), a NaN sample"), sized(equal, 56)),
                             Gallery::captioned(QStringLiteral("One point, a domain of 0.4 s, hovered"), sized(single, 56))});
}

QWidget *sparklineRow(const QString &name, const Sparkline &line)
{
    // The trend line as the Simple dashboard draws it, at its 30 × 14 size.
    class Line final : public QWidget
    {
    public:
        // The widget owns its trend line by value, so it does not depend on the reference passed
        // to sparklineRow().
        explicit Line(Sparkline line) : m_line(std::move(line)) { setFixedSize(Sparkline::size); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            // The chart is made anew at each paint, so a repaint picks up the palette in force at
            // that time.
            ChartEngine::draw(painter, m_line.chart(clock().now()), size(), chartPalette());
        }

    private:
        Sparkline m_line;
    };
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(name);
    label->setFont(styledFont(TextStyle::body));
    // The stretch of 1 gives the label all spare width and keeps the trend line at the right edge.
    layout->addWidget(label, 1);
    layout->addWidget(new Line(line));
    return row;
}

TimeSeries timeSeries(int count, const std::function<double(double)> &shape)
{
    TimeSeries result;
    // Over 59 s, 60 samples are exactly one second apart. They are appended oldest first.
    for (const Sample &sample : series(count, 59, shape))
        result.append(sample.value, sample.date);
    return result;
}

QWidget *sparklines()
{
    const QDateTime now = clock().now();
    const TimeSeries latency = timeSeries(30, [](double f) { return waveAt(f, 40, 20); });
    const TimeSeries none;
    const TimeSeries user = timeSeries(60, [](double f) { return std::clamp(waveAt(f, 0.25, 0.12), 0.0, 1.0); });
    const TimeSeries system = timeSeries(60, [](double f) { return std::clamp(waveAt(f, 0.1, 0.05, 0.4), 0.0, 1.0); });
    const TimeSeries pressure = timeSeries(60, [](double f) { return 55 + 30 * f; });
    // Reads stay at 20 until f passes 0.7, then climb from near 0 to 900 at the end; at f = 0.85
    // the value is 450.
    const TimeSeries read = timeSeries(60, [](double f) { return f > 0.7 ? 900 * (f - 0.7) / 0.3 : 20.0; });
    const TimeSeries write = timeSeries(60, [](double f) { return 40 + 30 * std::sin(f * 20); });
    const TimeSeries idle = timeSeries(60, [](double) { return 0.0; });
    const TimeSeries gpu = timeSeries(60, [](double f) { return std::clamp(waveAt(f, 0.85, 0.1), 0.0, 1.0); });
    const Palette &colours = chartPalette();
    return Gallery::stacked({
        sparklineRow(QStringLiteral("Internet (latency)"), Sparklines::network(&latency, none, none, colours.secondary, now)),
        sparklineRow(QStringLiteral("Processor"), Sparklines::cpu(user, system, colours.secondary, now)),
        sparklineRow(QStringLiteral("Memory (attention)"), Sparklines::memory(pressure, colours.orange, now)),
        sparklineRow(QStringLiteral("Disk (up to 900 operations/s)"), Sparklines::disk(read, write, colours.secondary, now)),
        sparklineRow(QStringLiteral("Graphics (critical)"), Sparklines::gpu(gpu, colours.red, now)),
        sparklineRow(QStringLiteral("Idle disk (flat at the bottom)"), Sparklines::disk(idle, idle, colours.secondary, now)),
    }, 6);
}

QWidget *lineCharts()
{
    auto *memory = new LineSeriesChart(clock());
    // The curve cannot pass 40 + 35 + 5 = 80, so it approaches the limit without crossing it.
    memory->setSeries(series(60, 60, [](double f) { return 40 + 35 * f + 5 * std::sin(f * 25); }), TimeRange::oneMinute, 100,
                      80, chartPalette().accent, true);
    auto *latency = new LineSeriesChart(clock());
    latency->setSeries(series(300, 3600, [](double f) { return std::max(waveAt(f, 28, 14), 1.0); }), TimeRange::oneHour, 60,
                       std::nullopt, chartPalette().orange, true);
    auto *empty = new LineSeriesChart(clock());
    // With no samples there is nothing to take a scale from, so the upper bound of 0.5 is given by
    // hand.
    empty->setSeries({}, TimeRange::oneMinute, 0.5, std::nullopt, chartPalette().accent, false);
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Memory pressure, 1m, limit 80"), sized(memory, 56)),
        Gallery::captioned(QStringLiteral("Latency, 1h, 300 points, no limit"), sized(latency, 56)),
        Gallery::captioned(QStringLiteral("No samples, no axis"), sized(empty, 56)),
    });
}

QWidget *stackedChart()
{
    auto *normal = new CPUStackedChart(clock());
    normal->setLoad(series(60, 60, [](double f) { return std::clamp(waveAt(f, 24, 12), 0.0, 100.0); }),
                    series(60, 60, [](double f) { return std::clamp(waveAt(f, 10, 5, 0.4), 0.0, 100.0); }), TimeRange::oneMinute,
                    chartPalette().accent);
    auto *busy = new CPUStackedChart(clock());
    // The two parts end at 85 and 25, a total of 110. The sum 55 + 55f passes 100 once f is above
    // about 0.82.
    busy->setLoad(series(100, 300, [](double f) { return 40 + 45 * f; }), series(100, 300, [](double f) { return 15 + 10 * f; }),
                  TimeRange::fiveMinutes, chartPalette().red);
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Processor, 1m"), sized(normal, 56)),
        Gallery::captioned(QStringLiteral("Processor critical, 5m, total above 100"), sized(busy, 56)),
    });
}

QWidget *mirroredBars()
{
    auto *bars = new MirroredBarChart(clock());
    // Reads swing between 150 and 400. Writes jump from 60 to about 540 after f = 0.6 and end at
    // 900, so the two directions have different peaks.
    bars->setRates(series(30, 59, [](double f) { return 150 + 250 * std::abs(std::sin(f * 9)); }),
                   series(30, 59, [](double f) { return f > 0.6 ? 900 * f : 60.0; }), TimeRange::oneMinute, 3);
    auto *idle = new MirroredBarChart(clock());
    // Only the last three of the 30 write samples, those with f above 0.9, are not zero.
    idle->setRates(series(30, 59, [](double) { return 0.0; }), series(30, 59, [](double f) { return f > 0.9 ? 2.0 : 0.0; }),
                   TimeRange::oneMinute, 3);
    auto *figures = new QLabel(DiskLabel::iopsValue(412, 88.6, chartPalette()));
    // The figure is treated as markup explicitly, not left to QLabel's own guess from the text.
    figures->setTextFormat(Qt::RichText);
    figures->setFont(styledFont(TextStyle::title3));
    return Gallery::stacked({
        Gallery::captioned(QStringLiteral("Disk reads and writes, 30 points, 1m"), sized(bars, 56)),
        Gallery::captioned(QStringLiteral("Nearly idle (peak 2)"), sized(idle, 56)),
        Gallery::captioned(QStringLiteral("Operations figure"), figures),
    });
}

// Scenes that need arguments are wrapped in a lambda; the others are passed as plain functions.
const Gallery::Area chartsArea{QStringLiteral("charts"), QStringLiteral("Charts"), {
    {QStringLiteral("engine"), QStringLiteral("Band, line, limit, time labels"), [] { return Gallery::stacked({sized(engine(false, false), 120)}); }},
    {QStringLiteral("engine-hover"), QStringLiteral("Hover line and dots"), [] { return Gallery::stacked({engine(true, false)}); }},
    {QStringLiteral("engine-binary"), QStringLiteral("Binary ticks, custom labels"), [] { return Gallery::stacked({engine(false, true)}); }},
    {QStringLiteral("engine-degenerate"), QStringLiteral("Equal bounds, NaN, one point"), degenerate},
    {QStringLiteral("sparklines"), QStringLiteral("Trend lines of the Simple dashboard"), sparklines},
    {QStringLiteral("line"), QStringLiteral("Popover line charts"), lineCharts},
    {QStringLiteral("stacked"), QStringLiteral("Popover processor chart"), stackedChart},
    {QStringLiteral("disk-bars"), QStringLiteral("Disk mirrored bars"), mirroredBars},
}};

} // namespace
