#pragma once

#include "History/StoredSeries.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Window/Pillars/BatteryPageModel.h"

#include <QWidget>

namespace Orlicat {

class AccessoryBatteriesBlock;
class ActiveProcessesBlock;
class BatteryHealthBlock;
class Clock;
class PageHero;
class PillarPage;
class StatRow;
class TrendChart;
class UserDefaults;
class ViewRefresh;
class WrappingLabel;
struct PageContext;

// The battery pillar's page: charge, state, cycles and health; temperature
// and the computer's power where known; charge, power and temperature charts;
// the long-term health trend; the apps using energy and the accessories'
// batteries. Lives inside the frame, which hands it the range and the low limit.
class BatteryPage final : public QWidget
{
    Q_OBJECT

public:
    // `alerts` and `processes` may be null.
    BatteryPage(PillarPage &frame, BatteryMonitor &battery, AlertEngine *alerts, HistoryStore &history,
                ProcessMonitor *processes, UserDefaults &defaults, const Clock &clock,
                ProcessActions::Environment actions, QWidget *parent = nullptr);

    // What the window's battery section reads; without the first four it
    // shows the placeholder.
    struct Sources
    {
        BatteryMonitor *battery = nullptr;
        HistoryStore *history = nullptr;
        UserDefaults *defaults = nullptr;
        const Clock *clock = nullptr;
        AlertEngine *alerts = nullptr;
        ProcessMonitor *processes = nullptr;
    };

    // The frame with this page for the window's battery section.
    static QWidget *make(const Sources &sources, const PageContext &context);

    // Runs a pending refresh now (tests, rendering to images).
    void refreshNow();

    // What is shown, for tests.
    const BatteryPageModel &model() const { return m_model; }
    PageHero *hero() const { return m_hero; }
    StatRow *stats() const { return m_stats; }
    StatRow *sensorStats() const { return m_sensorStats; }
    WrappingLabel *powerSaverNote() const { return m_note; }
    TrendChart *chargeChart() const { return m_charge; }
    TrendChart *powerChart() const { return m_power; }
    TrendChart *temperatureChart() const { return m_temperature; }
    QWidget *temperatureBlock() const { return m_temperatureBlock; }
    BatteryHealthBlock *healthBlock() const { return m_healthBlock; }
    ActiveProcessesBlock *processes() const { return m_processes; }
    AccessoryBatteriesBlock *accessoriesBlock() const { return m_accessoriesBlock; }

private:
    void refresh();

    PillarPage &m_frame;
    BatteryMonitor &m_battery;
    AlertEngine *m_alerts;
    HistoryStore &m_history;
    ProcessMonitor *m_processMonitor;
    StoredSeriesCache<QList<Sample>>::Entry m_healthDays;
    BatteryPageModel m_model;

    ViewRefresh *m_refresh;
    PageHero *m_hero;
    StatRow *m_stats;
    StatRow *m_sensorStats;
    QWidget *m_noteBox;
    WrappingLabel *m_note;
    TrendChart *m_charge;
    TrendChart *m_power;
    QWidget *m_temperatureBlock;
    TrendChart *m_temperature;
    BatteryHealthBlock *m_healthBlock;
    ActiveProcessesBlock *m_processes;
    AccessoryBatteriesBlock *m_accessoriesBlock;
};

} // namespace Orlicat
