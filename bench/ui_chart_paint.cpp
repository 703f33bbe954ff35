// Painting one 300-point time chart (band, line, axes, limit, time labels,
// hover) into a popover-sized image at scale 2, and a window's trend chart as
// the window paints it after a data change and after a pointer move.
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/Palette.h"

#include "fakes/FakeClock.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Orlicat;

namespace {

ChartSpec chart300()
{
    const QDateTime end = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    ChartLayer band{{}, QColor(10, 132, 255), 0.15, false};
    ChartLayer line{{}, QColor(10, 132, 255), 0, true};
    for (int i = 0; i < 300; ++i) {
        const double value = 50 + 30 * std::sin(i * 0.11) + 10 * std::sin(i * 0.9);
        const QDateTime date = end.addSecs(qint64(i - 300) * 12);
        band.points.append({date, value * 0.7, value * 1.2});
        line.points.append({date, 0, value});
    }
    ChartSpec spec;
    spec.layers = {band, line};
    spec.domain = {end.addSecs(-3600), end};
    spec.yUpper = 100;
    spec.threshold = 80;
    spec.showsYAxis = true;
    spec.showsXAxis = true;
    spec.hoverDate = end.addSecs(-1800);
    return spec;
}

void paintChart300(benchmark::State &state)
{
    const ChartSpec spec = chart300();
    const Palette palette = Palette::light();
    QImage image(QSize(312, 120) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ChartEngine::draw(painter, spec, QSizeF(312, 120), palette);
    }
}
BENCHMARK(paintChart300)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The same chart without its time labels, to tell text from curves.
void paintChart300WithoutTimeLabels(benchmark::State &state)
{
    ChartSpec spec = chart300();
    spec.showsXAxis = false;
    const Palette palette = Palette::light();
    QImage image(QSize(312, 120) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ChartEngine::draw(painter, spec, QSizeF(312, 120), palette);
    }
}
BENCHMARK(paintChart300WithoutTimeLabels)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The chart engine alone at scale 1, as a window at scale 1 paints it.
void paintChart300AtScale1(benchmark::State &state)
{
    const ChartSpec spec = chart300();
    const Palette palette = Palette::light();
    QImage image(QSize(312, 120), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ChartEngine::draw(painter, spec, QSizeF(312, 120), palette);
    }
}
BENCHMARK(paintChart300AtScale1)->Unit(benchmark::kMicrosecond);

// A window's trend chart of 300 points, painted as the window paints it.
// "DataChange": a new sample arrived, so the chart is drawn afresh; "Hover":
// the pointer moved, so only the read-out changes over the kept picture.
// Argument: the device pixel ratio.
struct TrendChart300
{
    explicit TrendChart300(int scale)
        : clock(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC))
        , chart(clock)
        , image(QSize(312, 136) * scale, QImage::Format_ARGB32_Premultiplied)
    {
        image.setDevicePixelRatio(scale);
        chart.resize(312, 136);
        setData(0);
    }
    void setData(int shift)
    {
        QList<Sample> samples;
        const QDateTime end = clock.now();
        for (int i = 0; i < 300; ++i) {
            const double value = 50 + 30 * std::sin((i + shift) * 0.11) + 10 * std::sin((i + shift) * 0.9);
            samples.append({i, end.addSecs(qint64(i - 300) * 12), value});
        }
        chart.setSeries({{QStringLiteral("CPU"), samples, QColor(10, 132, 255)}}, TimeRange::oneHour, 0, 100, 80.0);
        chart.refresher().flush();
    }
    void paint()
    {
        image.fill(Qt::transparent);
        chart.render(&image);
    }
    FakeClock clock;
    TrendChart chart;
    QImage image;
};

void trendChart300DataChange(benchmark::State &state)
{
    TrendChart300 fixture(int(state.range(0)));
    int shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.setData(++shift);
        state.ResumeTiming();
        fixture.paint();
    }
}
BENCHMARK(trendChart300DataChange)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void trendChart300Hover(benchmark::State &state)
{
    TrendChart300 fixture(int(state.range(0)));
    fixture.paint();
    const QDateTime end = fixture.clock.now();
    int step = 0;
    for (auto _ : state) {
        fixture.chart.setHoverDate(end.addSecs(-60 * (++step % 50)));
        fixture.paint();
    }
}
BENCHMARK(trendChart300Hover)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
