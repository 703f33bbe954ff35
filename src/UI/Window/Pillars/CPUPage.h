#pragma once

#include "UI/Window/Pillars/CPUPageModel.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QWidget>

namespace Orlicat {

class CoreBars;
class PageHero;
class StatRow;
class TrendChart;
class ViewRefresh;

// The processor page: how busy the processor is now, user and system shares
// and the number of cores, the usage over the window's range against the
// processor limit, and each core's load as a column.
class CPUPage final : public QWidget
{
    Q_OBJECT

public:
    CPUPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame, QWidget *parent = nullptr);

    // The page for the window's table of pages; none while the processor's history is not kept.
    static QWidget *make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                         const PageContext &context);

    const CPUPageModel &model() const { return m_model; }
    PageHero *hero() const { return m_hero; }
    StatRow *stats() const { return m_stats; }
    TrendChart *usageChart() const { return m_usage; }
    CoreBars *cores() const { return m_cores; }
    ViewRefresh &refresher() { return *m_refresh; }

private:
    void refresh();

    const ChartSeries &m_series;
    PillarPageSources m_sources;
    PillarPage &m_frame;
    CPUPageModel m_model;
    PageHero *m_hero;
    StatRow *m_stats;
    TrendChart *m_usage;
    CoreBars *m_cores;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
