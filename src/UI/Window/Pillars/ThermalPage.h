#pragma once

#include "UI/Window/Pillars/PillarPageParts.h"
#include "UI/Window/Pillars/ThermalPageModel.h"

#include <QList>
#include <QWidget>

namespace Orlicat {

class FitLabel;
class PageHero;
class StatRow;
class TrendChart;
class ViewRefresh;

// The four steps of the thermal state as a row of bars filled up to the current one.
class ThermalScaleView final : public QWidget
{
    Q_OBJECT

public:
    explicit ThermalScaleView(QWidget *parent = nullptr);

    void setSegments(const QList<ThermalScale::Segment> &segments, const QString &current);
    const QList<ThermalScale::Segment> &segments() const { return m_segments; }
    // The label under the step at `index` (for tests).
    FitLabel *label(int index) const { return m_labels.value(index); }

private:
    QList<ThermalScale::Segment> m_segments;
    QList<QWidget *> m_bars;
    QList<FitLabel *> m_labels;
};

// The thermal pillar's page: the hottest processor temperature or the
// thermal state, the state's scale and, where the hardware monitors give
// them, the sensor figures, the temperature and fan charts and a short
// explanation. Lives inside the frame, which hands it the range.
class ThermalPage final : public QWidget
{
    Q_OBJECT

public:
    ThermalPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
                QWidget *parent = nullptr);

    // The page for the window's table of pages; none without a thermal monitor.
    static QWidget *make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                         const PageContext &context);

    // Runs a pending refresh now (tests, rendering to images).
    void refreshNow();

    // What is shown, for tests.
    const ThermalPageModel &model() const { return m_model; }
    PageHero *hero() const { return m_hero; }
    ThermalScaleView *scale() const { return m_scale; }
    QWidget *sensorBlock() const { return m_sensorBlock; }
    QWidget *noSensorsBlock() const { return m_noSensorsBlock; }
    StatRow *stats() const { return m_stats; }
    TrendChart *temperatureChart() const { return m_temperature; }
    QWidget *fanBlock() const { return m_fanBlock; }
    TrendChart *fanChart() const { return m_fan; }

private:
    void refresh();

    const ChartSeries &m_series;
    PillarPageSources m_sources;
    PillarPage &m_frame;
    ThermalPageModel m_model;

    ViewRefresh *m_refresh;
    PageHero *m_hero;
    ThermalScaleView *m_scale;
    QWidget *m_sensorBlock;
    StatRow *m_stats;
    TrendChart *m_temperature;
    QWidget *m_fanBlock;
    TrendChart *m_fan;
    QWidget *m_noSensorsBlock;
};

} // namespace Orlicat
