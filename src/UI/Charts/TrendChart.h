#pragma once

#include "Core/TimeSeries.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/HeldChart.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace Orlicat {

class Clock;

// One named series of a trend chart; the name is its identity in the chart.
struct TrendSeries
{
    QString name;
    QList<Sample> samples; // oldest first
    QColor color;

    bool operator==(const TrendSeries &) const = default;
};

// The text of a value on the axis, in the read-out and for screen readers.
using TrendFormat = std::function<QString(double)>;

// The time-axis label and the hover read-out of a date, per chart range.
QString axisFormat(TimeRange range, const QDateTime &date);
QString readoutFormat(TimeRange range, const QDateTime &date);

// The value of the sample nearest in time to `date`; the earlier one on a tie.
std::optional<double> nearest(const QList<Sample> &samples, const QDateTime &date);

// One entry of the caption row: legend swatch and name, and the hovered value.
struct TrendCaptionItem
{
    QString name;
    QColor color;
    bool showsSwatch = false; // with the name
    std::optional<QString> value;

    bool operator==(const TrendCaptionItem &) const = default;
};

// The row above the chart: the hovered date and the items.
struct TrendCaption
{
    std::optional<QString> date;
    QList<TrendCaptionItem> items;

    bool operator==(const TrendCaption &) const = default;
};

// What a window trend chart draws: its series over the range's domain, the
// scale, an optional limit and the value format.
struct TrendChartPlot
{
    QList<TrendSeries> series;
    TimeRange range = TimeRange::oneMinute;
    DateInterval domain;
    double yMin = 0;
    std::optional<double> yMax;
    std::optional<double> threshold;
    bool stacked = false;
    bool binaryAxis = false;
    TrendFormat format; // empty: whole numbers

    // The format takes no part: a chart whose only change is its format is not redrawn.
    bool operator==(const TrendChartPlot &other) const;

    // Whether any series has a sample.
    bool hasData() const;
    QString text(double value) const;
    QList<ChartLayer> layers() const;
    // The top of the value axis.
    double top() const;
    double top(const QList<ChartLayer> &layers) const;
    ChartSpec chart(const std::optional<QDateTime> &hoverDate) const;
    TrendCaption caption(const std::optional<QDateTime> &hoverDate) const;
    // The spoken summary: the names, and the latest value of each series.
    QString accessibleName() const;
    QString accessibleValue() const;
};

// The window's time chart of one or more series, with the caption row as
// legend and hover read-out; the hovered date lives here.
class TrendChart final : public HeldPlotView<TrendChartPlot>
{
public:
    static constexpr int captionHeight = 12;
    static constexpr int spacing = 4;

    explicit TrendChart(const Clock &clock, QWidget *parent = nullptr);

    void setSeries(const QList<TrendSeries> &series, TimeRange range, double yMin = 0,
                   std::optional<double> yMax = std::nullopt, std::optional<double> threshold = std::nullopt,
                   bool stacked = false, bool binaryAxis = false, TrendFormat format = {});

    // Shown instead of the chart while there is nothing to draw; the chart owns it.
    void setPlaceholder(QWidget *placeholder);
    QWidget *placeholder() const { return m_placeholder; }

    const std::optional<QDateTime> &hoverDate() const { return m_hoverDate; }
    void setHoverDate(const std::optional<QDateTime> &date);

protected:
    TrendChartPlot currentPlot() const override;
    bool hasData() const override { return m_plot.hasData(); }
    void paintPlot(QPainter &painter, const TrendChartPlot &plot, QSizeF size, const Palette &palette) const override;
    void shownChanged() override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF chartSize() const;
    // The shown plot's chart and its layout at the current size: built once per change.
    const ChartSpec &spec() const;
    const ChartPlot &layout() const;
    // The hover read-out of `date` and the caption row, in widget coordinates.
    QRect hoverRegion(const std::optional<QDateTime> &date) const;

    const Clock &m_clock;
    TrendChartPlot m_plot;
    std::optional<QDateTime> m_hoverDate;
    QPointer<QWidget> m_placeholder;
    mutable std::optional<ChartSpec> m_spec;
    mutable std::optional<ChartPlot> m_layout;
    mutable QSizeF m_layoutSize;
    mutable ChartPixmap m_pixmap;
};

} // namespace Orlicat
