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

class HistoryStore;
class MenuPicker;
class PillarSectionView;
class ProcessMonitor;
class ScrollIfTall;

// What the Advanced dashboard reads beyond the popover's sources; any may be null.
// A pillar's block shows while its history is kept (the popover's series): it
// charts that history, its figures come from the beat's readings. The
// processes block shows while processes are ranked.
struct AdvancedMonitors
{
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

} // namespace AdvancedLayout

// The Advanced dashboard's blocks, one per shown section in the user's order:
// each is made on its first showing, with what it reads, and kept; the list
// is laid out again only when it changes.
class AdvancedBlocks
{
public:
    // `sources`, `actions` and `monitors` outlive the blocks (the dashboard's).
    AdvancedBlocks(const PopoverSources &sources, const PopoverActions &actions, const AdvancedMonitors &monitors);

    // The layout the blocks are placed in.
    QVBoxLayout *layout() const { return m_layout; }
    QList<DashboardSection> shown() const { return m_shown; }
    QWidget *section(DashboardSection section) const { return m_sections.value(section); }
    // Replaces what a pillar block reads (the gallery shows fixed states).
    void setReader(DashboardSection section, std::function<SectionModel(SectionSeries &)> read);
    // Shows `next` in its order: a block that comes fades in, one that was
    // there stays as it is.
    void show(const QList<DashboardSection> &next);
    // The pillar blocks draw the range and the limits: they refresh at once.
    void schedulePillars();
    void refreshNow();

private:
    QWidget *makeSection(DashboardSection section);
    PillarSectionView *makePillar(DashboardSection section);

    const PopoverSources &m_sources;
    const PopoverActions &m_actions;
    const AdvancedMonitors &m_monitors;
    QHash<DashboardSection, std::function<SectionModel(SectionSeries &)>> m_readers;
    QVBoxLayout *m_layout;
    QHash<DashboardSection, QWidget *> m_sections;
    QHash<DashboardSection, QWidget *> m_dividers;
    QWidget *m_speedTestStrip = nullptr; // under the network block, when tests can run
    QList<DashboardSection> m_shown;
};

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

    // Replaces the battery and graphics presence and the pillar levels the layout reads.
    void setLayoutReader(std::function<bool(DashboardSection)> present, std::function<AlertLevel(Pillar)> level);
    void refreshNow();

    AdvancedBlocks &blocks() { return m_blocks; }
    PopoverHeader *header() const { return m_header; }
    MenuPicker *rangePicker() const { return m_range; }
    ScrollIfTall *scroller() const { return m_scroll; }
    QWidget *headline() const { return m_headlineBox; }
    QLabel *emptyText() const { return m_empty; }
    void populateMenu(QMenu *menu);

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    // The blocks scroll where the popover would not fit its work area beside the header and the footer.
    void fitMiddle();
    void chooseRange(int index);
    bool isPresent(DashboardSection section) const;
    AlertLevel levelOf(Pillar pillar) const;

    PopoverSources m_sources;
    PopoverActions m_actions;
    AdvancedMonitors m_monitors;
    std::function<bool(DashboardSection)> m_present;
    std::function<AlertLevel(Pillar)> m_level;
    AdvancedBlocks m_blocks;
    PopoverHeader *m_header;
    MenuPicker *m_range;
    SilenceBanner *m_banner;
    StatusHeadline *m_headline;
    QWidget *m_headlineBox;
    QWidget *m_content;
    QLabel *m_empty;
    ScrollIfTall *m_scroll;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
