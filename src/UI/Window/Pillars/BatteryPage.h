#pragma once

#include "History/StoredSeries.h"
#include "UI/Window/Pillars/BatteryPageModel.h"
#include "UI/Window/Pillars/PillarPageParts.h"

#include <QWidget>

namespace Orlicat {

class AccessoryBatteriesBlock;
class ActiveProcessesBlock;
class BatteryHealthBlock;
class PageHero;
class StatRow;
class TrendChart;
class ViewRefresh;
class WrappingLabel;

// The battery pillar's page: charge, state, cycles and health; temperature
// and the computer's power where known; charge, power and temperature charts;
// the long-term health trend; the apps using energy and the accessories'
// batteries. Lives inside the frame, which hands it the range and the low limit.
class BatteryPage final : public QWidget
{
    Q_OBJECT

public:
    BatteryPage(const ChartSeries &series, const PillarPageSources &sources, PillarPage &frame,
                QWidget *parent = nullptr);

    // The page for the window's table of pages; none without a battery monitor.
    static QWidget *make(const ChartSeries *series, const std::optional<PillarPageSources> &sources,
                         const PageContext &context);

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

    const ChartSeries &m_series;
    PillarPageSources m_sources;
    PillarPage &m_frame;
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
