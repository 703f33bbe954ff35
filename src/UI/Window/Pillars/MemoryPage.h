#pragma once

#include "UI/Window/Pillars/MemoryPageModel.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QWidget>

namespace Orlicat {

class MemoryCompositionBar;
class PageHero;
class StatRow;
class TrendChart;
class ViewRefresh;

// The memory page: memory in use against the installed total, what it is
// made of, pressure, swap and free memory, and charts of memory in use,
// pressure and swap over the window's range against their limits.
class MemoryPage final : public QWidget
{
    Q_OBJECT

public:
    MemoryPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
               QWidget *parent = nullptr);

    // The page for the window's table of pages; none without a memory monitor.
    static QWidget *make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                         const PageContext &context);

    const MemoryPageModel &model() const { return m_model; }
    PageHero *hero() const { return m_hero; }
    MemoryCompositionBar *composition() const { return m_composition; }
    StatRow *stats() const { return m_stats; }
    TrendChart *usedChart() const { return m_used; }
    TrendChart *pressureChart() const { return m_pressure; }
    TrendChart *swapChart() const { return m_swap; }
    ViewRefresh &refresher() { return *m_refresh; }

private:
    void refresh();

    const ChartSeries &m_series;
    PillarPageSources m_sources;
    PillarPage &m_frame;
    MemoryPageModel m_model;
    PageHero *m_hero;
    MemoryCompositionBar *m_composition;
    StatRow *m_stats;
    TrendChart *m_used;
    TrendChart *m_pressure;
    TrendChart *m_swap;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
