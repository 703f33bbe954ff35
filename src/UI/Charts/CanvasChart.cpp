#include "UI/Charts/CanvasChart.h"

#include "Core/Format.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace Orlicat {

namespace {

constexpr qreal topSpace = 5;
constexpr qreal clipGrowth = 2;
constexpr qreal lineWidth = 1.5;
constexpr qreal hairline = 0.5;
constexpr qreal dotDiameter = 5.2;
constexpr int maxTicks = 5;

double seconds(const DateInterval &domain)
{
    return double(domain.start.msecsTo(domain.end)) / 1000.0;
}

// Keeps a mapped coordinate finite and near the visible area.
qreal pulledIn(qreal value, qreal low, qreal high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low - ChartEngine::mappingMargin, high + ChartEngine::mappingMargin);
}

bool isDrawable(const ChartPoint &point)
{
    return point.date.isValid() && std::isfinite(point.low) && std::isfinite(point.high);
}

QPainterPath curve(const QPointF &start, const QList<ChartSegment> &segments)
{
    QPainterPath path(start);
    for (const ChartSegment &segment : segments) {
        // A curve over less than two pixels looks like its chord and costs
        // far more to fill; dense charts (hundreds of points) are mostly that.
        if (segment.to.x() - segment.from.x() < 2)
            path.lineTo(segment.to);
        else
            path.cubicTo(segment.control1, segment.control2, segment.to);
    }
    return path;
}

QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QPointF pointOn(const ChartSegment &segment, qreal t)
{
    const qreal u = 1 - t;
    return u * u * u * segment.from + 3 * u * u * t * segment.control1 + 3 * u * t * t * segment.control2
           + t * t * t * segment.to;
}

// The curve as a polyline: pieces under two pixels wide as chords (the
// filled edge's rule), longer ones cut into chords of about two pixels.
// Points on one straight run are merged.
QList<QPointF> polyline(const QList<ChartSegment> &segments)
{
    constexpr qreal chordLength = 2;
    QList<QPointF> points{segments.first().from};
    points.reserve(segments.size() + 1);
    const auto append = [&points](const QPointF &to) {
        if (points.size() >= 2) {
            const QPointF a = points.last() - points.at(points.size() - 2);
            const QPointF b = to - points.last();
            const qreal cross = a.x() * b.y() - a.y() * b.x();
            const qreal dot = a.x() * b.x() + a.y() * b.y();
            if (dot > 0 && std::abs(cross) <= 1e-3 * dot) {
                points.last() = to;
                return;
            }
        }
        points.append(to);
    };
    for (const ChartSegment &segment : segments) {
        if (segment.to.x() - segment.from.x() < 2) {
            append(segment.to);
            continue;
        }
        const qreal hull = QLineF(segment.from, segment.control1).length()
                           + QLineF(segment.control1, segment.control2).length()
                           + QLineF(segment.control2, segment.to).length();
        const int pieces = std::clamp(int(std::ceil(hull / chordLength)), 1, 256);
        for (int i = 1; i < pieces; ++i)
            append(pointOn(segment, qreal(i) / pieces));
        append(segment.to);
    }
    return points;
}

// Whether the painter maps to device pixels by a translation and one scale
// for both axes: then an image drawn at that scale lands pixel for pixel.
bool mapsPixelsUniformly(const QTransform &device)
{
    return device.type() <= QTransform::TxScale && device.m11() > 0
           && std::abs(device.m11() - device.m22()) < 0.001;
}

// Hands `paint` a blank image over `bounds` (in the painter's coordinates) at
// the painter's device pixels, with the transform from the painter's
// coordinates to the image's pixels, then lays the image over the painter in
// one copy, at `opacity`. False, painting nothing, where the painter does not
// map pixels onto device pixels by a plain scale.
template<typename Paint>
bool paintOnLayer(QPainter &painter, QRectF bounds, Paint paint, qreal opacity = 1)
{
    const QTransform device = painter.deviceTransform();
    if (!mapsPixelsUniformly(device) || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (painter.hasClipping())
        bounds = bounds.intersected(painter.clipBoundingRect());
    const QRect target = device.mapRect(bounds).toAlignedRect();
    if (target.isEmpty())
        return true;
    // One buffer per thread, kept from paint to paint: a fresh image of this
    // size is a fresh mapping, every page of it faulted in and unmapped again.
    thread_local std::vector<uchar> pixels;
    const qsizetype stride = qsizetype(target.width()) * 4;
    const size_t bytes = size_t(stride) * size_t(target.height());
    if (pixels.size() < bytes)
        pixels.resize(bytes);
    // Cleared in place: QImage::fill hands a large image to the thread pool.
    std::memset(pixels.data(), 0, bytes);
    QImage layer(pixels.data(), target.width(), target.height(), stride, QImage::Format_ARGB32_Premultiplied);
    paint(layer, device * QTransform::fromTranslate(-target.x(), -target.y()));
    layer.setDevicePixelRatio(device.m11());
    const qreal before = painter.opacity();
    painter.setOpacity(before * opacity);
    painter.drawImage(device.inverted().map(QPointF(target.topLeft())), layer);
    painter.setOpacity(before);
    return true;
}

// `colour` (premultiplied) at `coverage` of 255.
QRgb covered(QRgb colour, uint coverage)
{
    const auto scale = [coverage](quint32 pair) {
        const quint32 t = pair * coverage;
        return ((t + ((t >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    };
    return scale(colour & 0x00ff00ffu) | (scale((colour >> 8) & 0x00ff00ffu) << 8);
}

// The y of a left-to-right polyline at x, walking on from `index` (x only grows between calls).
qreal heightAt(const QPolygonF &line, qsizetype &index, qreal x)
{
    while (index + 2 < line.size() && line.at(index + 1).x() < x)
        ++index;
    const QPointF &a = line.at(index);
    const QPointF &b = line.at(index + 1);
    const qreal t = b.x() > a.x() ? std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0) : 0.0;
    return a.y() + t * (b.y() - a.y());
}

// Fills the area between two polylines that both run left to right (in the
// image's pixels) with `colour` (premultiplied), on a blank image. Coverage is
// worked out column by column: four samples across a column, exact down it.
// Qt's general rasterizer costs several times as much on a dense band.
void fillBetween(QImage &image, const QPolygonF &upper, const QPolygonF &lower, QRgb colour)
{
    if (upper.size() < 2 || lower.size() < 2)
        return;
    const int width = image.width();
    const int height = image.height();
    const qreal left = std::max(upper.first().x(), lower.first().x());
    const qreal right = std::min(upper.last().x(), lower.last().x());
    const int first = std::max(0, int(std::floor(left)));
    const int last = std::min(width, int(std::ceil(right)));
    constexpr int samples = 4;
    constexpr float share = 1.f / samples;
    // Per row of the column being filled: the coverage of rows an edge
    // crosses, and steps in and out of the rows wholly inside, summed down.
    std::vector<float> partial(size_t(height) + 1, 0.f);
    std::vector<float> step(size_t(height) + 1, 0.f);
    qsizetype upperIndex = 0;
    qsizetype lowerIndex = 0;
    // The pixels once: scanLine() checks for sharing at every call.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int column = first; column < last; ++column) {
        int top = height;
        int bottom = -1;
        for (int k = 0; k < samples; ++k) {
            const qreal x = column + (k + 0.5) / samples;
            if (x < left || x > right)
                continue;
            const qreal a = heightAt(upper, upperIndex, x);
            const qreal b = heightAt(lower, lowerIndex, x);
            const qreal low = std::clamp(std::min(a, b), 0.0, qreal(height));
            const qreal high = std::clamp(std::max(a, b), 0.0, qreal(height));
            if (!(high > low))
                continue;
            const int r0 = std::min(int(low), height - 1);
            const int r1 = std::clamp(int(std::ceil(high)) - 1, r0, height - 1);
            if (r0 == r1) {
                partial[size_t(r0)] += share * float(high - low);
            } else {
                partial[size_t(r0)] += share * float(r0 + 1 - low);
                partial[size_t(r1)] += share * float(high - r1);
                step[size_t(r0) + 1] += share;
                step[size_t(r1)] -= share;
            }
            top = std::min(top, r0);
            bottom = std::max(bottom, r1);
        }
        float inside = 0;
        for (int row = top; row <= bottom; ++row) {
            inside += step[size_t(row)];
            const float coverage = std::clamp(inside + partial[size_t(row)], 0.f, 1.f);
            step[size_t(row)] = 0;
            partial[size_t(row)] = 0;
            if (coverage > 0)
                reinterpret_cast<QRgb *>(bits + row * stride)[column] = covered(colour, uint(coverage * 255 + 0.5f));
        }
    }
}

// Strokes a polyline `width` wide (in the image's pixels) with `colour`
// (opaque, premultiplied) on a blank image, round at its ends and bends. A
// pixel's coverage falls from full to none over the pixel around the stroke's
// edge, by its centre's distance from the nearest chord; where chords
// overlap the greater coverage stands, so bends do not darken. Qt's
// rasterizer hands the spans of many chords to its thread pool and waits.
void strokeOnBlank(QImage &image, const QPolygonF &points, qreal width, QRgb colour)
{
    const int imageWidth = image.width();
    const int imageHeight = image.height();
    const qreal reach = width / 2 + 0.5; // no coverage from here out
    const qreal reachSquared = reach * reach;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points.at(i - 1);
        const QPointF b = points.at(i);
        const int left = std::max(0, int(std::floor(std::min(a.x(), b.x()) - reach)));
        const int right = std::min(imageWidth - 1, int(std::ceil(std::max(a.x(), b.x()) + reach)));
        const int top = std::max(0, int(std::floor(std::min(a.y(), b.y()) - reach)));
        const int bottom = std::min(imageHeight - 1, int(std::ceil(std::max(a.y(), b.y()) + reach)));
        const qreal dx = b.x() - a.x();
        const qreal dy = b.y() - a.y();
        const qreal lengthSquared = dx * dx + dy * dy;
        const qreal inverse = lengthSquared > 0 ? 1 / lengthSquared : 0;
        for (int row = top; row <= bottom; ++row) {
            const qreal py = row + 0.5 - a.y();
            auto *line = reinterpret_cast<QRgb *>(bits + row * stride);
            for (int column = left; column <= right; ++column) {
                const qreal px = column + 0.5 - a.x();
                const qreal t = std::clamp((px * dx + py * dy) * inverse, 0.0, 1.0);
                const qreal ex = px - t * dx;
                const qreal ey = py - t * dy;
                const qreal distanceSquared = ex * ex + ey * ey;
                if (distanceSquared >= reachSquared)
                    continue;
                const qreal coverage = std::min(1.0, reach - std::sqrt(distanceSquared));
                const uint alpha = uint(coverage * 255 + 0.5);
                if (alpha > uint(qAlpha(line[column])))
                    line[column] = covered(colour, alpha);
            }
        }
    }
}

// A band between two left-to-right curves, given as polylines; `area` is the
// same shape as a path, for a painter that cannot take a layer.
void fillBand(QPainter &painter, const QList<QPointF> &upper, const QList<QPointF> &lower, const QPainterPath &area,
              const QColor &colour)
{
    const bool layered = paintOnLayer(painter, area.boundingRect(), [&](QImage &layer, const QTransform &toLayer) {
        fillBetween(layer, toLayer.map(QPolygonF(upper)), toLayer.map(QPolygonF(lower)), qPremultiply(colour.rgba()));
    });
    if (!layered)
        painter.fillPath(area, colour);
}

// The line goes chord by chord to a stroke of its own on a blank layer (Qt's
// path stroker costs several times the whole chart at this density, and its
// rasterizer waits for its thread pool). Chords overlap at the bends, so a
// translucent colour is stroked opaque and the layer laid over at its alpha:
// one line, as a stroked path shows it. Where the painter cannot take a
// layer, the curve is stroked as a path.
void drawLine(QPainter &painter, const QList<ChartSegment> &segments, const QColor &color)
{
    const QPolygonF points(polyline(segments));
    const QRectF bounds = points.boundingRect().adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth);
    QColor opaque = color;
    opaque.setAlpha(255);
    const bool layered = paintOnLayer(
        painter, bounds,
        [&](QImage &layer, const QTransform &toLayer) {
            strokeOnBlank(layer, toLayer.map(points), lineWidth * toLayer.m11(), qPremultiply(opaque.rgba()));
        },
        color.alphaF());
    if (!layered)
        painter.strokePath(curve(segments.first().from, segments),
                           QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void drawLayer(QPainter &painter, const ChartSpec &chart, const QRectF &rect, const ChartLayer &layer)
{
    QList<ChartPoint> points;
    points.reserve(layer.points.size());
    std::copy_if(layer.points.begin(), layer.points.end(), std::back_inserter(points), isDrawable);
    if (points.size() < 2)
        return;

    const auto map = [&](const ChartPoint &point, double value) {
        return QPointF(pulledIn(ChartEngine::xOf(chart, rect, point.date), rect.left(), rect.right()),
                       pulledIn(ChartEngine::yOf(chart, rect, value), rect.top(), rect.bottom()));
    };
    QList<QPointF> top;
    top.reserve(points.size());
    for (const ChartPoint &point : points)
        top.append(map(point, point.high));
    const QList<ChartSegment> topSegments = ChartEngine::monotoneSegments(top);
    if (topSegments.isEmpty())
        return;

    if (layer.areaOpacity > 0) {
        QPainterPath fill = curve(top.first(), topSegments);
        QList<QPointF> lower;
        const bool toBottom = std::all_of(points.begin(), points.end(),
                                          [&](const ChartPoint &p) { return p.low == chart.yLower; });
        if (toBottom) {
            fill.lineTo(topSegments.last().to.x(), rect.bottom());
            fill.lineTo(topSegments.first().from.x(), rect.bottom());
            lower = {QPointF(topSegments.first().from.x(), rect.bottom()),
                     QPointF(topSegments.last().to.x(), rect.bottom())};
        } else {
            QList<QPointF> bottom;
            bottom.reserve(points.size());
            for (const ChartPoint &point : points)
                bottom.append(map(point, point.low));
            const QList<ChartSegment> bottomSegments = ChartEngine::monotoneSegments(bottom);
            if (!bottomSegments.isEmpty()) {
                fill.lineTo(bottomSegments.last().to);
                // Backwards, with the same chord rule as the top edge.
                for (auto it = bottomSegments.rbegin(); it != bottomSegments.rend(); ++it) {
                    if (it->to.x() - it->from.x() < 2)
                        fill.lineTo(it->from);
                    else
                        fill.cubicTo(it->control2, it->control1, it->from);
                }
                lower = polyline(bottomSegments);
            }
        }
        fill.closeSubpath();
        fill.setFillRule(Qt::WindingFill);
        const QColor colour = withAlpha(layer.color, layer.areaOpacity);
        if (lower.isEmpty())
            painter.fillPath(fill, colour);
        else
            fillBand(painter, polyline(topSegments), lower, fill, colour);
    }

    if (layer.showsLine)
        drawLine(painter, topSegments, layer.color);
}

} // namespace

namespace ChartEngine {

const QFont &font()
{
    static const QFont chartFont = pixelFont(9, QFont::Normal);
    return chartFont;
}

QString defaultValueLabel(double value)
{
    return Format::number(value, 0);
}

QString defaultTimeLabel(const QDateTime &date)
{
    return Format::timeWithSeconds(date);
}

QList<double> niceTicks(double upper, double lower, bool binary)
{
    const double span = upper - lower;
    if (!(span > 0) || !std::isfinite(span))
        return {lower};
    const double rough = span / 3;
    double unit = 1;
    double multiplier = 0;
    if (binary) {
        static constexpr std::array<double, 17> steps{1, 2, 4, 5, 8, 10, 16, 20, 32, 50, 64, 100, 128, 200, 256, 500, 512};
        unit = std::pow(2.0, 10 * std::floor(std::log(rough) / std::log(1024.0)));
        if (unit <= 1)
            unit = 1;
        const double e = rough / unit;
        const auto found = std::find_if(steps.begin(), steps.end(), [e](double m) { return m >= e; });
        multiplier = found != steps.end() ? *found : 1024;
    } else {
        static constexpr std::array<double, 4> steps{1, 2, 2.5, 5};
        unit = std::pow(10.0, std::floor(std::log10(rough)));
        const double e = rough / unit;
        const auto found = std::find_if(steps.begin(), steps.end(), [e](double m) { return m >= e; });
        multiplier = found != steps.end() ? *found : 10;
    }
    const double step = unit * multiplier;
    const double limit = upper + step * 0.001;
    QList<double> ticks;
    for (double tick = step * std::ceil(lower / step); tick <= limit && ticks.size() < maxTicks; tick += step)
        ticks.append(tick);
    return ticks;
}

QList<ChartSegment> monotoneSegments(const QList<QPointF> &points)
{
    QList<QPointF> kept;
    kept.reserve(points.size());
    for (const QPointF &point : points) {
        if (kept.isEmpty() || point.x() > kept.last().x() + 0.001)
            kept.append(point);
    }
    const qsizetype n = kept.size();
    if (n < 2)
        return {};

    QList<double> d(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i)
        d[i] = (kept[i + 1].y() - kept[i].y()) / (kept[i + 1].x() - kept[i].x());
    QList<double> m(n);
    m[0] = d.first();
    m[n - 1] = d.last();
    for (qsizetype i = 1; i + 1 < n; ++i)
        m[i] = d[i - 1] * d[i] <= 0 ? 0 : (d[i - 1] + d[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (d[i] == 0) {
            m[i] = 0;
            m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / d[i];
        const double b = m[i + 1] / d[i];
        const double h = a * a + b * b;
        if (h > 9) {
            const double t = 3 / std::sqrt(h);
            m[i] = t * a * d[i];
            m[i + 1] = t * b * d[i];
        }
    }

    QList<ChartSegment> segments;
    segments.reserve(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const double dx = kept[i + 1].x() - kept[i].x();
        segments.append({kept[i],
                         {kept[i].x() + dx / 3, kept[i].y() + m[i] * dx / 3},
                         {kept[i + 1].x() - dx / 3, kept[i + 1].y() - m[i + 1] * dx / 3},
                         kept[i + 1]});
    }
    return segments;
}

ChartPlot plot(const ChartSpec &chart, QSizeF size)
{
    ChartPlot result;
    if (chart.showsYAxis)
        result.ticks = niceTicks(chart.yUpper, chart.yLower, chart.binaryTicks);
    qreal widest = 0;
    const QFontMetricsF metrics(font());
    // Data that never leave the bottom (an idle link, no swap) get the
    // fallback scale, narrower than the label's precision: 0, 0.5 and 1 B/s
    // in KB/s would read "0 KB/s" three times. Each label is kept once, at
    // its lowest tick.
    bool anyPoint = false;
    bool allAtBottom = true;
    for (const ChartLayer &layer : chart.layers) {
        for (const ChartPoint &point : layer.points) {
            anyPoint = true;
            allAtBottom = allAtBottom && point.high <= chart.yLower;
        }
    }
    const bool zeroRange = anyPoint && allAtBottom;
    QList<double> distinct;
    QString previous;
    for (const double tick : std::as_const(result.ticks)) {
        const QString label = chart.yLabel ? chart.yLabel(tick) : defaultValueLabel(tick);
        if (zeroRange && !distinct.isEmpty() && label == previous)
            continue;
        distinct.append(tick);
        previous = label;
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(label)));
    }
    result.ticks = distinct;
    // Every value column is at least as wide as a long label, so that charts stacked on one
    // page (percent, bytes, milliseconds, rates) put one time at one x.
    static const qreal column = std::ceil(metrics.horizontalAdvance(QStringLiteral("88.8 MB/s")));
    const qreal gutter = !chart.showsYAxis ? 0 : result.ticks.isEmpty() ? 8 : std::max(widest, column) + 8;
    const qreal bottom = chart.showsXAxis ? 16 : chart.showsYAxis ? 5 : 1;
    result.rect = QRectF(0, topSpace, std::max(size.width() - gutter, 1.0), std::max(size.height() - topSpace - bottom, 1.0));
    return result;
}

qreal xOf(const ChartSpec &chart, const QRectF &rect, const QDateTime &date)
{
    const double offset = double(chart.domain.start.msecsTo(date)) / 1000.0;
    return rect.left() + offset / std::max(seconds(chart.domain), 1.0) * rect.width();
}

qreal yOf(const ChartSpec &chart, const QRectF &rect, double value)
{
    return rect.bottom() - (value - chart.yLower) / std::max(chart.yUpper - chart.yLower, 0.000001) * rect.height();
}

QDateTime dateAt(const ChartSpec &chart, const QRectF &rect, qreal x)
{
    const double f = std::clamp((x - rect.left()) / rect.width(), 0.0, 1.0);
    return chart.domain.start.addMSecs(qint64(std::llround(f * seconds(chart.domain) * 1000.0)));
}

std::optional<qsizetype> nearestPoint(const QList<ChartPoint> &points, const QDateTime &date)
{
    std::optional<qsizetype> best;
    qint64 bestDistance = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const qint64 distance = std::abs(points.at(i).date.msecsTo(date));
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<qsizetype> nearestDrawable(const QList<ChartPoint> &points, const QDateTime &date)
{
    std::optional<qsizetype> best;
    qint64 bestDistance = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (!isDrawable(points.at(i)))
            continue;
        const qint64 distance = std::abs(points.at(i).date.msecsTo(date));
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void drawBase(QPainter &painter, const ChartSpec &chart, const ChartPlot &layout, const Palette &palette)
{
    const QRectF &rect = layout.rect;
    const QFontMetricsF metrics(font());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());

    for (const double tick : layout.ticks) {
        const qreal y = yOf(chart, rect, tick);
        if (!std::isfinite(y))
            continue;
        painter.setPen(QPen(Theme::gridLine(palette), hairline));
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        painter.setPen(palette.secondary);
        const QString label = chart.yLabel ? chart.yLabel(tick) : defaultValueLabel(tick);
        painter.drawText(QPointF(rect.right() + 6, y + (metrics.ascent() - metrics.descent()) / 2), label);
    }

    if (chart.showsXAxis) {
        painter.setPen(palette.secondary);
        const double length = seconds(chart.domain);
        for (const double fraction : {1.0 / 8, 3.0 / 8, 5.0 / 8, 7.0 / 8}) {
            const QDateTime date = chart.domain.start.addMSecs(qint64(std::llround(fraction * length * 1000.0)));
            const QString label = chart.xLabel ? chart.xLabel(date) : defaultTimeLabel(date);
            const qreal x = rect.left() + fraction * rect.width();
            painter.drawText(QPointF(x - metrics.horizontalAdvance(label) / 2, rect.bottom() + 4 + metrics.ascent()), label);
        }
    }

    if (chart.threshold && chart.yLower <= *chart.threshold && *chart.threshold <= chart.yUpper) {
        const qreal y = yOf(chart, rect, *chart.threshold);
        QPen dashed(palette.secondary, hairline, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setMiterLimit(10);
        // Dash lengths are in pen widths.
        dashed.setDashPattern({2 / hairline, 2 / hairline});
        dashed.setDashOffset(0);
        painter.setPen(dashed);
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        const QString label = QCoreApplication::translate("CanvasChart", "limit");
        const qreal width = metrics.horizontalAdvance(label);
        painter.setPen(Theme::tertiary(palette));
        const qreal x = chart.thresholdLeading ? rect.left() : rect.right() - width;
        painter.drawText(QPointF(x, y - 1 - metrics.descent()), label);
    }

    painter.setClipRect(rect.adjusted(-clipGrowth, -clipGrowth, clipGrowth, clipGrowth));
    for (const ChartLayer &layer : chart.layers)
        drawLayer(painter, chart, rect, layer);
    painter.restore();
}

void drawHover(QPainter &painter, const ChartSpec &chart, const QRectF &rect, const Palette &palette)
{
    if (!chart.hoverDate || !chart.hoverDate->isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect.adjusted(-clipGrowth, -clipGrowth, clipGrowth, clipGrowth), Qt::IntersectClip);
    const qreal x = pulledIn(xOf(chart, rect, *chart.hoverDate), rect.left(), rect.right());
    painter.setPen(QPen(palette.secondary, hairline));
    painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    painter.setPen(Qt::NoPen);
    for (const ChartLayer &layer : chart.layers) {
        const std::optional<qsizetype> nearest = nearestDrawable(layer.points, *chart.hoverDate);
        if (!nearest)
            continue;
        const ChartPoint &point = layer.points.at(*nearest);
        const QPointF centre(pulledIn(xOf(chart, rect, point.date), rect.left(), rect.right()),
                             pulledIn(yOf(chart, rect, point.high), rect.top(), rect.bottom()));
        painter.setBrush(layer.color);
        painter.drawEllipse(centre, dotDiameter / 2, dotDiameter / 2);
    }
    painter.restore();
}

QRectF hoverArea(const ChartSpec &chart, const QRectF &rect, const QDateTime &date)
{
    // The line and every dot lie in one column inside the clip.
    const qreal x = pulledIn(xOf(chart, rect, date), rect.left(), rect.right());
    const qreal half = dotDiameter / 2 + 1;
    return QRectF(x - half, rect.top() - clipGrowth, 2 * half, rect.height() + 2 * clipGrowth);
}

void draw(QPainter &painter, const ChartSpec &chart, QSizeF size, const Palette &palette)
{
    const ChartPlot layout = plot(chart, size);
    drawBase(painter, chart, layout, palette);
    drawHover(painter, chart, layout.rect, palette);
}

} // namespace ChartEngine

void ChartPixmap::paint(QPainter &painter, const ChartSpec &chart, const ChartPlot &layout, QSizeF size,
                        const Palette &palette)
{
    // A copy shows the same picture only where the painter maps whole pixels onto
    // whole device pixels; anything else (a rotation, a fractional offset) is drawn directly.
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 0.001; };
    if (device.type() > QTransform::TxScale || !(scale > 0) || std::abs(scale - device.m22()) > 0.001
        || !whole(device.dx()) || !whole(device.dy())) {
        ChartEngine::drawBase(painter, chart, layout, palette);
        return;
    }
    if (m_pixmap.isNull() || m_size != size || m_pixmap.devicePixelRatio() != scale || !(m_palette == palette)) {
        m_pixmap = QPixmap(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))));
        m_pixmap.setDevicePixelRatio(scale);
        m_pixmap.fill(Qt::transparent);
        QPainter offscreen(&m_pixmap);
        ChartEngine::drawBase(offscreen, chart, layout, palette);
        m_size = size;
        m_palette = palette;
    }
    painter.drawPixmap(QPointF(0, 0), m_pixmap);
}

void MirroredBarsSpec::draw(QPainter &painter, QSizeF size, const Palette &palette) const
{
    const qreal mid = size.height() / 2;
    const double scale = mid / std::max(peak, 1.0);
    const double span = std::max(seconds(domain), 1.0);
    const auto bars = [&](const QList<Sample> &samples, bool upward) {
        QPainterPath path;
        for (const Sample &sample : samples) {
            if (!std::isfinite(sample.value) || !sample.date.isValid())
                continue;
            // Taller than the canvas is never seen; keep the rectangle small.
            const double h = std::min(std::max(sample.value * scale, 0.0), size.height());
            const double x = size.width() * (double(domain.start.msecsTo(sample.date)) / 1000.0) / span;
            if (h > 0 && -barWidth <= x && x <= size.width() + barWidth)
                path.addRect(QRectF(x - barWidth / 2, upward ? mid - h : mid, barWidth, h));
        }
        return path;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bars(read, true), palette.accent);
    painter.fillPath(bars(write, false), QColor(142, 142, 147));
    painter.setPen(QPen(palette.secondary, hairline));
    painter.drawLine(QPointF(0, mid), QPointF(size.width(), mid));
    painter.restore();
}

CanvasChart::CanvasChart(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void CanvasChart::setChart(ChartSpec chart)
{
    m_chart = std::move(chart);
    update();
}

void CanvasChart::setOnHover(HoverHandler handler)
{
    m_onHover = std::move(handler);
}

void CanvasChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ChartEngine::draw(painter, m_chart, size(), ThemeState::shared().palette());
}

void CanvasChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_onHover)
        return;
    const ChartPlot layout = ChartEngine::plot(m_chart, size());
    m_onHover(ChartEngine::dateAt(m_chart, layout.rect, event->position().x()));
}

void CanvasChart::leaveEvent(QEvent *)
{
    if (m_onHover)
        m_onHover(std::nullopt);
}

} // namespace Orlicat
