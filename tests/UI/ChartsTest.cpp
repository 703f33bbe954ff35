/*
 * Checks the charts from numbers to pixels: tick choice, curve building and coordinate mapping,
 * then the drawing itself, then the widgets and plots that feed it. The plot types turn samples
 * into a ChartSpec, ChartEngine::plot lays that out into a rectangle and ticks, and
 * ChartEngine::draw paints it with the same spec and size. Drawing is judged by recorded bounds,
 * by counted paint calls or by comparing images with shapes painted directly by Qt. The held
 * charts depend on a fake clock and a count of pending loads, and their refresher has to be
 * flushed before a change can be observed.
 */
#include "App/MonitorSeries.h"
#include "Core/Format.h"
#include "History/ChartLoads.h"
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/HeldChart.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Charts/Sparkline.h"
#include "Kit/Palette.h"
#include "Monitors/System/CPUMonitor.h"
#include "Readings/ChartSeries.h"

#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEngine>
#include <QPicture>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace Orlicat;

namespace {

// Powers of 1024 for the binary tick cases.
constexpr double KiB = 1024;
constexpr double MiB = 1024 * KiB;
constexpr double GiB = 1024 * MiB;

// A fixed instant, so that dates counted from it do not depend on when the tests run.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The id is the index, so two separate calls with equal arguments give equal samples. The repaint
// test relies on this to set the same data twice.
QList<Sample> samples(const QList<double> &values, int secondsApart = 1, const QDateTime &first = start)
{
    QList<Sample> result;
    for (int i = 0; i < values.size(); ++i)
        result.append({i, first.addSecs(qint64(i) * secondsApart), values.at(i)});
    return result;
}

// Counts back from the end: the final value falls on `last` and the others one second apart before
// it. Three values land on last - 2 s, last - 1 s and last.
TimeSeries timeSeries(const QList<double> &values, const QDateTime &last)
{
    TimeSeries series;
    for (int i = 0; i < values.size(); ++i)
        series.append(values.at(i), last.addSecs(i - values.size() + 1));
    return series;
}

// The area a chart's drawing commands cover, clip or not.
QRectF drawnArea(const ChartSpec &chart, QSizeF size)
{
    // A picture records the commands instead of painting pixels, so its bounds also show
    // coordinates far outside the chart, which an image would simply cut off.
    QPicture picture;
    QPainter painter(&picture);
    ChartEngine::draw(painter, chart, size, Palette::light());
    // The recording has to be finished before its bounds are read.
    painter.end();
    return picture.boundingRect();
}

} // namespace

TEST(ChartEngine, NiceTicksFollowTheDecimalAndBinaryTables)
{
    struct Case
    {
        double upper, lower;
        bool binary;
        QList<double> ticks;
    };
    // Ticks are multiples of a round step inside the range, so the ends need not carry one: 35
    // gets 0 and 20, and 20 to 120 gets 50 and 100. A range that is empty or reversed, or whose
    // upper end is not a number, gives the lower bound alone. In binary, 1 MiB still steps by 500
    // KiB and ends at 1000 KiB, while 1.5 MiB steps by half a MiB.
    const Case cases[] = {
        {100, 0, false, {0, 50, 100}},
        {1, 0, false, {0, 0.5, 1}},
        {7.5, 0, false, {0, 2.5, 5, 7.5}},
        {12, 0, false, {0, 5, 10}},
        {35, 0, false, {0, 20}},
        {120, 20, false, {50, 100}},
        {10, -10, false, {-10, 0, 10}},
        {5, 5, false, {5}},
        {5, 7, false, {7}},
        {NAN, 0, false, {0}},
        {10, 0, true, {0, 4, 8}},
        {500, 0, true, {0, 200, 400}},
        {2 * KiB, 0, true, {0, KiB, 2 * KiB}},
        {MiB, 0, true, {0, 500 * KiB, 1000 * KiB}},
        {1.5 * MiB, 0, true, {0, 0.5 * MiB, MiB, 1.5 * MiB}},
        {3 * GiB, 0, true, {0, GiB, 2 * GiB, 3 * GiB}},
    };
    for (const Case &c : cases) {
        const QList<double> ticks = ChartEngine::niceTicks(c.upper, c.lower, c.binary);
        // Fatal on purpose: the loop below indexes both lists with one counter.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.upper << " " << c.lower << " binary " << c.binary;
        // The tolerance grows with the tick, because a GiB tick is about 10^9 and cannot be held
        // to a fixed 1e-9; the added constant keeps it above zero for the tick at 0.
        for (qsizetype i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], std::abs(c.ticks[i]) * 1e-9 + 1e-9) << c.upper << " tick " << i;
    }
}

TEST(ChartEngine, MonotoneSegmentsKeepFlatStretchesFlatAndNeverOvershoot)
{
    // The slope is 1 up to the middle point and 0 after it. The curve must arrive there level, so
    // the first segment's second control point already has y = 10, while its first one still
    // follows the slope to (10/3, 10/3). Control points sit at thirds of the segment's width.
    const QList<ChartSegment> worked = ChartEngine::monotoneSegments({{0, 0}, {10, 10}, {20, 10}});
    ASSERT_EQ(worked.size(), 2);
    // Four points for each segment, in the order from, control1, control2, to, which the 4 * i
    // indexing below depends on.
    const QList<QPointF> expected = {{0, 0}, {10 / 3.0, 10 / 3.0}, {20 / 3.0, 10}, {10, 10},
                                     {10, 10}, {40 / 3.0, 10}, {50 / 3.0, 10}, {20, 10}};
    for (int i = 0; i < 2; ++i) {
        const ChartSegment &s = worked[i];
        for (const auto &[got, want] : {std::pair{s.from, expected[4 * i]}, {s.control1, expected[4 * i + 1]},
                                        {s.control2, expected[4 * i + 2]}, {s.to, expected[4 * i + 3]}}) {
            EXPECT_NEAR(got.x(), want.x(), 1e-9);
            EXPECT_NEAR(got.y(), want.y(), 1e-9);
        }
    }

    // A sharp peak and trough: every control point stays within its segment's ends.
    const QList<ChartSegment> spiky = ChartEngine::monotoneSegments({{0, 50}, {1, 0}, {2, 100}, {3, 99}, {4, 100}, {30, 0}});
    // Six points give five segments, so none was dropped as too close to its neighbour.
    ASSERT_EQ(spiky.size(), 5);
    for (const ChartSegment &s : spiky) {
        const double low = std::min(s.from.y(), s.to.y());
        const double high = std::max(s.from.y(), s.to.y());
        // A cubic Bezier curve stays inside the hull of its four points, so bounding the control
        // points by the ends' y bounds the whole curve. The 1e-9 absorbs rounding.
        for (const QPointF &c : {s.control1, s.control2}) {
            EXPECT_GE(c.y(), low - 1e-9);
            EXPECT_LE(c.y(), high + 1e-9);
        }
    }

    // Points closer than 0.001 in x: the later one is dropped; one point left gives nothing.
    EXPECT_EQ(ChartEngine::monotoneSegments({{0, 0}, {0.0005, 9}, {1, 1}}).size(), 1);
    EXPECT_TRUE(ChartEngine::monotoneSegments({{0, 0}, {0.0005, 9}}).isEmpty());
}

TEST(ChartEngine, PlotRectangleLeavesRoomForLabels)
{
    ChartSpec chart;
    chart.yUpper = 100;
    // Of the 60 units of height, 5 stay free above and 1 below, which leaves 54.
    EXPECT_EQ(ChartEngine::plot(chart, {200, 60}).rect, QRectF(0, 5, 200, 54)); // no axes: 1 below
    chart.showsXAxis = true;
    // Time labels take 16 units below: 60 - 5 - 16 = 39.
    EXPECT_EQ(ChartEngine::plot(chart, {200, 60}).rect, QRectF(0, 5, 200, 39));
    chart.showsXAxis = false;
    chart.showsYAxis = true;
    chart.yLabel = [](double) { return QStringLiteral("x"); };
    const ChartPlot withTicks = ChartEngine::plot(chart, {200, 60});
    EXPECT_EQ(withTicks.ticks, (QList<double>{0, 50, 100}));
    // The gutter's width depends on the font that measures the label, so only a bound is checked:
    // more than 8 units go to it.
    EXPECT_LT(withTicks.rect.width(), 200 - 8);
    // With value labels 10 of the 60 units go to the margins, against 6 without axes.
    EXPECT_EQ(withTicks.rect.height(), 50);
    // Here the margins exceed the whole size. The rectangle is held at 1 by 1 instead of turning
    // negative, so mappings that divide by its size stay defined.
    EXPECT_EQ(ChartEngine::plot(chart, {3, 2}).rect.size(), QSizeF(1, 1));
}

// Charts stacked on one page have value labels of different widths; at one
// width they still share one time axis: the same time at the same x.
TEST(ChartEngine, StackedChartsShareOneTimeAxis)
{
    // Hides the file-level date of the same name within this test.
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    const struct
    {
        const char *name;
        double upper;
        ChartSpec::ValueLabel label;
    } charts[] = {
        {"percent", 100, [](double v) { return QString::number(v) + QStringLiteral("%"); }},
        {"memory", 17.2e9, [](double v) { return QString::number(v / 1e9, 'f', 1) + QStringLiteral(" GB"); }},
        {"latency", 480, [](double v) { return QString::number(v) + QStringLiteral(" ms"); }},
        {"rate", 12.5e6, [](double v) { return QString::number(v / 1e6, 'f', 1) + QStringLiteral(" MB/s"); }},
    };
    // Set by the first chart and then compared with the others, so the test needs no knowledge of
    // the gutter's actual width.
    std::optional<qreal> shared;
    for (const auto &c : charts) {
        ChartSpec chart;
        chart.domain = {start, start.addSecs(3600)};
        chart.yUpper = c.upper;
        chart.showsXAxis = chart.showsYAxis = true;
        chart.yLabel = c.label;
        const QRectF rect = ChartEngine::plot(chart, {700, 120}).rect;
        // The moment lies two thirds into the hour. A gutter sized to each chart's own labels
        // would shift it from chart to chart.
        const qreal x = ChartEngine::xOf(chart, rect, start.addSecs(40 * 60));
        if (!shared)
            shared = x;
        EXPECT_DOUBLE_EQ(x, *shared) << c.name;
    }
}

TEST(ChartEngine, MappingAndHoverDates)
{
    ChartSpec chart;
    chart.domain = {start, start.addSecs(60)};
    chart.yUpper = 10;
    const QRectF rect(0, 5, 120, 50);
    // 30 of 60 seconds is half of the 120 units of width.
    EXPECT_DOUBLE_EQ(ChartEngine::xOf(chart, rect, start.addSecs(30)), 60);
    // y grows downwards from the rectangle's top: the middle of the scale is 5 + 50 / 2 = 30.
    EXPECT_DOUBLE_EQ(ChartEngine::yOf(chart, rect, 5), 30);
    // A pointer left of the plot is held at the domain's start instead of giving an earlier date.
    EXPECT_EQ(ChartEngine::dateAt(chart, rect, -40), start);
    EXPECT_EQ(ChartEngine::dateAt(chart, rect, 500), start.addSecs(60)); // the label gutter gives the end

    // Shorter than a second maps as a second; the reported date uses the real length.
    chart.domain = {start, start.addMSecs(500)};
    // Half a second over a span taken as one second lands at 0.5 * 120 = 60. In such a short
    // domain xOf and dateAt are therefore not inverses: x = 120 gives the end, whose own x is 60.
    EXPECT_DOUBLE_EQ(ChartEngine::xOf(chart, rect, start.addMSecs(500)), 60);
    EXPECT_EQ(ChartEngine::dateAt(chart, rect, 120), start.addMSecs(500));

    const QList<ChartPoint> points = {{start, 0, 1}, {start.addSecs(2), 0, 2}, {start.addSecs(4), 0, 3}};
    // 1 s is equally far from the points at 0 s and 2 s.
    EXPECT_EQ(ChartEngine::nearestPoint(points, start.addSecs(1)), 0); // a tie goes to the earlier
    EXPECT_EQ(ChartEngine::nearestPoint(points, start.addSecs(10)), 2);
    // Without points there is no index at all, which callers have to tell apart from index 0.
    EXPECT_FALSE(ChartEngine::nearestPoint({}, start));
}

TEST(ChartEngine, DegenerateScalesAndNonFiniteSamplesDrawNoHugePaths)
{
    ChartSpec chart;
    chart.domain = {start, start.addSecs(60)};
    chart.showsYAxis = true;
    ChartLayer layer{{}, Qt::blue, 0.2, true};
    // The values run from 5 to 11, partly above the scale, with a NaN at 30 s and an infinity at
    // 40 s.
    for (int i = 0; i <= 60; ++i)
        layer.points.append({start.addSecs(i), 5, i == 30 ? NAN : (i == 40 ? INFINITY : 5.0 + i % 7)});
    // An invalid date, which has no place on the time axis.
    layer.points.append({QDateTime(), 5, 6});
    chart.layers = {layer};
    // Hovers exactly over the sample that is not a number, so the hover mark meets it too.
    chart.hoverDate = start.addSecs(30);
    const QSizeF size(200, 56);
    // Drawing may pass the chart's edges, but by 1100 units at most on each side.
    const QRectF allowed = QRectF(QPointF(0, 0), size).adjusted(-1100, -1100, 1100, 1100);

    // The first scale has no height at all. On the second, a value of 5 is 5 * 10^12 times the
    // scale, so an unlimited mapping would place it some 10^14 pixels away.
    for (const auto &[upper, lower] : {std::pair{5.0, 5.0}, {1e-12, 0.0}, {10.0, 0.0}}) {
        chart.yUpper = upper;
        chart.yLower = lower;
        const QRectF area = drawnArea(chart, size);
        EXPECT_TRUE(allowed.contains(area)) << upper << " " << lower << ": " << area.width() << " x " << area.height();
    }
    // Dates far outside the domain are pulled in too.
    chart.yUpper = 10;
    chart.yLower = 0;
    // Put in front to keep the points in date order. A century on a scale of 60 seconds over about
    // 200 units would be some 10^10 units to the left.
    chart.layers.first().points.prepend({start.addYears(-100), 0, 3});
    EXPECT_TRUE(allowed.contains(drawnArea(chart, size)));
}

namespace {

// A chart drawn on white at `scale`, the painter moved by `offset` first.
QImage chartImage(const ChartSpec &chart, QSizeF size, qreal scale, QPoint offset = {})
{
    // The image grows by the offset, so a moved chart is not cut off: 240 by 90 moved by (14, 8)
    // at scale 1.5 needs 381 by 147 pixels.
    QImage image(((size + QSizeF(offset.x(), offset.y())) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units, so the same chart size serves at
    // each scale.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(offset);
    ChartEngine::draw(painter, chart, size, Palette::light());
    return image;
}

// Gives the greatest difference in one colour channel, from 0 to 255; alpha is not compared.
int largestDifference(const QImage &a, const QImage &b)
{
    // Only the common area counts: images of unequal size are not reported as different, and two
    // without a shared pixel give 0.
    const QRect area = a.rect().intersected(b.rect());
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// How dark an image on white is: the sum of every pixel's darkness.
double ink(const QImage &image)
{
    // White adds nothing and a black pixel 255, so the sum grows with both the covered area and
    // the opacity. The tests use it as a ratio of two images of the same size.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    return sum;
}

// A band with a line on its upper edge: 300 points over 299 seconds, which at a width of 240 puts
// them about 0.8 pixels apart. Tests that change it work on their own copy.
ChartSpec wavyChart()
{
    ChartSpec chart;
    chart.domain = {start, start.addSecs(299)};
    chart.yUpper = 100;
    chart.showsYAxis = true;
    ChartLayer layer{{}, QColor(10, 132, 255), 0.15, true};
    for (int i = 0; i < 300; ++i) {
        // The two waves add up to 45 at most, so the value stays between 5 and 95 and is never cut
        // by the scale of 0 to 100.
        const double value = 50 + 30 * std::sin(i * 0.11) + 15 * std::sin(i * 0.9);
        layer.points.append({start.addSecs(i), value * 0.6, value});
    }
    chart.layers = {layer};
    return chart;
}

} // namespace

TEST(ChartEngine, BandsAndLinesLandOnTheSamePixelsWhereverThePainterStands)
{
    const QSizeF size(240, 90);
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        const QImage atOrigin = chartImage(wavyChart(), size, scale);
        const QImage moved = chartImage(wavyChart(), size, scale, QPoint(14, 8));
        // Cuts the chart back out of the larger image. The offset is a whole number of pixels at
        // each scale, (21, 12) at 1.5 for instance, so even one differing pixel is a real change
        // and 0 is demanded.
        EXPECT_EQ(largestDifference(atOrigin, moved.copy(QRect((QPointF(14, 8) * scale).toPoint(), atOrigin.size()))), 0)
            << "scale " << scale;
    }
}

// A band is filled column by column; it must cover what the same shape
// filled as a path covers, edges included.
TEST(ChartEngine, ABandCoversWhatItsShapeCovers)
{
    const QSizeF size(240, 90);
    // Covers both kinds of band: one between two moving edges and one standing on the bottom of
    // the scale.
    for (const bool toBottom : {false, true}) {
        ChartSpec chart = wavyChart();
        // The reference image holds the bare shape only, so labels and the line must not be drawn.
        // Opaque black makes a missing pixel count in full.
        chart.showsYAxis = false;
        ChartLayer &layer = chart.layers.first();
        layer.color = Qt::black;
        layer.areaOpacity = 1;
        layer.showsLine = false;
        for (ChartPoint &point : layer.points)
            point.low = toBottom ? 0 : point.high * 0.6;
        // Laid out after the last change to the spec, so the reference uses the geometry that draw
        // will arrive at.
        const ChartPlot layout = ChartEngine::plot(chart, size);
        const auto at = [&](const ChartPoint &point, double value) {
            return QPointF(ChartEngine::xOf(chart, layout.rect, point.date), ChartEngine::yOf(chart, layout.rect, value));
        };
        // Points a pixel apart: every edge piece is a chord.
        QPolygonF shape;
        // The outline runs along the upper edge from left to right and returns along the lower
        // one, which closes it without crossing itself.
        for (const ChartPoint &point : layer.points)
            shape.append(at(point, point.high));
        for (auto it = layer.points.crbegin(); it != layer.points.crend(); ++it)
            shape.append(at(*it, it->low));
        for (const int scale : {1, 2}) {
            QImage filled(size.toSize() * scale, QImage::Format_ARGB32_Premultiplied);
            filled.setDevicePixelRatio(scale);
            filled.fill(Qt::white);
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPolygon(shape, Qt::WindingFill);
            painter.end();
            // Edge pixels may round their coverage differently, which 80 of 255 allows for. A
            // fully covered pixel left white would differ by 255.
            EXPECT_LE(largestDifference(chartImage(chart, size, scale), filled), 80)
                << (toBottom ? "to the bottom" : "between two edges") << ", scale " << scale;
        }
    }
}

// A line is stroked chord by chord on a blank layer; it must cover what the
// same polyline stroked by Qt covers, bends and ends included.
TEST(ChartEngine, ALineCoversWhatItsStrokeCovers)
{
    const QSizeF size(240, 90);
    ChartSpec chart = wavyChart();
    chart.showsYAxis = false;
    ChartLayer &layer = chart.layers.first();
    layer.color = Qt::black;
    // Without the fill, only the line reaches the image.
    layer.areaOpacity = 0;
    const ChartPlot layout = ChartEngine::plot(chart, size);
    // Points under two pixels apart: every piece of the curve is a chord.
    QPainterPath shape;
    for (const ChartPoint &point : layer.points) {
        const QPointF at(ChartEngine::xOf(chart, layout.rect, point.date), ChartEngine::yOf(chart, layout.rect, point.high));
        // The first point has to open the path; the others extend it, so the joins are those of
        // one continuous line.
        if (shape.elementCount() == 0)
            shape.moveTo(at);
        else
            shape.lineTo(at);
    }
    for (const int scale : {1, 2}) {
        QImage stroked(size.toSize() * scale, QImage::Format_ARGB32_Premultiplied);
        stroked.setDevicePixelRatio(scale);
        stroked.fill(Qt::white);
        QPainter painter(&stroked);
        painter.setRenderHint(QPainter::Antialiasing);
        // States the look the engine's line is held to: 1.5 units wide with round ends and round
        // joins.
        painter.strokePath(shape, QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.end();
        const QImage drawn = chartImage(chart, size, scale);
        // Pixel by pixel the two ways of rounding coverage part somewhat; a
        // line out of place by a pixel, or of another width, parts far more.
        EXPECT_LE(largestDifference(drawn, stroked), 140) << "scale " << scale;
        // The check above sees one pixel at a time and is loose. The total within 5 percent also
        // catches a line slightly too thin or too heavy along its whole length.
        EXPECT_NEAR(ink(drawn) / ink(stroked), 1.0, 0.05) << "scale " << scale;
    }
}

namespace {

// A device whose painter counts the paths and images it is asked to draw.
class CountingDevice final : public QPaintDevice
{
public:
    // Written by the engine below while a painter is active. Polygons count as paths and pixmaps
    // as images.
    int paths = 0;
    int images = 0;

    // The method is const but must hand out a pointer that can be changed, which is why m_engine
    // is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Describes a 32-bit surface of 240 by 90 at a pixel ratio of 1, the size the test draws
        // at. Other metrics, the dots per inch among them, are answered with 96.
        switch (metric) {
        case PdmWidth: return 240;
        case PdmHeight: return 90;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 96;
        }
    }

private:
    // Draws nothing and only counts. begin and end report success, since QPainter would not start
    // painting otherwise.
    class Engine final : public QPaintEngine
    {
    public:
        // Claiming all features makes QPainter pass its calls on rather than emulate what an
        // engine lacks, which would alter the counts.
        explicit Engine(CountingDevice &device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPath(const QPainterPath &) override { ++m_device.paths; }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++m_device.images; }
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
        {
            ++m_device.images;
        }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++m_device.paths; }
        Type type() const override { return User; }

    private:
        // A reference is enough: the engine is a member of the device and cannot outlive it.
        CountingDevice &m_device;
    };
    mutable Engine m_engine{*this};
};

} // namespace

// A line in a translucent colour (a sparkline's while all is normal) is
// stroked on a layer of its own too, not by Qt's path stroker, which costs the
// open popover a redraw of its sparklines every second; it shows as the same
// line at its colour's alpha.
TEST(ChartEngine, ATranslucentLineIsDrawnOnALayerAtItsAlpha)
{
    const QSizeF size(240, 90);
    ChartSpec chart = wavyChart();
    chart.showsYAxis = false;
    ChartLayer &layer = chart.layers.first();
    layer.areaOpacity = 0;
    layer.color = QColor(0, 0, 0, 128);

    // The inner block ends the painter before the counters are read.
    CountingDevice device;
    {
        QPainter painter(&device);
        ChartEngine::draw(painter, chart, size, Palette::light());
    }
    EXPECT_EQ(device.paths, 0) << "the line was stroked as a path";
    // With the fill and the axis off, the line is the one thing to draw, and it arrives as a
    // single image.
    EXPECT_EQ(device.images, 1);

    const double translucent = ink(chartImage(chart, size, 1));
    // `layer` refers into `chart`, so this recolours the chart drawn next.
    layer.color = Qt::black;
    const double opaque = ink(chartImage(chart, size, 1));
    // The same line in the same place differs in alpha only, so the ink ratio is the alpha itself:
    // 128 / 255, about 0.50.
    EXPECT_NEAR(translucent / opaque, 128.0 / 255, 0.03);
}

TEST(ChartEngine, HoverReportsTheDateUnderThePointerAndNoneOnLeave)
{
    CanvasChart chart;
    // Without axes the plot spans the full width, so x = 65 of 130 is the middle of the 100
    // seconds.
    chart.resize(130, 40);
    ChartSpec spec;
    spec.domain = {start, start.addSecs(100)};
    chart.setChart(spec);
    QList<std::optional<QDateTime>> reported;
    QMouseEvent ignored(QEvent::MouseMove, QPointF(65, 20), QPointF(65, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &ignored); // without a handler nothing happens
    // From here on the handler records each report; an empty optional stands for no hover.
    chart.setOnHover([&](std::optional<QDateTime> date) { reported.append(date); });
    QMouseEvent move(QEvent::MouseMove, QPointF(65, 20), QPointF(65, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    // Exactly two reports, one for the move and one for the leave. The event sent before the
    // handler was set is not delivered later.
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[0], start.addSecs(50));
    EXPECT_FALSE(reported[1]);
}

TEST(ChartEngine, TimeLabelsFollowTheLocalesHourCycle)
{
    // A default-built QLocale takes on the current default. It is put back before the checks
    // because setDefault acts on the whole process, including tests that run later.
    const QLocale previous;
    const QDateTime afternoon(QDate(2026, 5, 14), QTime(15, 4, 5), Qt::UTC);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString american = Format::timeWithSeconds(afternoon, QTimeZone::utc());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString brazilian = Format::timeWithSeconds(afternoon, QTimeZone::utc());
    QLocale::setDefault(previous);
    // The space before PM depends on the locale data, so the digits and the marker are looked for
    // separately.
    EXPECT_TRUE(american.contains(QLatin1String("3:04:05"))) << american.toStdString();
    EXPECT_TRUE(american.contains(QLatin1String("PM"))) << american.toStdString();
    EXPECT_EQ(brazilian, QStringLiteral("15:04:05"));
}

TEST(HeldChart, HoldsTheLastPlotWhileLoadsArePendingForAtMostASecond)
{
    FakeClock clock(start);
    ChartLoads loads(clock);
    HeldChart<int> held;

    // No tracker, or nothing pending: the content, remembered.
    EXPECT_EQ(held.show(1, true, nullptr), (HeldChart<int>::Shown{1, 1}));
    EXPECT_EQ(held.show(2, true, &loads), (HeldChart<int>::Shown{2, 1}));

    loads.begin();
    // Loads are counted, so two begins need two ends before new content gets through.
    loads.begin();
    // Content 3 is neither shown nor remembered while loads are pending; 2 stays in place.
    EXPECT_EQ(held.show(3, false, &loads), (HeldChart<int>::Shown{2, 1}));
    EXPECT_EQ(held.last(), 2);
    loads.end(); // one still pending
    EXPECT_EQ(held.show(3, true, &loads), (HeldChart<int>::Shown{2, 1}));
    loads.end();
    EXPECT_EQ(held.show(4, true, &loads), (HeldChart<int>::Shown{4, 1}));

    // A slow load: held for the first second only.
    loads.begin();
    // 0.9 s after the load began the old plot still stands. The further 0.2 s make 1.1 s, and the
    // new content is shown although the load has not ended.
    clock.advance(0.9);
    EXPECT_EQ(held.show(5, true, &loads).plot, 4);
    clock.advance(0.2);
    EXPECT_EQ(held.show(5, true, &loads), (HeldChart<int>::Shown{5, 1}));
    // Brings the count back to zero, so the next part starts with a pending load of its own.
    loads.end();

    // Nothing remembered yet: the content, hidden while it is empty.
    HeldChart<int> first;
    loads.begin();
    EXPECT_EQ(first.show(7, false, &loads), (HeldChart<int>::Shown{7, 0}));
    EXPECT_EQ(first.show(7, true, &loads), (HeldChart<int>::Shown{7, 1}));
    // Content shown during a load is not remembered, even when it was visible.
    EXPECT_FALSE(first.last());
    loads.end();
}

TEST(HeldChart, ViewsRepaintOnlyWhenThePlotChangesAndFollowTheTracker)
{
    FakeClock clock(start);
    ChartLoads loads(clock);
    LineSeriesChart chart(clock);
    chart.setChartLoads(&loads);
    chart.setSeries(samples({1, 2, 3}), TimeRange::oneMinute, 10, std::nullopt, Qt::blue, false);
    // Setters only ask for a refresh; flush carries it out at once, without an event loop.
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 1);
    // Equal ids, dates and values make an equal plot, so the refresh finds nothing to repaint.
    chart.setSeries(samples({1, 2, 3}), TimeRange::oneMinute, 10, std::nullopt, Qt::blue, false);
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 1);

    // A new range loads: the old plot stays until the load ends.
    loads.begin();
    chart.setSeries({}, TimeRange::day, 10, std::nullopt, Qt::blue, false);
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 1);
    // No setter is called after this, so the refresh that follows comes from the tracker reporting
    // the end of the load.
    loads.end();
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 2);
    EXPECT_TRUE(chart.shown()->plot.samples.isEmpty());

    // A new sample (new id) always redraws; so does the next step of the domain.
    chart.setSeries(samples({1}), TimeRange::day, 10, std::nullopt, Qt::blue, false);
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 3);
    // No data is set here, so the refresh is asked for by hand. The samples are the same; it is
    // the domain, moved on by a minute, that makes the plot differ.
    clock.advance(60);
    chart.refresher().schedule();
    chart.refresher().flush();
    EXPECT_EQ(chart.changes(), 4);
}

TEST(PopoverCharts, LineAndStackedPlotsConfigureTheEngine)
{
    const DateInterval domain{start, start.addSecs(60)};
    // A maximum of 0.5 is raised to 1, the least height of the scale, while 250 further down is
    // used as it is.
    LineSeriesPlot line{samples({3, 4}), domain, 0.5, 80, Qt::red, true};
    ChartSpec chart = line.chart();
    EXPECT_EQ(chart.yUpper, 1);
    EXPECT_EQ(chart.threshold, 80); // passed on even outside the scale
    EXPECT_TRUE(chart.thresholdLeading);
    ASSERT_EQ(chart.layers.size(), 1);
    EXPECT_EQ(chart.layers[0].areaOpacity, 0.08);
    EXPECT_EQ(chart.layers[0].points[1], (ChartPoint{start.addSecs(1), 0, 4}));
    line.yMax = 250;
    EXPECT_EQ(line.chart().yUpper, 250);

    const QList<Sample> user = samples({30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
    const QList<Sample> system = samples({20, 20, 20, 20, 20, 20, 20, 90});
    // The lists have 10 and 8 samples; the stack ends with the shorter, as a point needs both
    // values.
    const ChartSpec stacked = CPUStackedPlot{user, system, domain, Qt::blue}.chart(Palette::light());
    ASSERT_EQ(stacked.layers.size(), 2);
    EXPECT_EQ(stacked.layers[0].points.size(), 8);
    EXPECT_EQ(stacked.layers[1].points.size(), 8);
    EXPECT_EQ(stacked.layers[0].points[0], (ChartPoint{start, 0, 20}));
    // System load lies at the bottom from 0 to 20, and user load stands on it from 20 to 20 + 30 =
    // 50.
    EXPECT_EQ(stacked.layers[1].points[0], (ChartPoint{start, 20, 50}));
    // The last pair is 90 + 30 = 120. The sum is kept although the scale stays at 100.
    EXPECT_EQ(stacked.layers[1].points[7].high, 120); // above 100 unchanged
    EXPECT_EQ(stacked.yUpper, 100);
    EXPECT_FALSE(stacked.layers[0].showsLine);
}

TEST(PopoverCharts, StackedAndBarChartsDecideWhetherTheyHaveData)
{
    FakeClock clock(start);
    ChartLoads loads(clock);
    loads.begin(); // nothing remembered: an empty chart stays hidden

    CPUStackedChart cpu(clock);
    cpu.setChartLoads(&loads);
    // One of the two loads is missing, and a stack needs both, so the chart counts as empty.
    cpu.setLoad({}, samples({10}), TimeRange::oneMinute, Qt::blue);
    cpu.refresher().flush();
    EXPECT_EQ(cpu.shown()->opacity, 0);

    MirroredBarChart disk(clock);
    disk.setChartLoads(&loads);
    // Reads and writes are drawn apart from each other, so one of them is enough to show the
    // chart.
    disk.setRates(samples({5}), {}, TimeRange::oneMinute, 3);
    disk.refresher().flush();
    EXPECT_EQ(disk.shown()->opacity, 1);
    disk.setRates({}, {}, TimeRange::oneMinute, 3);
    disk.refresher().flush();
    EXPECT_EQ(disk.shown()->opacity, 0);
    loads.end();
}

TEST(DiskLabel, BarsShareOneScaleAndTheTextsRound)
{
    // One peak over both lists keeps reads and writes comparable: 900 comes from the second. With
    // only zeros, or nothing, the peak is 1, so a bar's height is never a division by zero.
    EXPECT_EQ((MirroredBarPlot{samples({100, 400}), samples({900, 0}), {}, 2}.peak()), 900);
    EXPECT_EQ((MirroredBarPlot{samples({0}), samples({0}), {}, 2}.peak()), 1);
    EXPECT_EQ((MirroredBarPlot{{}, {}, {}, 2}.peak()), 1);

    // 0.4 rounds to 0 and 2.6 to 3. The units sit in spans of their own, so the text is HTML and
    // its spaces are written as entities.
    const QString figure = DiskLabel::iopsValue(0.4, 2.6, Palette::light());
    EXPECT_TRUE(figure.startsWith(QLatin1String("0<span"))) << figure.toStdString();
    EXPECT_TRUE(figure.contains(QLatin1String("&nbsp;R</span> / 3<span"))) << figure.toStdString();
    EXPECT_TRUE(figure.endsWith(QLatin1String("&nbsp;W</span>")));

    // The note starts at exactly 10^9 bytes; one byte less gives none.
    EXPECT_FALSE(DiskLabel::purgeableNote(999'999'999));
    EXPECT_TRUE(DiskLabel::purgeableNote(1'000'000'000)->startsWith(QLatin1String("+ 1.0 GB")));
    EXPECT_TRUE(DiskLabel::purgeableNote(12'300'000'000)->startsWith(QLatin1String("+ 12.3 GB")));
}

TEST(Sparklines, RangesSumsAndTheLatencyFallback)
{
    // The second argument is the least ceiling, and it is never taken below 0. Above it the
    // largest value gets a fifth of headroom: 1000 * 1.2 = 1200, while 10 * 1.2 = 12 stays at 200.
    EXPECT_EQ(Sparklines::ceiling({}, 200), 200);
    EXPECT_EQ(Sparklines::ceiling({}, -5), 0);
    EXPECT_DOUBLE_EQ(Sparklines::ceiling(samples({1000, 3}), 200), 1200);
    EXPECT_EQ(Sparklines::ceiling(samples({10}), 200), 200);

    // Samples are paired by position, not by date: the second list runs in steps of 5 s, yet its
    // values join those at 0 s and 1 s. Ids and dates come from the first list, and its unpaired
    // third sample is dropped.
    const QList<Sample> summed = Sparklines::sum(samples({1, 2, 3}), samples({10, 20}, 5));
    EXPECT_EQ(summed, (QList<Sample>{{0, start, 11}, {1, start.addSecs(1), 22}}));

    const QDateTime now = start.addSecs(100);
    const TimeSeries none;
    const TimeSeries idle = timeSeries({0, 0, 0}, now);
    // Idle disks keep the least ceiling of 200, so small traffic does not fill the whole height.
    EXPECT_EQ(Sparklines::disk(idle, idle, Qt::gray, now).upper, 200);
    EXPECT_DOUBLE_EQ(Sparklines::disk(timeSeries({400, 1000}, now), timeSeries({0, 0}, now), Qt::gray, now).upper, 1200);
    EXPECT_EQ(Sparklines::cpu(timeSeries({0.5, 0.6, 0.7}, now), timeSeries({0.1, 0.1}, now), Qt::gray, now).samples.size(), 2);

    // Two answers in the last minute draw the latency; fewer fall back to the traffic.
    const TimeSeries latency = timeSeries({150, 40}, now);
    const Sparkline ping = Sparklines::network(&latency, none, none, Qt::gray, now);
    EXPECT_EQ(ping.samples.size(), 2);
    // 150 * 1.2 = 180.
    EXPECT_DOUBLE_EQ(ping.upper, 180);
    // Both answers are about two minutes old, so none falls in the last minute.
    const TimeSeries stale = timeSeries({150, 40}, now.addSecs(-120));
    const Sparkline traffic = Sparklines::network(&stale, timeSeries({1000, 2000}, now), timeSeries({1, 2}, now), Qt::gray, now);
    EXPECT_EQ(traffic.samples.size(), 2);
    EXPECT_EQ(traffic.samples[1].value, 2002);
    // 2002 * 1.2 is far below the least ceiling for traffic, which therefore sets the scale.
    EXPECT_EQ(traffic.upper, 262144);
    EXPECT_EQ(Sparklines::network(nullptr, none, none, Qt::gray, now).upper, 262144);

    // The chart: a 0.12 fill to the bottom over the last minute, at least one unit tall.
    const ChartSpec chart = Sparkline{samples({0.2, 0.3}), 0, 1, Qt::red}.chart(now);
    EXPECT_EQ(chart.domain, (DateInterval{now.addSecs(-60), now}));
    EXPECT_EQ(chart.yUpper, 1);
    EXPECT_EQ(Sparkline({{}, 0, 0.5, Qt::red}).chart(now).yUpper, 1);
    EXPECT_FALSE(chart.showsYAxis || chart.showsXAxis || chart.threshold || chart.hoverDate);
    EXPECT_EQ(chart.layers[0].areaOpacity, 0.12);
    EXPECT_EQ(chart.layers[0].points[0].low, 0);

    const Palette palette = Palette::light();
    EXPECT_EQ(Sparklines::lineColor(AlertLevel::normal, palette), palette.secondary);
    EXPECT_EQ(Sparklines::lineColor(AlertLevel::warning, palette), palette.orange);
    EXPECT_EQ(Sparklines::lineColor(AlertLevel::critical, palette), palette.red);
    EXPECT_FALSE(Sparklines::of(Pillar::battery, AlertLevel::normal, {}, palette, now));
}

// Each pillar's line draws the series kept for it and only while all of them
// are kept; the network's falls back to the traffic without a ping target.
TEST(Sparklines, EachPillarDrawsItsKeptSeries)
{
    using Measure = ChartSeries::Measure;
    const QDateTime now = start.addSecs(100);
    const Palette palette = Palette::light();
    const TimeSeries first = timeSeries({0.5, 0.7}, now);
    const TimeSeries second = timeSeries({0.1, 0.2}, now);
    // A series is kept as a callable that returns a pointer, not as a copy of the data. The
    // pointers lead to the two locals above, which live until the test ends.
    const auto keeping = [&](const QList<std::pair<Measure, const TimeSeries *>> &kept) {
        ChartSeries series;
        for (const auto &[measure, held] : kept)
            series.keep(measure, [held] { return held; });
        return series;
    };
    // Summed pairs end at 0.7 + 0.2 = 0.9. With latency kept as well, the network line ends at
    // 0.2, so it drew the latency; with latency alone it draws nothing, because the traffic has to
    // be kept too. Battery and thermal have no line even when their series is kept.
    const struct
    {
        Pillar pillar;
        QList<std::pair<Measure, const TimeSeries *>> kept;
        std::optional<double> lastValue; // none: no line
    } cases[] = {
        {Pillar::cpu, {{Measure::cpuUser, &first}, {Measure::cpuSystem, &second}}, 0.9},
        {Pillar::cpu, {{Measure::cpuUser, &first}}, std::nullopt},
        {Pillar::memory, {{Measure::memoryPressure, &first}}, 0.7},
        {Pillar::disk, {{Measure::diskRead, &first}, {Measure::diskWrite, &second}}, 0.9},
        {Pillar::disk, {{Measure::diskWrite, &second}}, std::nullopt},
        {Pillar::gpu, {{Measure::gpuUsage, &second}}, 0.2},
        {Pillar::gpu, {{Measure::cpuUser, &first}}, std::nullopt},
        {Pillar::network, {{Measure::networkDownload, &first}, {Measure::networkUpload, &second}}, 0.9},
        {Pillar::network,
         {{Measure::networkDownload, &first}, {Measure::networkUpload, &second}, {Measure::networkLatency, &second}},
         0.2},
        {Pillar::network, {{Measure::networkLatency, &second}}, std::nullopt},
        {Pillar::battery, {{Measure::batteryPercent, &first}}, std::nullopt},
        {Pillar::thermal, {{Measure::thermalCPU, &first}}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Sparkline> line
            = Sparklines::of(c.pillar, AlertLevel::normal, keeping(c.kept), palette, now);
        // Fatal, so the expected value below is read only when there is one.
        ASSERT_EQ(line.has_value(), c.lastValue.has_value()) << rawValue(c.pillar).toStdString();
        if (line) {
            EXPECT_DOUBLE_EQ(line->samples.last().value, *c.lastValue) << rawValue(c.pillar).toStdString();
        }
    }
}

// The charts ask for a series when they redraw: one whose monitor is gone
// by then is no longer kept, rather than read from freed memory.
TEST(ChartSeries, AMonitorGoneKeepsNoSeries)
{
    FakeClock clock;
    auto cpu = std::make_unique<CPUMonitor>(std::make_unique<FakeCpuLoadSource>(), clock);
    // Only the CPU monitor is named; the other pointers stay null, and their measures are not
    // kept.
    const ChartSeries series = monitorSeries({.cpu = cpu.get()});
    // The same address, so charts read the monitor's own history and see later samples without a
    // new lookup table.
    EXPECT_EQ(series.of(ChartSeries::Measure::cpuUser), &cpu->userHistory());
    EXPECT_FALSE(series.has(ChartSeries::Measure::memoryPressure));
    // Asking for a measure that is not kept gives an empty series, so a caller can read it without
    // checking first.
    EXPECT_TRUE(series.at(ChartSeries::Measure::memoryPressure).isEmpty());
    // Destroys the monitor while `series` lives on; the checks below must notice that on their
    // own, as nothing tells the series.
    cpu.reset();
    EXPECT_FALSE(series.has(ChartSeries::Measure::cpuUser));
    EXPECT_FALSE(Sparklines::of(Pillar::cpu, AlertLevel::normal, series, Palette::light(), clock.now()));
}
