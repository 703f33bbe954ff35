/*
 * Puts together the page of one process and keeps it current. Signals from the monitor's tracking,
 * the inspection, the history's loads, the settings, the theme and the page's actions all lead to
 * m_refresh, whose callback is refresh(); that one method reads the present state and hands it to
 * the hero, notice, figures, charts, facts and actions. appear() and disappear() bracket the time
 * on screen, when the process is pinned and inspected.
 */
#include "UI/Window/Pillars/ProcessDetailPage.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "History/ChartLoads.h"
#include "UI/Theme/Divider.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessCharts.h"
#include "UI/Window/Pillars/ProcessEndedNotice.h"
#include "UI/Window/Pillars/ProcessFactsBlock.h"
#include "UI/Window/Pillars/ProcessHero.h"

#include <QVBoxLayout>

namespace Orlicat {

// The initializers depend on one another: m_actions is given *m_inspection, so the inspection must
// exist first. Members are initialized in the order the class declares them, so moving a
// declaration can break this. The monitor, settings and clock are held by reference and must
// outlive the page.
ProcessDetailPage::ProcessDetailPage(const ProcessRef &process, ProcessMonitor &monitor, HistoryStore &history,
                                     quint64 totalMemory, UserDefaults &defaults, const Clock &clock,
                                     ProcessPageServices services, QWidget *parent)
    : QScrollArea(parent)
    , m_process(process)
    , m_monitor(monitor)
    , m_totalMemory(totalMemory)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_inspection(std::make_unique<ProcessInspection>(services.inspection))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
    , m_actions(new ProcessPageActions(process, services, *m_inspection, this))
    , m_hero(new ProcessHero(process.name))
    , m_endedNotice(new ProcessEndedNotice)
    , m_stats(new StatRow)
    , m_charts(new ProcessCharts(monitor, history, defaults, clock))
    , m_facts(new ProcessFactsBlock(services.reveal))
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why a horizontal scroll bar can be
    // switched off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_hero);
    column->addWidget(new Divider);
    column->addWidget(m_endedNotice);
    column->addWidget(m_stats);
    column->addWidget(m_charts);
    column->addWidget(new Divider);
    column->addWidget(m_facts);
    // Takes up the spare height, so that a short page keeps its blocks at the top.
    column->addStretch(1);
    setWidget(content);

    // Only the viewport's background is set here. The subtitle and the figures take their colours
    // from the palette inside refresh(), so a theme change has to schedule one as well.
    const auto applyPalette = [this] {
        QPalette background = this->palette();
        background.setColor(QPalette::Window, Theme::content(ThemeState::shared().palette()));
        viewport()->setPalette(background);
        viewport()->setAutoFillBackground(true);
        m_refresh->schedule();
    };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);

    const auto schedule = [this] { m_refresh->schedule(); };
    connect(m_actions, &ProcessPageActions::changed, this, schedule);
    connect(&monitor.tracking(), &ProcessTracking::pinnedChanged, this, schedule);
    connect(&monitor.tracking(), &ProcessTracking::pinnedPIDChanged, this, schedule);
    connect(&monitor.tracking(), &ProcessTracking::pinnedEndedChanged, this, schedule);
    connect(&monitor.tracking(), &ProcessTracking::tracesChanged, this, schedule);
    connect(m_inspection.get(), &ProcessInspection::detailsChanged, this, schedule);
    // A stored series that finishes loading changes the revision, and the refresh that follows
    // lets the charts pick it up.
    connect(&history.reads().loads(), &ChartLoads::revisionChanged, this, schedule);
    // Only these two settings alter what the page shows: the range selects the charts' data and
    // the limit goes into the live figures. Other keys cause no refresh.
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == SettingsKey::timeRange || key == SettingsKey::cpuLimit)
            m_refresh->schedule();
    });
    m_refresh->schedule();
}

ProcessDetailPage::~ProcessDetailPage()
{
    // A page dropped by the window goes without a hide event.
    disappear();
}

void ProcessDetailPage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    appear();
}

void ProcessDetailPage::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    disappear();
}

// The flag makes a second call harmless, since both a show event and a direct caller can get here.
// The refresh at the end brings a page that was hidden up to date.
void ProcessDetailPage::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_monitor.tracking().pin(m_process.key());
    m_inspection->start(m_process.pid, ProcessPage::inspectionInterval);
    m_actions->lookAtProcess();
    m_refresh->schedule();
}

// Undoes appear() and does nothing without it, so the destructor may call it after a hide event
// has already run.
void ProcessDetailPage::disappear()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    m_inspection->stop();
    // Another page may have pinned its own process meanwhile: that pin stays.
    if (m_monitor.tracking().pinnedPID() == std::optional<ProcessKey>(m_process.key()))
        m_monitor.tracking().pin(std::nullopt);
}

// Reads the state once and passes the same values on, so the subtitle and the charts agree on the
// time, and the notice, figures and actions on whether the process has ended.
void ProcessDetailPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const std::optional<ProcessDetails> &details = m_inspection->details();
    const bool ended = ProcessPage::ended(m_monitor, m_process);
    const std::optional<ProcessUsage> live = ProcessPage::liveRow(m_monitor, m_process);
    const QDateTime now = m_clock.now();

    m_hero->showIcon(live);
    m_hero->setSubtitle(ProcessPage::subtitle(m_process, ended, details, now), ended ? palette.orange : palette.secondary);
    m_endedNotice->setVisible(ended);
    refreshStats(live, ended, details);
    m_charts->refresh(m_process, now);
    m_facts->refresh(m_process, details);
    // Without a live row the process counts as responsive, as there is nothing to read the state
    // from.
    m_actions->update(ended, live && live->isUnresponsive);
}

// The limit falls back to 80 when the setting holds no valid value. The row is set again only when
// a figure differs, so refreshes that change nothing leave its widgets alone.
void ProcessDetailPage::refreshStats(const std::optional<ProcessUsage> &live, bool ended,
                                     const std::optional<ProcessDetails> &details)
{
    const QVariant limit = m_defaults.value(SettingsKey::cpuLimit);
    const double cpuLimit = limit.isValid() ? m_defaults.doubleValue(SettingsKey::cpuLimit) : 80;
    const QList<Stat> stats = ProcessPage::liveStats(live, ended, details, cpuLimit, m_totalMemory,
                                                     ThemeState::shared().palette());
    if (stats != m_stats->stats())
        m_stats->setStats(stats);
}

} // namespace Orlicat
