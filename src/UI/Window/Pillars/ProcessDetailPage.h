#pragma once

#include "Monitors/Processes/ProcessInspection.h"
#include "Monitors/Processes/ProcessRecords.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Window/Pillars/ProcessPageModel.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace Orlicat {

class ApplicationWindows;
class BackgroundItemIndex;
class Clock;
class FitLabel;
class HistoryStore;
class InfoGroup;
class ProcessMonitor;
class StatRow;
class SymbolView;
class ProcessChartPlaceholder;
class TrendChart;
class UserDefaults;
class ViewRefresh;
class WrappingLabel;

// What the process page reaches outside the window; tests replace parts.
struct ProcessPageServices
{
    ProcessActions::Environment actions;
    std::function<bool(qint32 pid)> canTerminate;
    // Null: windows cannot be told (no X display), so nothing is brought to the front.
    std::shared_ptr<ApplicationWindows> windows;
    // Shows a file selected in the file manager.
    std::function<void(const QString &path)> reveal;
    std::function<void()> openSystemMonitor;
    // Puts plain text on the clipboard.
    std::function<void(const QString &text)> copy;
    ProcessInspection::Dependencies inspection;

    // This machine: names from `monitor`, the system monitor from the caller.
    static ProcessPageServices system(ProcessMonitor *monitor, std::function<void()> openSystemMonitor);
};

// The page of one process: hero with icon, name, pid and running time; a
// notice once it has ended; live figures; processor, memory, network, disk
// and energy charts over the window's range (live for 1m and 5m, stored for
// longer ranges); and the facts an inspection every 2 s gathers. While shown
// it pins its process in the monitor, and on leaving unpins it only when the
// pin is still its own. Its actions go to the window's toolbar as items.
class ProcessDetailPage final : public QScrollArea
{
    Q_OBJECT

public:
    ProcessDetailPage(const ProcessRef &process, ProcessMonitor &monitor, HistoryStore &history, quint64 totalMemory,
                      UserDefaults &defaults, const Clock &clock, ProcessPageServices services,
                      QWidget *parent = nullptr);
    ~ProcessDetailPage() override;

    const ProcessRef &process() const { return m_process; }

    // The toolbar items for the window, and what a click on one does.
    const QList<PageToolbarItem> &toolbarItems() const { return m_toolbar; }
    void triggerToolbarItem(const QString &id);

    // Shown and hidden: pin, inspect, and release. Called by show and hide
    // events; each runs once per appearance.
    void appear();
    void disappear();

    // View state, for tests.
    bool isWindowedApp() const { return m_isWindowedApp; }
    bool canTerminate() const { return m_canTerminate; }
    bool quitStalled() const { return m_quitStalled; }
    bool copied() const { return m_copied; }
    ProcessInspection &inspection() const { return *m_inspection; }
    ViewRefresh &refresher() { return *m_refresh; }
    FitLabel *subtitleLabel() const { return m_subtitle; }
    WrappingLabel *notice() const { return m_notice; }
    StatRow *stats() const { return m_stats; }
    TrendChart *chart(ProcessMetric metric) const;
    QWidget *facts() const { return m_facts; }

Q_SIGNALS:
    void toolbarItemsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void refreshFacts(const std::optional<ProcessDetails> &details);
    void refreshIcon(const std::optional<ProcessUsage> &live);
    QWidget *backgroundItem(const QString &path);
    void quit();
    void forceQuit(bool stalledVariant);
    void copy();
    void setQuitStalled(bool stalled);

    ProcessRef m_process;
    ProcessMonitor &m_monitor;
    HistoryStore &m_history;
    quint64 m_totalMemory;
    UserDefaults &m_defaults;
    const Clock &m_clock;
    ProcessPageServices m_services;
    std::unique_ptr<ProcessInspection> m_inspection;

    bool m_appeared = false;
    bool m_isWindowedApp = false;
    bool m_canTerminate = false;
    bool m_quitStalled = false;
    bool m_copied = false;
    QString m_iconName;

    ViewRefresh *m_refresh;
    QTimer *m_copiedTimer;
    QLabel *m_icon;
    SymbolView *m_gear;
    FitLabel *m_name;
    FitLabel *m_subtitle;
    QWidget *m_noticeBlock;
    WrappingLabel *m_notice;
    StatRow *m_stats;
    QList<TrendChart *> m_charts; // cpu, memory, network, disk, energy
    QList<ProcessChartPlaceholder *> m_placeholders; // one per chart
    QVBoxLayout *m_factsSlot;
    QWidget *m_facts = nullptr;
    QList<QPointer<InfoGroup>> m_factGroups; // the grid's groups, one per section shown
    QList<InfoSection> m_shownSections;
    std::optional<QString> m_shownAutostartEntry;
    std::optional<QString> m_shownPath;
    QList<PageToolbarItem> m_toolbar;
};

} // namespace Orlicat
