/*
 * Adds up byte samples per calendar day and paints the sums as stacked bars, with a legend above,
 * day labels below and byte labels on the right. setData stores the samples and schedules a
 * refresh; the base class then picks the plot to show and calls shownChanged, which switches the
 * placeholder, before paintPlot runs. Painting works from the plot handed in, which may be an
 * older one held during a load, not from m_plot.
 */
#include "UI/Charts/DailyDataChart.h"

#include "Core/Format.h"
#include "UI/Charts/CanvasChart.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Orlicat {

namespace {

const QColor systemGray(142, 142, 147);

// Heights of the day labels under the bars and of the gap to them.
constexpr qreal dayBand = 14;

// Turns NaN, infinities and negative values into 0, so that day sums and tick steps start from
// usable numbers.
double positive(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

} // namespace

bool DailyDataPlot::hasData() const
{
    const auto above = [](const Sample &sample) { return sample.value > 0; };
    return std::any_of(download.cbegin(), download.cend(), above) || std::any_of(upload.cbegin(), upload.cend(), above);
}

// The date is taken after conversion to `zone`, which decides the day: 23:30 UTC on the 14th
// counts for the 15th at UTC+2. The map keeps the dates sorted, so its ends are the first and last
// day; samples with an invalid date are skipped.
QList<DailyDataPlot::Day> DailyDataPlot::days(const QTimeZone &zone) const
{
    std::map<QDate, Day> byDate;
    for (const Sample &sample : download) {
        if (sample.date.isValid())
            byDate[sample.date.toTimeZone(zone).date()].download += positive(sample.value);
    }
    for (const Sample &sample : upload) {
        if (sample.date.isValid())
            byDate[sample.date.toTimeZone(zone).date()].upload += positive(sample.value);
    }
    QList<Day> result;
    if (byDate.empty())
        return result;
    // Both ends are included, so the cap leaves at most 366 entries; with samples 400 days apart,
    // the oldest days drop out.
    const QDate last = byDate.rbegin()->first;
    // Days without samples keep their place on the axis; a year at most.
    for (QDate date = std::max(byDate.begin()->first, last.addDays(-365)); date <= last; date = date.addDays(1)) {
        // The map's values hold sums but no date, so the date is filled in here for found and
        // empty days alike.
        const auto found = byDate.find(date);
        Day day = found != byDate.end() ? found->second : Day{};
        day.date = date;
        result.append(day);
    }
    return result;
}

// Picks the smallest listed step of which three cover the peak. For 12 megabytes, 3 × 2 is too
// little and 3 × 5 is enough, giving ticks at 0, 5, 10 and 15. A peak of 0 still yields two ticks,
// so paintPlot can divide by the last one.
QList<double> DailyDataPlot::byteTicks(double peak)
{
    // Steps that read as round figures in megabytes and gigabytes.
    static constexpr std::array<double, 9> megabyteSteps{1, 2, 5, 10, 20, 50, 100, 200, 250};
    peak = positive(peak);
    double step = 0;
    for (const double steps : megabyteSteps) {
        if (peak <= 3 * steps * Format::megabyte) {
            step = steps * Format::megabyte;
            break;
        }
    }
    if (step == 0 && peak <= 3 * 0.5 * Format::gigabyte)
        step = 0.5 * Format::gigabyte;
    // A step of 0 means none was found yet; the inner test keeps the first match while the
    // remaining mantissas run through. A peak of 7 gigabytes gets step 5 and ticks 0, 5 and 10.
    for (double decade = 1; step == 0; decade *= 10) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            // `peak` is finite, so some decade (at worst an infinite one) covers it.
            if (step == 0 && peak <= 3 * mantissa * decade * Format::gigabyte)
                step = mantissa * decade * Format::gigabyte;
        }
    }
    const int count = std::max(1, int(std::ceil(peak / step)));
    QList<double> ticks;
    for (int i = 0; i <= count; ++i)
        ticks.append(i * step);
    return ticks;
}

QString DailyDataPlot::byteLabel(double value)
{
    const double bytes = std::floor(positive(value));
    return Format::bytes(bytes);
}

// The date is already a local day. Building and formatting it in the same zone keeps it from
// shifting to a neighbouring day.
QString DailyDataPlot::dayLabel(const QDate &date)
{
    return Format::dateWithSkeleton(QDateTime(date, QTime(12, 0), QTimeZone::utc()), QStringLiteral("EEEd"),
                                    QTimeZone::utc());
}

QString DailyDataPlot::downloadText()
{
    return QCoreApplication::translate("DailyDataChart", "Download");
}

QString DailyDataPlot::uploadText()
{
    return QCoreApplication::translate("DailyDataChart", "Upload");
}

DailyDataChart::DailyDataChart(QWidget *parent)
    : HeldPlotView(parent)
{
    //: The chart of data downloaded and uploaded per day
    setAccessibleName(QCoreApplication::translate("DailyDataChart", "Data per day"));
}

void DailyDataChart::setData(const QList<Sample> &download, const QList<Sample> &upload)
{
    m_plot = {download, upload};
    schedule();
}

// Deletes the previous placeholder first, so the new one must be a different widget. Reparenting
// hides a widget, hence the explicit setVisible; before the first refresh there is no shown plot
// and the placeholder is visible.
void DailyDataChart::setPlaceholder(QWidget *placeholder)
{
    delete m_placeholder;
    m_placeholder = placeholder;
    if (placeholder) {
        placeholder->setParent(this);
        placeholder->setGeometry(rect());
        placeholder->setVisible(!shown() || !shown()->plot.hasData());
    }
}

// Follows the shown plot rather than m_plot, so the placeholder agrees with what is painted while
// an older plot is held. The refresh sets the shown plot before this call, so it can be
// dereferenced.
void DailyDataChart::shownChanged()
{
    if (m_placeholder)
        m_placeholder->setVisible(!shown()->plot.hasData());
}

void DailyDataChart::resizeEvent(QResizeEvent *)
{
    if (m_placeholder)
        m_placeholder->setGeometry(rect());
}

void DailyDataChart::paintPlot(QPainter &painter, const DailyDataPlot &plot, QSizeF size, const Palette &palette) const
{
    if (!plot.hasData())
        return;
    painter.setRenderHint(QPainter::Antialiasing);

    // The legend row.
    const QFont legendFont = styledFont(TextStyle::caption);
    const QFontMetricsF legendMetrics(legendFont);
    painter.setFont(legendFont);
    qreal x = 0;
    for (const auto &[label, color] : {std::pair{DailyDataPlot::downloadText(), palette.accent},
                                        std::pair{DailyDataPlot::uploadText(), systemGray}}) {
        QPainterPath swatch;
        swatch.addRoundedRect(QRectF(x, (DailyDataPlot::legendHeight - 6) / 2.0, 6, 6), 1.5, 1.5);
        painter.fillPath(swatch, color);
        x += 6 + 4;
        const qreal width = legendMetrics.horizontalAdvance(label);
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(x, 0, width + 1, DailyDataPlot::legendHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        x += width + 10;
    }

    // The chart below it: bars over the days, byte labels at the trailing edge.
    const QList<DailyDataPlot::Day> days = plot.days();
    // Upload is stacked on download, so the scale has to cover a day's total.
    double peak = 0;
    for (const DailyDataPlot::Day &day : days)
        peak = std::max(peak, day.download + day.upload);
    const QList<double> ticks = DailyDataPlot::byteTicks(peak);
    const QFont &axisFont = ChartEngine::font();
    const QFontMetricsF axisMetrics(axisFont);
    // The widest byte label sets the gutter, which must be known before the bar area's width.
    qreal gutter = 0;
    for (const double tick : ticks)
        gutter = std::max(gutter, std::ceil(axisMetrics.horizontalAdvance(DailyDataPlot::byteLabel(tick))));
    gutter += 6;
    // Half a text line is left free because the top tick's label is centred on its line and would
    // otherwise reach into the legend.
    const qreal top = DailyDataPlot::legendHeight + DailyDataPlot::spacing + axisMetrics.height() / 2;
    const QRectF area(0, top, std::max(size.width() - gutter, 1.0), std::max(size.height() - top - dayBand, 1.0));
    const double upper = ticks.last();
    const auto yOf = [&](double value) { return area.bottom() - value / upper * area.height(); };

    painter.setFont(axisFont);
    for (const double tick : ticks) {
        // A pen half a pixel wide, centred a quarter pixel in, stays within one pixel row at scale
        // 1 instead of blurring over two.
        const qreal y = std::round(yOf(tick)) + 0.25;
        painter.setPen(QPen(Theme::gridLine(palette), 0.5));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(area.right() + 6, y - axisMetrics.height() / 2, gutter, axisMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, DailyDataPlot::byteLabel(tick));
    }

    const qreal slot = area.width() / std::max<qsizetype>(days.size(), 1);
    // Seven days in 350 pixels give slots of 50; 60 % would be 30, so the bars stop at 28.
    const qreal barWidth = std::clamp(slot * 0.6, 1.0, 28.0);
    // With labels up to 40 pixels wide and slots of 10, the stride below is ceil(44 / 10) = 5:
    // every fifth day gets a label.
    qreal widestDay = 0;
    for (const DailyDataPlot::Day &day : days)
        widestDay = std::max(widestDay, axisMetrics.horizontalAdvance(DailyDataPlot::dayLabel(day.date)));
    // Labels keep 4 pixels apart: with many days only every n-th is labelled.
    const int labelStride = std::max(1, int(std::ceil((widestDay + 4) / std::max(slot, 1.0))));
    for (qsizetype i = 0; i < days.size(); ++i) {
        const DailyDataPlot::Day &day = days.at(i);
        const qreal centre = area.left() + slot * (qreal(i) + 0.5);
        const QRectF downBar(centre - barWidth / 2, yOf(day.download), barWidth, area.bottom() - yOf(day.download));
        // Starts where the download bar ends; its height is the distance between the two mapped
        // values, so the bars meet without overlap.
        const QRectF upBar(centre - barWidth / 2, yOf(day.download + day.upload), barWidth,
                           yOf(day.download) - yOf(day.download + day.upload));
        painter.fillRect(downBar, palette.accent);
        painter.fillRect(upBar, systemGray);
        if (i % labelStride == 0) {
            painter.setPen(palette.secondary);
            painter.drawText(QRectF(centre - slot * labelStride / 2, area.bottom() + 2, slot * labelStride, dayBand - 2),
                             Qt::AlignHCenter | Qt::AlignVCenter, DailyDataPlot::dayLabel(day.date));
        }
    }
}

} // namespace Orlicat
