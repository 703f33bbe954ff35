/*
 * Checks what a pillar page reads and builds the parts such pages share: charts, stacked blocks
 * and the frame around a page. PillarPageSources::of() tests the pointers once, so trendChart()
 * can dereference the clock and history it is given. framed() wraps a page builder and routes
 * picked processes to the window's navigation.
 */
#include "UI/Window/Pillars/PillarPageParts.h"

#include "History/HistoryStore.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Divider.h"
#include "Kit/Palette.h"
#include "UI/Window/WindowPages.h"

#include <QVBoxLayout>

namespace Orlicat {

std::optional<PillarPageSources> PillarPageSources::of(AlertEngine *alerts, HistoryStore *history, const Clock *clock,
                                                       UserDefaults *defaults, ProcessMonitor *processes,
                                                       const ReadingsFeed *readings)
{
    // A null `processes` passes, here and into the actions' environment.
    if (!alerts || !history || !clock || !defaults || !readings)
        return std::nullopt;
    return PillarPageSources{alerts,    history, clock, defaults, ProcessActions::Environment::system(processes),
                             processes, readings};
}

namespace PillarPageParts {

TrendChart *trendChart(const Clock &clock, HistoryStore &history)
{
    auto *chart = new TrendChart(clock);
    chart->setPlaceholder(new EmptyChart);
    chart->setChartLoads(&history.reads().loads());
    return chart;
}

TrendChart *trendChart(const PillarPageSources &sources)
{
    return trendChart(*sources.clock, *sources.history);
}

void stack(QVBoxLayout *column, const QList<QWidget *> &blocks)
{
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Dividers go before every block but the first: three blocks get two, an empty list none.
        if (i > 0)
            column->addWidget(new Divider);
        column->addWidget(blocks.at(i));
    }
}

QWidget *framed(UserDefaults *defaults, const PageContext &context, const PillarPage::Builder &build)
{
    if (!context.section.pillar || !defaults)
        return nullptr;
    auto *frame = new PillarPage(*context.section.pillar, *defaults, build);
    // The handler runs after framed() has returned, so it keeps its own copy of the context.
    QObject::connect(frame, &PillarPage::processSelected, frame,
                     [context](const ProcessUsage &process) { context.navigate(WindowSection::ofProcess(process)); });
    return frame;
}

} // namespace PillarPageParts

} // namespace Orlicat
