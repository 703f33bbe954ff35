#pragma once

#include "Core/TimeSeries.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/CanvasChart.h"
#include "UI/Charts/HeldChart.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

class Clock;

// What a popover line chart draws: one series with a faint fill over a range.
struct LineSeriesPlot
{
    QList<Sample> samples;
    DateInterval domain;
    double yMax = 1; // at most 1 counts as 1
    std::optional<double> threshold;
    QColor color;
    bool showsAxis = false;

    bool operator==(const LineSeriesPlot &) const = default;

    ChartSpec chart() const;
};

// Processor load as two stacked bands: system at the bottom, user on top.
struct CPUStackedPlot
{
    QList<Sample> user;   // percent
    QList<Sample> system; // percent, at the same moments as `user`
    DateInterval domain;
    QColor color;

    bool operator==(const CPUStackedPlot &) const = default;

    ChartSpec chart(const Palette &palette) const;
};

// Disk reads above and writes below a middle line, on one shared scale.
struct MirroredBarPlot
{
    QList<Sample> read;
    QList<Sample> write;
    DateInterval domain;
    qreal barWidth = 2;

    bool operator==(const MirroredBarPlot &) const = default;

    // The largest rate of either direction, at least 1.
    double peak() const;
    MirroredBarsSpec bars() const;

    static constexpr qreal trailingMargin = 10;
};

// The popover's line chart of one series over the chart range.
class LineSeriesChart final : public HeldPlotView<LineSeriesPlot>
{
public:
    explicit LineSeriesChart(const Clock &clock, QWidget *parent = nullptr);

    void setSeries(const QList<Sample> &samples, TimeRange range, double yMax, std::optional<double> threshold,
                   const QColor &color, bool showsAxis);

protected:
    LineSeriesPlot currentPlot() const override;
    bool hasData() const override { return !m_plot.samples.isEmpty(); }
    void paintPlot(QPainter &painter, const LineSeriesPlot &plot, QSizeF size, const Palette &palette) const override;

private:
    const Clock &m_clock;
    LineSeriesPlot m_plot;
    TimeRange m_range = TimeRange::oneMinute;
};

// The processor section's stacked user and system load.
class CPUStackedChart final : public HeldPlotView<CPUStackedPlot>
{
public:
    explicit CPUStackedChart(const Clock &clock, QWidget *parent = nullptr);

    void setLoad(const QList<Sample> &user, const QList<Sample> &system, TimeRange range, const QColor &color);

protected:
    CPUStackedPlot currentPlot() const override;
    // Only the user series decides.
    bool hasData() const override { return !m_plot.user.isEmpty(); }
    void paintPlot(QPainter &painter, const CPUStackedPlot &plot, QSizeF size, const Palette &palette) const override;

private:
    const Clock &m_clock;
    CPUStackedPlot m_plot;
    TimeRange m_range = TimeRange::oneMinute;
};

// Disk read and write operations as mirrored bars, marked R and W at the right.
class MirroredBarChart final : public HeldPlotView<MirroredBarPlot>
{
public:
    explicit MirroredBarChart(const Clock &clock, QWidget *parent = nullptr);

    void setRates(const QList<Sample> &read, const QList<Sample> &write, TimeRange range, qreal barWidth);

protected:
    MirroredBarPlot currentPlot() const override;
    bool hasData() const override { return !m_plot.read.isEmpty() || !m_plot.write.isEmpty(); }
    void paintPlot(QPainter &painter, const MirroredBarPlot &plot, QSizeF size, const Palette &palette) const override;

private:
    const Clock &m_clock;
    MirroredBarPlot m_plot;
    TimeRange m_range = TimeRange::oneMinute;
};

// The disk texts shared by the popover and the window.
namespace DiskLabel {

// "R" and "W": the marks of read and write operations.
QString readMark();
QString writeMark();
// "12 R / 3 W" as rich text: the figures in the surrounding font, the marks in
// the body size and the secondary colour.
QString iopsValue(double read, double write, const Palette &palette);
// The note on purgeable space; none below 1 GB (decimal).
std::optional<QString> purgeableNote(std::uint64_t bytes);

} // namespace DiskLabel

} // namespace Orlicat
