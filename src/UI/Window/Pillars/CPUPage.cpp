/*
 * Keeps the processor page's widgets in step with the beat's readings, the alert engine and the
 * chart history. The signals it listens to carry no data into the page: they only schedule the one
 * ViewRefresh, which calls refresh(). That method reads the current state afresh, builds inputs
 * and then a model from it, and hands the result to the hero, the figures, the core bars and the
 * chart. The last model is kept, so that an unchanged hero is left alone.
 */
#include "UI/Window/Pillars/CPUPage.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "History/HistoryStore.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/CoreBars.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

CPUPage::CPUPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame, QWidget *parent)
    : QWidget(parent)
    , m_series(series)
    , m_sources(sources)
    , m_frame(frame)
    , m_hero(new PageHero(sources.actions, *sources.defaults))
    , m_stats(new StatRow)
    , m_usage(PillarPageParts::trendChart(sources))
    , m_cores(new CoreBars)
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PillarPageParts::stack(column, {m_hero, m_stats, new ChartBlock(QCoreApplication::translate("CPUPage", "Usage"), 260, m_usage),
                                    new ChartBlock(QCoreApplication::translate("CPUPage", "Per-core usage"), 110, m_cores)});
    column->addStretch(1);

    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    connect(sources.readings, &ReadingsFeed::changed, this, schedule);
    // The slot can be null, and the page then follows the other signals alone.
    if (PillarSlot *slot = sources.alerts->slot(Pillar::cpu)) {
        connect(slot, &PillarSlot::statusChanged, this, schedule);
        connect(slot, &PillarSlot::levelChanged, this, schedule);
    }
    connect(&sources.history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    // Fills the page for the first time, without waiting for the next beat.
    m_refresh->schedule();
}

QWidget *CPUPage::make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                       const PageContext &context)
{
    return PillarPageParts::framedPage<CPUPage>(series, ChartSeries::Measure::cpuUser, sources, context);
}

void CPUPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const PillarPageInputs &inputs = m_frame.inputs();
    const CPUPageInputs in
        = CPUPageInputs::of(m_sources.readings->current().cpu, *m_sources.alerts, inputs.limits.cpu);
    const CPUPageModel next = CPUPageModel::make(in, palette);
    if (next.hero != m_model.hero)
        m_hero->setModel(next.hero);
    if (next.stats != m_stats->stats())
        m_stats->setStats(next.stats);
    // Needs no comparison here, since CoreBars::setBars() returns early on equal bars.
    m_cores->setBars(next.cores);
    m_model = next;
    // cpuSeries() calls the reader before it returns, so the lambda may hold the local inputs by
    // reference. The 100 scales fractions to the chart's axis: 0.42 is drawn at 42 on the range
    // from 0 to 100, where the limit is also given in percent.
    m_usage->setSeries(cpuSeries(
                           m_series.at(ChartSeries::Measure::cpuUser), m_series.at(ChartSeries::Measure::cpuSystem),
                           [&](const QString &key, const TimeSeries &memory, int maxPoints) {
                               return chartSamples(*m_sources.history, key, memory, inputs.range, 100, maxPoints);
                           },
                           next.usageColor), inputs.range, 0, 100,
                       inputs.limits.cpu, true, false, percentFormat);
}

} // namespace Orlicat
