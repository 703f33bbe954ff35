#pragma once

#include "UI/Window/Pillars/GPUPageModel.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QWidget>

namespace Orlicat {

class PageHero;
class StatRow;
class TrendChart;
class ViewRefresh;

// The graphics page: the graphics processor's utilisation now, its model and
// memory, and charts of utilisation against the graphics limit and of
// graphics memory in use over the window's range.
class GPUPage final : public QWidget
{
    Q_OBJECT

public:
    GPUPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame, QWidget *parent = nullptr);

    // The page for the window's table of pages; none without a graphics monitor.
    static QWidget *make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                         const PageContext &context);

    const GPUPageModel &model() const { return m_model; }
    PageHero *hero() const { return m_hero; }
    StatRow *stats() const { return m_stats; }
    TrendChart *usageChart() const { return m_usage; }
    TrendChart *memoryChart() const { return m_memoryChart; }
    ViewRefresh &refresher() { return *m_refresh; }

private:
    void refresh();

    const ChartSeries &m_series;
    PillarPageSources m_sources;
    PillarPage &m_frame;
    GPUPageModel m_model;
    PageHero *m_hero;
    StatRow *m_stats;
    TrendChart *m_usage;
    TrendChart *m_memoryChart;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
