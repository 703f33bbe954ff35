/*
 * Lays out the memory page, from the headline and composition bar down to three charts, and
 * redraws it when something it shows may have changed. Signals from the readings, the alert slot,
 * the history loads and the frame do no drawing themselves but schedule refresh(). There the
 * reading, the alert state and the frame's limits become one MemoryPageModel, which supplies the
 * figures as well as the charts' colour, scale and limit lines.
 */
#include "UI/Window/Pillars/MemoryPage.h"

#include "Core/Format.h"
#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "History/HistoryStore.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Theme/MemoryCompositionBar.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/WindowPages.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

namespace {


} // namespace

MemoryPage::MemoryPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
                       QWidget *parent)
    : QWidget(parent)
    , m_series(series)
    , m_sources(sources)
    , m_frame(frame)
    , m_hero(new PageHero(sources.actions, *sources.defaults))
    , m_composition(new MemoryCompositionBar)
    , m_stats(new StatRow)
    , m_used(PillarPageParts::trendChart(sources))
    , m_pressure(PillarPageParts::trendChart(sources))
    , m_swap(PillarPageParts::trendChart(sources))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    // The column has no margins of its own, so the bar gets a wrapper widget to carry its inset.
    // Adding the bar to the wrapper's layout also makes the wrapper its parent.
    auto *composition = new QWidget;
    auto *inset = new QVBoxLayout(composition);
    inset->setContentsMargins(20, 12, 20, 12);
    inset->addWidget(m_composition);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PillarPageParts::stack(column, {m_hero, composition, m_stats, new ChartBlock(QCoreApplication::translate("MemoryPage", "Memory in use"), 220, m_used),
                                    new ChartBlock(QCoreApplication::translate("MemoryPage", "Pressure"), 140, m_pressure),
                                    new ChartBlock(QStringLiteral("Swap"), 140, m_swap)});
    column->addStretch(1);

    // Captures `this`, which is also the context object of the connections below, so Qt drops them
    // when the page is destroyed.
    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    connect(sources.readings, &ReadingsFeed::changed, this, schedule);
    // Without a slot for memory, changes of level or status alone trigger nothing; they show at
    // the next refresh from another source.
    if (PillarSlot *slot = sources.alerts->slot(Pillar::memory)) {
        connect(slot, &PillarSlot::statusChanged, this, schedule);
        connect(slot, &PillarSlot::levelChanged, this, schedule);
    }
    connect(&sources.history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    connect(&frame, &PillarPage::inputsChanged, this, schedule);
    // The first fill has to be asked for, as none of the signals above need fire after
    // construction.
    m_refresh->schedule();
}

QWidget *MemoryPage::make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                          const PageContext &context)
{
    return PillarPageParts::framedPage<MemoryPage>(series, ChartSeries::Measure::memoryPressure, sources, context);
}

void MemoryPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const PillarPageInputs &inputs = m_frame.inputs();
    // The limits are read from the frame at each refresh, so a changed limit moves the threshold
    // lines once inputsChanged has led here.
    const MemoryPageInputs in
        = MemoryPageInputs::of(m_sources.readings->current().memory, *m_sources.alerts, inputs.limits);
    const MemoryPageModel next = MemoryPageModel::make(in, palette);
    if (next.hero != m_model.hero)
        m_hero->setModel(next.hero);
    // Handed over without a comparison, unlike the headline above and the figures below.
    m_composition->setComposition(next.segments, 4, Format::gigabyte);
    if (next.stats != m_stats->stats())
        m_stats->setStats(next.stats);
    // Must follow the headline's comparison, which needs the previous model.
    m_model = next;

    HistoryStore &history = *m_sources.history;
    const TimeRange range = inputs.range;
    // Builds the one-line series that each chart takes, joining stored samples of `metric` with
    // the `live` ones. All three share the colour of the memory level, and the factor 1 leaves
    // values as they are. It captures locals by reference, so it must not be kept beyond this
    // call.
    const auto series = [&](const QString &name, const QString &metric, const TimeSeries &live) {
        return QList<TrendSeries>{{name, chartSamples(history, metric, live, range, 1), next.seriesColor}};
    };
    // Top and threshold are both empty while the installed total is unknown, which leaves the
    // chart without a fixed top or limit line.
    m_used->setSeries(series(QCoreApplication::translate("MemoryPage", "Memory in use"), QStringLiteral("memoryUsed"), m_series.at(ChartSeries::Measure::memoryUsed)), range, 0,
                      next.memoryTop, next.memoryThreshold, false, true, bytesFormat);
    m_pressure->setSeries(series(QCoreApplication::translate("MemoryPage", "Pressure"), QStringLiteral("memoryPressure"), m_series.at(ChartSeries::Measure::memoryPressure)), range,
                          0, 100, std::nullopt, false, false, percentFormat);
    // The axis top stays open here, while the threshold is a share of physical memory and not of
    // the swap's size.
    m_swap->setSeries(series(QStringLiteral("Swap"), QStringLiteral("memorySwap"), m_series.at(ChartSeries::Measure::memorySwap)), range, 0,
                      std::nullopt, next.swapThreshold, false, true, bytesFormat);
}

} // namespace Orlicat
