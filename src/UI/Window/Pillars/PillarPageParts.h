#pragma once

#include "Alerts/Pillar.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QColor>
#include <QList>

#include <functional>

class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class Clock;
class HistoryStore;
class TrendChart;
class UserDefaults;
struct PageContext;
struct Palette;

// What a machine pillar's page reads besides its own monitor.
struct PillarPageSources
{
    AlertEngine *alerts = nullptr;
    HistoryStore *history = nullptr;
    const Clock *clock = nullptr;
    UserDefaults *defaults = nullptr;
    ProcessActions::Environment actions; // the hero's advice button

    // None without an engine, a history store, a clock or settings.
    static std::optional<PillarPageSources> of(AlertEngine *alerts, HistoryStore *history, const Clock *clock,
                                               UserDefaults *defaults, ProcessMonitor *processes);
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

} // namespace PillarPageParts

} // namespace Orlicat
