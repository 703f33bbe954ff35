/*
 * Turns sample lists into the popover's line, stacked and mirrored-bar charts, and builds the disk
 * texts used beside them. The setters store samples and a range but leave the plot's domain empty;
 * currentPlot fills it in from the clock when the base class refreshes. The domain is part of the
 * plot comparison, so a changed time span repaints even when the samples are the same. Painting
 * then converts the shown plot to a drawing spec and hands that to the engine.
 */
#include "UI/Charts/PopoverCharts.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>

#include <algorithm>

namespace Orlicat {

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 faded by 0.6 gives 0.3.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

const QColor systemGray(142, 142, 147);

} // namespace

ChartSpec LineSeriesPlot::chart() const
{
    ChartLayer layer{{}, color, 0.08, true};
    layer.points.reserve(samples.size());
    for (const Sample &sample : samples)
        layer.points.append({sample.date, 0, sample.value});
    ChartSpec spec;
    spec.layers = {layer};
    spec.domain = domain;
    // An upper end of at least 1 keeps the scale from collapsing: 0.4 becomes 1, while 250 stays.
    spec.yUpper = yMax <= 1 ? 1 : yMax;
    spec.yLower = 0;
    spec.threshold = threshold;
    spec.thresholdLeading = true;
    spec.showsYAxis = showsAxis;
    return spec;
}

// The user band starts where the system band ends: system 12 and user 30 give bands from 0 to 12
// and from 12 to 42. Samples are paired by index, not by date, and the surplus of the longer list
// is dropped. The translucency sits in the colours, so the layers fill at full opacity.
ChartSpec CPUStackedPlot::chart(const Palette &) const
{
    ChartLayer systemLayer{{}, faded(systemGray, 0.45), 1.0, false};
    ChartLayer userLayer{{}, faded(color, 0.6), 1.0, false};
    const qsizetype count = std::min(user.size(), system.size());
    systemLayer.points.reserve(count);
    userLayer.points.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double base = system.at(i).value;
        systemLayer.points.append({system.at(i).date, 0, base});
        userLayer.points.append({user.at(i).date, base, base + user.at(i).value});
    }
    ChartSpec spec;
    spec.layers = {systemLayer, userLayer};
    spec.domain = domain;
    spec.yUpper = 100;
    spec.yLower = 0;
    spec.showsYAxis = true;
    return spec;
}

// Starting from 1 keeps the shared scale above zero for empty or idle series, and non-finite
// samples are passed over. Reads up to 40 and writes up to 10 give 40 for both directions.
double MirroredBarPlot::peak() const
{
    double largest = 1;
    for (const QList<Sample> *series : {&read, &write}) {
        for (const Sample &sample : *series) {
            if (std::isfinite(sample.value))
                largest = std::max(largest, sample.value);
        }
    }
    return largest;
}

MirroredBarsSpec MirroredBarPlot::bars() const
{
    return {read, write, domain, peak(), barWidth};
}

// Only a reference to the clock is kept, so the clock must outlive the chart; the same holds for
// the other two charts.
LineSeriesChart::LineSeriesChart(const Clock &clock, QWidget *parent)
    : HeldPlotView(parent)
    , m_clock(clock)
{
}

void LineSeriesChart::setSeries(const QList<Sample> &samples, TimeRange range, double yMax,
                                std::optional<double> threshold, const QColor &color, bool showsAxis)
{
    // Filled by position, so the order must match the fields of LineSeriesPlot; the empty braces
    // are the domain.
    m_plot = {samples, {}, yMax, threshold, color, showsAxis};
    m_range = range;
    schedule();
}

// Works on a copy, and runs at refresh rather than at paint, so a repaint for an exposed window
// keeps the time span of the last refresh.
LineSeriesPlot LineSeriesChart::currentPlot() const
{
    LineSeriesPlot plot = m_plot;
    plot.domain = domain(m_range, m_clock.now());
    return plot;
}

void LineSeriesChart::paintPlot(QPainter &painter, const LineSeriesPlot &plot, QSizeF size, const Palette &palette) const
{
    ChartEngine::draw(painter, plot.chart(), size, palette);
}

CPUStackedChart::CPUStackedChart(const Clock &clock, QWidget *parent)
    : HeldPlotView(parent)
    , m_clock(clock)
{
}

void CPUStackedChart::setLoad(const QList<Sample> &user, const QList<Sample> &system, TimeRange range, const QColor &color)
{
    m_plot = {user, system, {}, color};
    m_range = range;
    schedule();
}

// Both series and the domain travel in one plot, so a held plot keeps its own time span with its
// samples.
CPUStackedPlot CPUStackedChart::currentPlot() const
{
    CPUStackedPlot plot = m_plot;
    plot.domain = domain(m_range, m_clock.now());
    return plot;
}

void CPUStackedChart::paintPlot(QPainter &painter, const CPUStackedPlot &plot, QSizeF size, const Palette &palette) const
{
    ChartEngine::draw(painter, plot.chart(palette), size, palette);
}

MirroredBarChart::MirroredBarChart(const Clock &clock, QWidget *parent)
    : HeldPlotView(parent)
    , m_clock(clock)
{
}

void MirroredBarChart::setRates(const QList<Sample> &read, const QList<Sample> &write, TimeRange range, qreal barWidth)
{
    m_plot = {read, write, {}, barWidth};
    m_range = range;
    schedule();
}

MirroredBarPlot MirroredBarChart::currentPlot() const
{
    MirroredBarPlot plot = m_plot;
    plot.domain = domain(m_range, m_clock.now());
    return plot;
}

void MirroredBarChart::paintPlot(QPainter &painter, const MirroredBarPlot &plot, QSizeF size, const Palette &palette) const
{
    // Keeps a strip on the right free for the two marks; a widget narrower than that still gives
    // the bars a width of 1.
    const qreal barsWidth = std::max(size.width() - MirroredBarPlot::trailingMargin, 1.0);
    plot.bars().draw(painter, QSizeF(barsWidth, size.height()), palette);

    const QFont &font = ChartEngine::font();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(Theme::tertiary(palette));
    const auto trailing = [&](const QString &mark) { return size.width() - metrics.horizontalAdvance(mark); };
    // The point is the text's baseline: the ascent puts the read mark against the top edge, and
    // subtracting the descent puts the write mark against the bottom edge.
    painter.drawText(QPointF(trailing(DiskLabel::readMark()), metrics.ascent()), DiskLabel::readMark());
    painter.drawText(QPointF(trailing(DiskLabel::writeMark()), size.height() - metrics.descent()), DiskLabel::writeMark());
    painter.restore();
}

namespace DiskLabel {

// Upper-casing follows the translation, so a translated abbreviation is capitalised too.
QString readMark()
{
    //: Abbreviation of disk read operations
    return QCoreApplication::translate("DiskLabel", "r").toUpper();
}

QString writeMark()
{
    //: Abbreviation of disk write operations
    return QCoreApplication::translate("DiskLabel", "w").toUpper();
}

QString iopsValue(double read, double write, const Palette &palette)
{
    // The size and colour are filled in here, which leaves %3 for the mark. The non-breaking space
    // keeps a figure and its mark on one line.
    const QString mark = QStringLiteral("<span style=\"font-size:%1px; color:%2\">&nbsp;%3</span>")
                             .arg(metricsOf(TextStyle::body).pixels)
                             .arg(palette.secondary.name());
    //: Disk operations per second, read then write: "12 R / 3 W"
    return QCoreApplication::translate("DiskLabel", "%1%2 / %3%4")
        .arg(Format::number(read, 0), mark.arg(readMark().toHtmlEscaped()), Format::number(write, 0),
             mark.arg(writeMark().toHtmlEscaped()));
}

std::optional<QString> purgeableNote(std::uint64_t bytes)
{
    // The limit itself counts: 999,999,999 bytes give no note, 1,000,000,000 do.
    if (bytes < 1'000'000'000)
        return std::nullopt;
    return QCoreApplication::translate("DiskLabel", "+ %1 temporary space the system can free automatically.")
        .arg(Format::bytes(bytes));
}

} // namespace DiskLabel

} // namespace Orlicat
