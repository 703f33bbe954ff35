#pragma once

#include "Core/TimeSeries.h"
#include "Settings/SettingsEnums.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace Orlicat {

// One moment of a layer: the band from `low` to `high`; lines and hover dots follow `high`.
struct ChartPoint
{
    QDateTime date;
    double low = 0;
    double high = 0;

    bool operator==(const ChartPoint &) const = default;
};

// A filled band and/or a line, in one colour.
struct ChartLayer
{
    QList<ChartPoint> points; // ascending dates
    QColor color;
    double areaOpacity = 0; // 0 or less: no fill
    bool showsLine = true;

    bool operator==(const ChartLayer &) const = default;
};

// Everything one time chart draws: layers over a time axis, value ticks, up
// to four time labels, a dashed limit and the hover read-out.
struct ChartSpec
{
    using ValueLabel = std::function<QString(double)>;
    using TimeLabel = std::function<QString(const QDateTime &)>;

    QList<ChartLayer> layers; // later layers lie on top
    DateInterval domain;
    double yUpper = 1;
    double yLower = 0;
    std::optional<double> threshold;
    bool thresholdLeading = false;
    bool showsYAxis = false;
    bool showsXAxis = false;
    bool binaryTicks = false;
    ValueLabel yLabel; // empty: whole numbers
    TimeLabel xLabel;  // empty: time of day with seconds
    std::optional<QDateTime> hoverDate;
};

// The plot rectangle (y grows downward) and the value ticks.
struct ChartPlot
{
    QRectF rect;
    QList<double> ticks;

    bool operator==(const ChartPlot &) const = default;
};

// One cubic Bézier piece.
struct ChartSegment
{
    QPointF from;
    QPointF control1;
    QPointF control2;
    QPointF to;
};

// The drawing engine behind every time chart and sparkline: stateless
// functions over a `ChartSpec`, painted in one pass.
namespace ChartEngine {

// Chart texts: the UI font at 9 pixels (its digits are of equal width).
const QFont &font();
// How far outside the clip mapped points may lie before they are pulled in,
// so that a degenerate scale never builds paths millions of pixels long.
inline constexpr qreal mappingMargin = 1000;

QString defaultValueLabel(double value);
QString defaultTimeLabel(const QDateTime &date);

// "Nice" tick values between `lower` and `upper`: steps of 1, 2, 2.5, 5 × 10^n,
// or with `binary` of the binary multipliers × 1024^n; at most five.
QList<double> niceTicks(double upper, double lower, bool binary);
// Fritsch–Carlson monotone cubic pieces through screen points (no overshoot).
QList<ChartSegment> monotoneSegments(const QList<QPointF> &points);

ChartPlot plot(const ChartSpec &chart, QSizeF size);
qreal xOf(const ChartSpec &chart, const QRectF &rect, const QDateTime &date);
qreal yOf(const ChartSpec &chart, const QRectF &rect, double value);
// The date under an x position, clamped to the domain.
QDateTime dateAt(const ChartSpec &chart, const QRectF &rect, qreal x);
// The index of the point nearest `date` (the earlier one on a tie); none for no points.
std::optional<qsizetype> nearestPoint(const QList<ChartPoint> &points, const QDateTime &date);

// Everything but the hover read-out: axes, labels, limit and layers.
void drawBase(QPainter &painter, const ChartSpec &chart, const ChartPlot &layout, const Palette &palette);
// The hover line and dots of `chart.hoverDate`, when there is one.
void drawHover(QPainter &painter, const ChartSpec &chart, const QRectF &rect, const Palette &palette);
// Where the hover read-out of `date` paints: what a pointer move repaints.
QRectF hoverArea(const ChartSpec &chart, const QRectF &rect, const QDateTime &date);
void draw(QPainter &painter, const ChartSpec &chart, QSizeF size, const Palette &palette);

} // namespace ChartEngine

// What a chart paints between data changes (everything but the hover
// read-out), kept as a pixmap at the device's pixel ratio, so that a repaint
// for the pointer or an exposed window is one copy.
class ChartPixmap
{
public:
    // The next paint draws the chart afresh.
    void invalidate() { m_pixmap = QPixmap(); }
    // Paints the chart's base at the painter's origin, from the pixmap when
    // it still fits the size, scale and palette.
    void paint(QPainter &painter, const ChartSpec &chart, const ChartPlot &layout, QSizeF size, const Palette &palette);

private:
    QPixmap m_pixmap;
    QSizeF m_size;
    Palette m_palette;
};

// Read bars rising and write bars falling from a centre line.
struct MirroredBarsSpec
{
    QList<Sample> read;
    QList<Sample> write;
    DateInterval domain;
    double peak = 1; // fills half the height
    qreal barWidth = 2;

    bool operator==(const MirroredBarsSpec &) const = default;

    void draw(QPainter &painter, QSizeF size, const Palette &palette) const;
};

// A long-lived widget painting one `ChartSpec`; the pointer's date goes to
// `onHover` (none when it leaves), and the caller passes it back as `hoverDate`.
class CanvasChart final : public QWidget
{
    Q_OBJECT

public:
    using HoverHandler = std::function<void(std::optional<QDateTime>)>;

    explicit CanvasChart(QWidget *parent = nullptr);

    void setChart(ChartSpec chart);
    const ChartSpec &chart() const { return m_chart; }
    void setOnHover(HoverHandler handler);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ChartSpec m_chart;
    HoverHandler m_onHover;
};

} // namespace Orlicat
