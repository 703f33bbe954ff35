#pragma once

#include "Alerts/Pillar.h"
#include "Core/TimeSeries.h"
#include "Settings/SettingsEnums.h"
#include "UI/Charts/CanvasChart.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

namespace Orlicat {

class ChartSeries;
class Clock;
class ReadingsFeed;
class ViewRefresh;

// A tiny line-and-area chart of the last minute of one measure.
struct Sparkline
{
    QList<Sample> samples;
    double lower = 0;
    double upper = 1;
    QColor color;

    bool operator==(const Sparkline &) const = default;

    // No axes, no limit, no hover; the domain is the minute before `now`.
    ChartSpec chart(const QDateTime &now) const;

    static constexpr double windowSeconds = 60;
    static constexpr int maxPoints = 60;
    static constexpr QSize size{30, 14};
};

// What each pillar's trend line draws, from the kept histories.
namespace Sparklines {

// Paired by position up to the shorter series; ids and dates from `a`.
QList<Sample> sum(const QList<Sample> &a, const QList<Sample> &b);
// 1.2 × the largest value, never below `floor`; `floor` (at least 0) for no samples.
double ceiling(const QList<Sample> &samples, double floor);
// Secondary while normal, else the level's colour.
QColor lineColor(AlertLevel level, const Palette &palette);

// Latency of the main target while it answered twice in the last minute,
// else the traffic in both directions.
Sparkline network(const TimeSeries *latency, const TimeSeries &download, const TimeSeries &upload,
                  const QColor &color, const QDateTime &now);
Sparkline cpu(const TimeSeries &user, const TimeSeries &system, const QColor &color, const QDateTime &now);
Sparkline memory(const TimeSeries &pressure, const QColor &color, const QDateTime &now);
Sparkline disk(const TimeSeries &read, const TimeSeries &write, const QColor &color, const QDateTime &now);
Sparkline gpu(const TimeSeries &usage, const QColor &color, const QDateTime &now);

// The line of `pillar`; none for battery and thermal, or when its series are not kept.
std::optional<Sparkline> of(Pillar pillar, AlertLevel level, const ChartSeries &series, const Palette &palette,
                            const QDateTime &now);

} // namespace Sparklines

// The 30 × 14 trend line beside a pillar row of the Simple dashboard; battery
// and thermal keep the space empty. Redraws at each published beat.
class PillarSparkline final : public QWidget
{
    Q_OBJECT

public:
    // No series: no line.
    PillarSparkline(Pillar pillar, const ChartSeries *series, const ReadingsFeed *readings, const Clock &clock,
                    QWidget *parent = nullptr);

    void setLevel(AlertLevel level);
    const std::optional<Sparkline> &shown() const { return m_shown; }
    QSize sizeHint() const override { return Sparkline::size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    // The line as it draws, on a clear image.
    QImage render(const std::optional<Sparkline> &line, const QDateTime &at) const;

    Pillar m_pillar;
    const ChartSeries *m_series;
    const Clock &m_clock;
    AlertLevel m_level = AlertLevel::normal;
    std::optional<Sparkline> m_shown;
    QDateTime m_drawnAt;
    QImage m_drawn;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
