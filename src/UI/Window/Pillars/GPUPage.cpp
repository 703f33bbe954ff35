/*
 * Lays out the graphics page as one column, with a headline, a row of figures and two charts, and
 * keeps it current. The constructor ties the readings feed, the alert slot, the history loads and
 * the page frame to one lambda that schedules refresh(). That method turns the current reading and
 * alert state into a GPUPageModel, updates headline and figures where they differ, then hands both
 * charts their samples again.
 */
#include "UI/Window/Pillars/GPUPage.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "History/HistoryStore.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

// `series` and `frame` are kept as references, so both must outlive the page. The pointers in
// `sources` are copied and dereferenced here or in refresh(), so they must be set and stay valid
// as long.
GPUPage::GPUPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame, QWidget *parent)
    : QWidget(parent)
    , m_series(series)
    , m_sources(sources)
    , m_frame(frame)
    , m_hero(new PageHero(sources.actions, *sources.defaults))
    , m_stats(new StatRow)
    , m_usage(PillarPageParts::trendChart(sources))
    , m_memoryChart(PillarPageParts::trendChart(sources))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PillarPageParts::stack(column, {m_hero, m_stats, new ChartBlock(QCoreApplication::translate("GPUPage", "Usage"), 220, m_usage),
                                    new ChartBlock(QCoreApplication::translate("GPUPage", "Memory in use"), 160, m_memoryChart)});
    // The stretch takes the spare height, so the blocks stay together at the top of a tall window.
    column->addStretch(1);

    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    connect(sources.readings, &ReadingsFeed::changed, this, schedule);
    // The engine may have no slot for this pillar; the page is then refreshed by its other three
    // triggers.
    if (PillarSlot *slot = sources.alerts->slot(Pillar::gpu)) {
        connect(slot, &PillarSlot::statusChanged, this, schedule);
        connect(slot, &PillarSlot::levelChanged, this, schedule);
    }
    connect(&sources.history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    m_refresh->schedule();
}

QWidget *GPUPage::make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                       const PageContext &context)
{
    return PillarPageParts::framedPage<GPUPage>(series, ChartSeries::Measure::gpuUsage, sources, context);
}

void GPUPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const PillarPageInputs &inputs = m_frame.inputs();
    const GPUPageModel next
        = GPUPageModel::make(GPUPageInputs::of(m_sources.readings->current().gpu, *m_sources.alerts), palette);
    // m_model still holds the previous state here. Assigning `next` before this test would make
    // both sides equal, and the headline would never be updated.
    if (next.hero != m_model.hero)
        m_hero->setModel(next.hero);
    if (next.stats != m_stats->stats())
        m_stats->setStats(next.stats);
    m_model = next;

    HistoryStore &history = *m_sources.history;
    const TimeRange range = inputs.range;
    // Stored values are percentages already; only the live fractions are scaled.
    m_usage->setSeries({{QStringLiteral("GPU"), chartSamples(history, QStringLiteral("gpu"), m_series.at(ChartSeries::Measure::gpuUsage),
                                                             range, 100),
                         next.usageColor}},
                       range, 0, 100, inputs.limits.gpu, false, false, percentFormat);
    // Bytes are drawn unscaled, hence the factor 1, and the axis has no fixed top, as the model
    // carries no total to measure them against.
    m_memoryChart->setSeries({{QCoreApplication::translate("GPUPage", "Memory in use"), chartSamples(history, QStringLiteral("gpuMemory"),
                                                                 m_series.at(ChartSeries::Measure::gpuMemory), range, 1),
                               next.memoryColor}},
                             range, 0, std::nullopt, std::nullopt, false, true, bytesFormat);
}

} // namespace Orlicat
