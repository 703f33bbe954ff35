/*
 * Turns time series into a chart with a caption row above it that serves as legend and hover
 * read-out. setSeries keeps the input in m_plot and schedules an update; currentPlot adds the time
 * domain, and shownChanged drops what was derived from the previous shown plot. Painting and hover
 * handling then build the chart description and layout again on first use. The hover date stays
 * outside these caches, so a pointer move repaints only small regions.
 */
#include "UI/Charts/TrendChart.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Accessibility.h"
#include "Kit/Fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

QString axisSkeleton(TimeRange range)
{
    switch (range) {
    case TimeRange::oneMinute:
    case TimeRange::fiveMinutes: // ticks 75 s apart: minutes alone would skip one
        return QStringLiteral("jms");
    case TimeRange::oneHour:
    case TimeRange::day:
        return QStringLiteral("jm");
    case TimeRange::week:
        return QStringLiteral("EEEd");
    }
    return QStringLiteral("jm");
}

QString readoutSkeleton(TimeRange range)
{
    return range == TimeRange::week ? QStringLiteral("EEEdjm") : QStringLiteral("jms");
}

} // namespace

QString axisFormat(TimeRange range, const QDateTime &date)
{
    return Format::dateWithSkeleton(date, axisSkeleton(range));
}

QString readoutFormat(TimeRange range, const QDateTime &date)
{
    return Format::dateWithSkeleton(date, readoutSkeleton(range));
}

std::optional<double> nearest(const QList<Sample> &samples, const QDateTime &date)
{
    // Samples must run oldest first for the tie rule: with samples at 0 s and 10 s and a date at 5
    // s, both distances are 5000 ms and the strict comparison keeps the first. An empty list gives
    // no value.
    std::optional<double> value;
    qint64 best = 0;
    for (const Sample &sample : samples) {
        const qint64 distance = std::abs(sample.date.msecsTo(date));
        if (!value || distance < best) {
            value = sample.value;
            best = distance;
        }
    }
    return value;
}

// Compared by hand because two std::function objects have no equality; a new field that affects
// the drawing must be added here too.
bool TrendChartPlot::operator==(const TrendChartPlot &other) const
{
    return series == other.series && range == other.range && domain == other.domain && yMin == other.yMin
        && yMax == other.yMax && threshold == other.threshold && stacked == other.stacked
        && binaryAxis == other.binaryAxis;
}

bool TrendChartPlot::hasData() const
{
    return std::any_of(series.cbegin(), series.cend(), [](const TrendSeries &s) { return !s.samples.isEmpty(); });
}

QString TrendChartPlot::text(double value) const
{
    return format ? format(value) : Format::number(value, 0);
}

QList<ChartLayer> TrendChartPlot::layers() const
{
    const double areaOpacity = stacked ? 0.35 : series.size() == 1 ? 0.08 : 0;
    QList<ChartLayer> result;
    // Stacking pairs samples by position, not by date. With yMin 0, a first series of 3, 5 and a
    // second of 2, 4 give the second layer the bands 3 to 5 and 5 to 9. Positions beyond the
    // earlier series start from yMin.
    QList<double> tops; // stacked: the top reached so far at each position
    for (const TrendSeries &one : series) {
        ChartLayer layer{{}, one.color, areaOpacity, true};
        layer.points.reserve(one.samples.size());
        for (qsizetype j = 0; j < one.samples.size(); ++j) {
            const Sample &sample = one.samples.at(j);
            if (!stacked) {
                layer.points.append({sample.date, yMin, sample.value});
            } else if (j < tops.size()) {
                const double low = tops.at(j);
                tops[j] = low + sample.value;
                layer.points.append({sample.date, low, tops.at(j)});
            } else {
                tops.append(yMin + sample.value);
                layer.points.append({sample.date, yMin, tops.last()});
            }
        }
        result.append(layer);
    }
    return result;
}

double TrendChartPlot::top() const
{
    // A fixed maximum spares building the layers.
    return yMax ? *yMax : top(layers());
}

double TrendChartPlot::top(const QList<ChartLayer> &layers) const
{
    if (yMax)
        return *yMax;
    // Starting at 0 and skipping infinities and NaN keeps one bad sample from spoiling the scale.
    // Example: highest 40 and threshold 50 give a room of 60 and a top of 66. With all values at 0
    // and no threshold the top is 1.
    double highest = 0;
    for (const ChartLayer &layer : layers) {
        for (const ChartPoint &point : layer.points) {
            if (std::isfinite(point.high))
                highest = std::max(highest, point.high);
        }
    }
    const double room = threshold ? 1.2 * *threshold : 0;
    return std::max(1.1 * std::max(highest, room), 1.0);
}

ChartSpec TrendChartPlot::chart(const std::optional<QDateTime> &hoverDate) const
{
    ChartSpec spec;
    spec.layers = layers();
    spec.domain = domain;
    spec.yUpper = top(spec.layers);
    spec.yLower = yMin;
    spec.threshold = threshold;
    spec.thresholdLeading = false;
    spec.showsYAxis = true;
    spec.showsXAxis = true;
    spec.binaryTicks = binaryAxis;
    // The captures copy the format and the range, so the label functions stay valid after this
    // plot is gone.
    spec.yLabel = [format = format](double value) { return format ? format(value) : Format::number(value, 0); };
    spec.xLabel = [range = range](const QDateTime &date) { return axisFormat(range, date); };
    spec.hoverDate = hoverDate;
    return spec;
}

TrendCaption TrendChartPlot::caption(const std::optional<QDateTime> &hoverDate) const
{
    TrendCaption result;
    if (hoverDate)
        result.date = readoutFormat(range, *hoverDate);
    // A single series needs no legend, so without a hover date its caption is empty. While
    // hovering, a series without samples keeps its item but gets no value.
    const bool legend = series.size() >= 2;
    if (!hoverDate && !legend)
        return result;
    for (const TrendSeries &one : series) {
        TrendCaptionItem item{one.name, one.color, legend, std::nullopt};
        if (hoverDate) {
            if (const std::optional<double> value = nearest(one.samples, *hoverDate))
                item.value = text(*value);
        }
        result.items.append(item);
    }
    return result;
}

QString TrendChartPlot::accessibleName() const
{
    QStringList names;
    for (const TrendSeries &one : series)
        names.append(one.name);
    return names.join(QStringLiteral(", "));
}

QString TrendChartPlot::accessibleValue() const
{
    QStringList values;
    for (const TrendSeries &one : series) {
        // Samples run oldest first, so the last is the latest. An empty series is left out here
        // though its name stays in accessibleName.
        if (!one.samples.isEmpty())
            values.append(one.name + QLatin1Char(' ') + text(one.samples.last().value));
    }
    return values.join(QStringLiteral(", "));
}

TrendChart::TrendChart(const Clock &clock, QWidget *parent)
    : HeldPlotView(parent)
    , m_clock(clock)
{
    // Without tracking, Qt sends move events only while a button is pressed, and hovering would
    // show nothing.
    setMouseTracking(true);
    // Every chart shows the same empty state until its first sample; a page may put its own in its place.
    setPlaceholder(new EmptyChart);
}

void TrendChart::setSeries(const QList<TrendSeries> &series, TimeRange range, double yMin, std::optional<double> yMax,
                           std::optional<double> threshold, bool stacked, bool binaryAxis, TrendFormat format)
{
    // The values follow the field order of TrendChartPlot. The domain stays empty here because
    // currentPlot fills it from the clock.
    m_plot = {series, range, {}, yMin, yMax, threshold, stacked, binaryAxis, std::move(format)};
    schedule();
}

void TrendChart::setPlaceholder(QWidget *placeholder)
{
    delete m_placeholder;
    m_placeholder = placeholder;
    if (placeholder) {
        placeholder->setParent(this);
        placeholder->setGeometry(rect());
        // setParent hides a widget, so visibility is set explicitly; before a plot is shown the
        // placeholder is visible.
        placeholder->setVisible(!shown() || !shown()->plot.hasData());
    }
}

void TrendChart::setHoverDate(const std::optional<QDateTime> &date)
{
    if (date == m_hoverDate)
        return;
    // Only the caption row and the old and new read-outs change; the rest is a copy.
    const QRect before = hoverRegion(m_hoverDate);
    m_hoverDate = date;
    update(before | hoverRegion(m_hoverDate));
}

QRect TrendChart::hoverRegion(const std::optional<QDateTime> &date) const
{
    QRect region(0, 0, width(), captionHeight);
    if (date && shown() && shown()->plot.hasData()) {
        // The hover area is in chart coordinates, so it moves down by 12 + 4 = 16 pixels. Rounding
        // outwards and one more pixel on each side cover antialiased edges.
        const QRectF area = ChartEngine::hoverArea(spec(), layout().rect, *date);
        region |= area.translated(0, captionHeight + spacing).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    return region;
}

const ChartSpec &TrendChart::spec() const
{
    // Built without a hover date, so the cached description survives pointer moves. Until a plot
    // is shown, m_plot stands in.
    if (!m_spec)
        m_spec = shown() ? shown()->plot.chart(std::nullopt) : m_plot.chart(std::nullopt);
    return *m_spec;
}

const ChartPlot &TrendChart::layout() const
{
    // The size check makes a resize rebuild the layout without an explicit reset.
    if (!m_layout || m_layoutSize != chartSize()) {
        m_layoutSize = chartSize();
        m_layout = ChartEngine::plot(spec(), m_layoutSize);
    }
    return *m_layout;
}

TrendChartPlot TrendChart::currentPlot() const
{
    TrendChartPlot plot = m_plot;
    plot.domain = domain(plot.range, m_clock.now());
    return plot;
}

QSizeF TrendChart::chartSize() const
{
    // A height of 100 leaves 84 for the chart; a height of 10 would give -6 and is raised to 1.
    return QSizeF(width(), std::max(height() - captionHeight - spacing, 1));
}

void TrendChart::paintPlot(QPainter &painter, const TrendChartPlot &plot, QSizeF, const Palette &palette) const
{
    if (!plot.hasData())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const TrendCaption caption = plot.caption(m_hoverDate);
    const QFont font = styledFont(TextStyle::caption);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    qreal x = 0;
    const auto drawText = [&](const QString &text, const QColor &color) {
        painter.setPen(color);
        const qreal width = metrics.horizontalAdvance(text);
        painter.drawText(QRectF(x, 0, width + 1, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += width;
    };
    if (caption.date) {
        drawText(*caption.date, palette.secondary);
        x += 10;
    }
    for (const TrendCaptionItem &item : caption.items) {
        // Only an item that drew something adds the gap of 10, so empty items leave no hole in the
        // row.
        bool any = false;
        if (item.showsSwatch) {
            QPainterPath swatch;
            swatch.addRoundedRect(QRectF(x, (captionHeight - 6) / 2.0, 6, 6), 1.5, 1.5);
            painter.fillPath(swatch, item.color);
            x += 6 + 4;
            drawText(item.name, palette.secondary);
            any = true;
        }
        if (item.value) {
            if (any)
                x += 4;
            drawText(*item.value, palette.primary);
            any = true;
        }
        if (any)
            x += 10;
    }
    painter.translate(0, captionHeight + spacing);
    // The shown plot is the one the chart description was built from (a change rebuilds both).
    m_pixmap.paint(painter, spec(), layout(), chartSize(), palette);
    // The hover date is set only after the pixmap is painted and cleared right after drawHover, so
    // neither cache keeps it. The spec() call above has filled m_spec, which makes the dereference
    // valid.
    m_spec->hoverDate = m_hoverDate;
    ChartEngine::drawHover(painter, *m_spec, layout().rect, palette);
    m_spec->hoverDate.reset();
}

void TrendChart::shownChanged()
{
    // All three caches derive from the shown plot and must be dropped together.
    m_spec.reset();
    m_layout.reset();
    m_pixmap.invalidate();
    const TrendChartPlot &plot = shown()->plot;
    if (m_placeholder)
        m_placeholder->setVisible(!plot.hasData());
    setAccessibleName(plot.accessibleName());
    Accessibility::setValue(this, plot.accessibleValue());
}

void TrendChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!shown() || !shown()->plot.hasData())
        return;
    // The chart is shifted only downwards, so the widget's x needs no conversion.
    setHoverDate(ChartEngine::dateAt(spec(), layout().rect, event->position().x()));
}

void TrendChart::leaveEvent(QEvent *)
{
    setHoverDate(std::nullopt);
}

void TrendChart::resizeEvent(QResizeEvent *)
{
    // Only the placeholder needs moving, as layout() notices the new size itself.
    if (m_placeholder)
        m_placeholder->setGeometry(rect());
}

} // namespace Orlicat
