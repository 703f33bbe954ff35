#pragma once

#include "Core/TimeSeries.h"
#include "UI/Charts/HeldChart.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QTimeZone>

namespace Orlicat {

// Bytes received and sent per day, as bars per day: download in the accent
// colour with upload stacked on top of it in gray (bars that share a day
// stack, as bar charts do by default).
struct DailyDataPlot
{
    QList<Sample> download; // one sample per day, dated within it
    QList<Sample> upload;

    bool operator==(const DailyDataPlot &) const = default;

    // One day of the chart; several samples of one day add up.
    struct Day
    {
        QDate date;
        double download = 0;
        double upload = 0;

        bool operator==(const Day &) const = default;
    };

    // Whether any sample is above 0 (days that all show 0 count as no data).
    bool hasData() const;
    // Every day from the first to the last sample's, in `zone`.
    QList<Day> days(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // The byte axis: 0 and about three even steps up to the first one at or
    // above `peak` (the largest day's total).
    static QList<double> byteTicks(double peak);
    // As Format::bytes (negative reads 0).
    static QString byteLabel(double value);
    // "Mon 14": the abbreviated weekday and the day of the month.
    static QString dayLabel(const QDate &date);
    static QString downloadText();
    static QString uploadText();

    static constexpr int legendHeight = 12;
    static constexpr int spacing = 4;
};

// The network page's chart of data used per day, with its legend.
class DailyDataChart final : public HeldPlotView<DailyDataPlot>
{
public:
    explicit DailyDataChart(QWidget *parent = nullptr);

    void setData(const QList<Sample> &download, const QList<Sample> &upload);

    // Shown instead of the chart while there is nothing to draw; the chart owns it.
    void setPlaceholder(QWidget *placeholder);
    QWidget *placeholder() const { return m_placeholder; }

protected:
    DailyDataPlot currentPlot() const override { return m_plot; }
    bool hasData() const override { return m_plot.hasData(); }
    void paintPlot(QPainter &painter, const DailyDataPlot &plot, QSizeF size, const Palette &palette) const override;
    void shownChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DailyDataPlot m_plot;
    QPointer<QWidget> m_placeholder;
};

} // namespace Orlicat
