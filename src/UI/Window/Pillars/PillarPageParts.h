#pragma once

#include "Readings/ChartSeries.h"
#include "Alerts/Pillar.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class Clock;
class HistoryStore;
class ReadingsFeed;
class TrendChart;
class UserDefaults;
struct PageContext;
struct Palette;

// What a machine pillar's page reads besides its own monitor, whose stored
// series it charts: the beat's figures come from `readings`.
struct PillarPageSources
{
    AlertEngine *alerts = nullptr;
    HistoryStore *history = nullptr;
    const Clock *clock = nullptr;
    UserDefaults *defaults = nullptr;
    ProcessActions::Environment actions; // the hero's advice button
    ProcessMonitor *processes = nullptr; // may be null
    const ReadingsFeed *readings = nullptr;

    // None without an engine, a history store, a clock, settings or readings.
    static std::optional<PillarPageSources> of(AlertEngine *alerts, HistoryStore *history, const Clock *clock,
                                               UserDefaults *defaults, ProcessMonitor *processes,
                                               const ReadingsFeed *readings);
};

namespace PillarPageParts {

// A window chart that holds while stored series load, with the empty-chart
// stand-in while it has nothing to draw.
TrendChart *trendChart(const Clock &clock, HistoryStore &history);
TrendChart *trendChart(const PillarPageSources &sources);

// The blocks one under another, a divider between each two.
void stack(QVBoxLayout *column, const QList<QWidget *> &blocks);

// A pillar page in its frame, for the window's table of pages; a process
// picked on the page opens that process's page.
QWidget *framed(UserDefaults *defaults, const PageContext &context, const PillarPage::Builder &build);

// A page over the kept `series` and the sources, framed as above; none
// without sources or while `series` keeps no `measure` (the window shows its placeholder).
template <typename Page>
QWidget *framedPage(const ChartSeries *series, ChartSeries::Measure measure,
                    const std::optional<PillarPageSources> &sources, const PageContext &context)
{
    if (!series || !series->has(measure) || !sources)
        return nullptr;
    return framed(sources->defaults, context,
                  [series, sources](PillarPage &frame) { return new Page(*series, *sources, frame); });
}

} // namespace PillarPageParts

} // namespace Orlicat
