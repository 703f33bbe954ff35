#pragma once

#include "Settings/AlertProfile.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/SimpleDashboard.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace Orlicat {

class BatteryMonitor;
class DiskMonitor;
class GPUMonitor;
class HistoryStore;
class MemoryMonitor;
class MenuPicker;
class PillarSectionView;
class ProcessMonitor;
class ScrollIfTall;
class ThermalMonitor;

// The monitors the Advanced dashboard reads beyond the popover's sources; any may be null.
struct AdvancedMonitors
{
    MemoryMonitor *memory = nullptr;
    DiskMonitor *disk = nullptr;
    GPUMonitor *gpu = nullptr;
    BatteryMonitor *battery = nullptr;
    ThermalMonitor *thermal = nullptr;
    ProcessMonitor *processes = nullptr;
    HistoryStore *history = nullptr;
};

// Which blocks the Advanced dashboard shows, and where.
namespace AdvancedLayout {

// The pillar a section stands for; none for processes and events.
std::optional<Pillar> pillarOf(DashboardSection section);

// The sections in the stored order: battery only with a battery, graphics only
// while available; a hidden pillar block comes back in its place while its
// pillar is above normal; hidden processes and events stay away.
QList<DashboardSection> visibleSections(const QString &order, const QString &hidden, bool hasBattery,
                                        bool gpuAvailable, const std::function<AlertLevel(Pillar)> &level);

// The height the dashboard keeps beside its scrolling blocks: 94, plus 34 with
// an alert headline, plus 31 with the silence banner.
qreal reservedHeight(AlertLevel worst, bool silenced);

} // namespace AdvancedLayout

// The Advanced mode of the popover: under the header (time range, window,
// "More"), one block per pillar plus processes and recent events, in the
// user's order and selection, scrolling when taller than the screen allows,
// and a footer with the sample's age, the system monitor and Quit. The blocks
// are kept across refreshes; only a section that appears or goes changes the
// list.
class AdvancedDashboard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 340;

    // The "More" menu of the Advanced dashboard.
    static QList<MoreMenuEntry> menuEntries(bool isConnected, bool speedTestRunning, bool canCheckForUpdates,
                                            const QList<AlertProfile> &profiles, const QUuid &activeProfile);

    AdvancedDashboard(PopoverSources sources, PopoverActions actions, AdvancedMonitors monitors,
                      QWidget *parent = nullptr);
    ~AdvancedDashboard() override;

    // Replaces what a pillar block reads (the gallery shows fixed states).
    void setSectionReader(DashboardSection section, std::function<SectionModel(SectionSeries &)> read);
    // Replaces the battery and graphics presence and the pillar levels the layout reads.
    void setLayoutReader(std::function<bool(DashboardSection)> present, std::function<AlertLevel(Pillar)> level);
    void refreshNow();

    QList<DashboardSection> shownSections() const { return m_shown; }
    QWidget *section(DashboardSection section) const { return m_sections.value(section); }
    PopoverHeader *header() const { return m_header; }
    MenuPicker *rangePicker() const { return m_range; }
    ScrollIfTall *scroller() const { return m_scroll; }
    QWidget *headline() const { return m_headlineBox; }
    QLabel *emptyText() const { return m_empty; }
    void populateMenu(QMenu *menu);

private:
    QWidget *makeSection(DashboardSection section);
    PillarSectionView *makePillar(DashboardSection section);
    void refresh();
    void chooseRange(int index);
    TimeRange range() const;
    double setting(const QString &key, double fallback) const;
    bool isPresent(DashboardSection section) const;
    AlertLevel levelOf(Pillar pillar) const;

    PopoverSources m_sources;
    PopoverActions m_actions;
    AdvancedMonitors m_monitors;
    std::function<bool(DashboardSection)> m_present;
    std::function<AlertLevel(Pillar)> m_level;
    QHash<DashboardSection, std::function<SectionModel(SectionSeries &)>> m_readers;
    PopoverHeader *m_header;
    MenuPicker *m_range;
    SilenceBanner *m_banner;
    StatusHeadline *m_headline;
    QWidget *m_headlineBox;
    QWidget *m_content;
    QVBoxLayout *m_blocks;
    QLabel *m_empty;
    ScrollIfTall *m_scroll;
    QHash<DashboardSection, QWidget *> m_sections;
    QHash<DashboardSection, QWidget *> m_dividers;
    QWidget *m_speedTestStrip = nullptr; // under the network block, when tests can run
    QList<DashboardSection> m_shown;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
