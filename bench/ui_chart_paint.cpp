// Painting one 300-point time chart (band, line, axes, limit, time labels,
// hover) into a popover-sized image at scale 2.
#include "UI/Charts/CanvasChart.h"
#include "UI/Theme/Palette.h"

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
