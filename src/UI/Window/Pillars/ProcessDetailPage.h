#pragma once

#include "Monitors/Processes/ProcessInspection.h"
#include "Readings/ProcessRecords.h"
#include "UI/Window/Pillars/ProcessPageActions.h"

#include <QScrollArea>

#include <memory>

namespace Orlicat {

class Clock;
class HistoryStore;
class ProcessCharts;
class ProcessEndedNotice;
class ProcessFactsBlock;
class ProcessHero;
class ProcessMonitor;
class StatRow;
class UserDefaults;
class ViewRefresh;

// The page of one process: hero with icon, name, pid and running time; a
// notice once it has ended; live figures; its charts; and the facts an
// inspection every 2 s gathers. While shown it pins its process in the
// monitor, and on leaving unpins it only when the pin is still its own. Its
// actions go to the window's toolbar as items.
class ProcessDetailPage final : public QScrollArea
{
    Q_OBJECT

public:
    ProcessDetailPage(const ProcessRef &process, ProcessMonitor &monitor, HistoryStore &history, quint64 totalMemory,
                      UserDefaults &defaults, const Clock &clock, ProcessPageServices services,
                      QWidget *parent = nullptr);
    ~ProcessDetailPage() override;

    const ProcessRef &process() const { return m_process; }

    // Shown and hidden: pin, inspect, and release. Called by show and hide
    // events; each runs once per appearance.
    void appear();
    void disappear();

    ProcessPageActions &actions() const { return *m_actions; }
    ProcessInspection &inspection() const { return *m_inspection; }
    ViewRefresh &refresher() { return *m_refresh; }
    ProcessHero &hero() const { return *m_hero; }
    ProcessEndedNotice &endedNotice() const { return *m_endedNotice; }
    StatRow *stats() const { return m_stats; }
    ProcessCharts &charts() const { return *m_charts; }
    ProcessFactsBlock &facts() const { return *m_facts; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void refreshStats(const std::optional<ProcessUsage> &live, bool ended,
                      const std::optional<ProcessDetails> &details);

    ProcessRef m_process;
    ProcessMonitor &m_monitor;
    quint64 m_totalMemory;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    std::unique_ptr<ProcessInspection> m_inspection;
    bool m_appeared = false;

    ViewRefresh *m_refresh;
    ProcessPageActions *m_actions;
    ProcessHero *m_hero;
    ProcessEndedNotice *m_endedNotice;
    StatRow *m_stats;
    ProcessCharts *m_charts;
    ProcessFactsBlock *m_facts;
};

} // namespace Orlicat
