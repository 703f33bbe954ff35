#include "UI/Window/Pillars/ProcessDetailPage.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessControl.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Display/ApplicationWindows.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Platform/FileReveal.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/InfoViews.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include <unistd.h>

namespace Orlicat {

namespace {

const QColor systemGray(142, 142, 147);

QString percentAxis(double value)
{
    const bool isWhole = std::abs(value - std::round(value)) < 1e-9;
    return Format::number(value, isWhole ? 0 : 1) + QStringLiteral("%");
}

QString rateAxis(double bytesPerSecond)
{
    const double mib = bytesPerSecond / 1048576.0;
    if (mib >= 1)
        return Format::number(mib, 1) + QStringLiteral(" MB/s");
    return Format::number(bytesPerSecond / 1024.0, 0) + QStringLiteral(" KB/s");
}

QPixmap iconPixmap(const QString &icon, int size, qreal ratio)
{
    if (icon.isEmpty())
        return {};
    const QIcon image = QFileInfo(icon).isAbsolute() ? QIcon(icon) : QIcon::fromTheme(icon);
    return image.isNull() ? QPixmap() : image.pixmap(QSize(size, size), ratio);
}

// The five charts of the page: title, height, series and format.
struct ChartSpecRow
{
    QString title;
    int height;
    QList<std::pair<QString, ProcessMetric>> series;
    bool binaryAxis;
    TrendFormat format;
};

QList<ChartSpecRow> chartRows()
{
    return {
        {QStringLiteral("CPU"), 220, {{QStringLiteral("CPU"), ProcessMetric::cpu}}, false, percentAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Memory"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Memory"), ProcessMetric::memory}}, true, bytesFormat},
        {QCoreApplication::translate("ProcessDetailPage", "Network"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Download"), ProcessMetric::networkIn}, {QCoreApplication::translate("ProcessDetailPage", "Upload"), ProcessMetric::networkOut}}, true,
         rateAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Disk"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Read"), ProcessMetric::diskRead}, {QCoreApplication::translate("ProcessDetailPage", "Write"), ProcessMetric::diskWrite}}, true, rateAxis},
        {QCoreApplication::translate("ProcessDetailPage", "Energy"), 180, {{QCoreApplication::translate("ProcessDetailPage", "Energy"), ProcessMetric::energy}}, false, ProcessFigures::energyText},
    };
}

} // namespace

// What the page shows where a chart would be while it has nothing to draw:
// the usual empty state, or a note that Linux does not give this figure for
// this process (never a line at zero).
class ProcessChartPlaceholder final : public QWidget
{
public:
    ProcessChartPlaceholder()
        : m_stack(new QStackedLayout(this))
        , m_note(new ClampedText(2))
    {
        //: Shown in place of the chart of a figure Linux does not give for this process
        const QString note = QCoreApplication::translate("ProcessDetailPage", "Not available on Linux");
        m_note->setText(note);
        m_note->setFont(styledFont(TextStyle::headline));
        m_note->setAlignment(Qt::AlignHCenter);
        auto *noteBox = new QWidget;
        noteBox->setAccessibleName(note);
        auto *column = new QVBoxLayout(noteBox);
        column->addStretch(1);
        column->addWidget(m_note);
        column->addStretch(1);
        m_stack->addWidget(new EmptyChart);
        m_stack->addWidget(noteBox);
        applyPalette();
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { applyPalette(); });
    }

    void setUnavailable(bool unavailable) { m_stack->setCurrentIndex(unavailable ? 1 : 0); }

private:
    void applyPalette() { m_note->setColor(ThemeState::shared().palette().secondary); }

    QStackedLayout *m_stack;
    ClampedText *m_note;
};

ProcessPageServices ProcessPageServices::system(ProcessMonitor *monitor, std::function<void()> openSystemMonitor)
{
    ProcessPageServices s;
    s.actions = ProcessActions::Environment::system(monitor);
    // The walk's last look: nothing of /proc is read on the event loop.
    s.canTerminate = [monitor](qint32 pid) { return monitor && monitor->canTerminate(pid); };
    s.windows = std::make_shared<X11ApplicationWindows>();
    s.reveal = [](const QString &path) { FileReveal::reveal(path); };
    s.openSystemMonitor = std::move(openSystemMonitor);
    s.copy = [](const QString &text) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    };
    return s;
}

ProcessDetailPage::ProcessDetailPage(const ProcessRef &process, ProcessMonitor &monitor, HistoryStore &history,
                                     quint64 totalMemory, UserDefaults &defaults, const Clock &clock,
                                     ProcessPageServices services, QWidget *parent)
    : QScrollArea(parent)
    , m_process(process)
    , m_monitor(monitor)
    , m_history(history)
    , m_totalMemory(totalMemory)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_services(std::move(services))
    , m_inspection(std::make_unique<ProcessInspection>(m_services.inspection))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
    , m_copiedTimer(new QTimer(this))
    , m_icon(new QLabel)
    , m_gear(new SymbolView(QStringLiteral("gearshape"), 28))
    , m_name(new FitLabel(process.name))
    , m_subtitle(new FitLabel)
    , m_noticeBlock(new QWidget)
    , m_notice(new WrappingLabel(
          QCoreApplication::translate("ProcessDetailPage", "This process has ended. Its saved history is still available in the 1h, 24h and 7d ranges.")))
    , m_stats(new StatRow)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Hero: icon, name and subtitle.
    auto *hero = new QWidget;
    auto *heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(20, 16, 20, 16);
    heroRow->setSpacing(14);
    auto *iconBox = new QWidget;
    iconBox->setFixedSize(40, 40);
    auto *iconStack = new QHBoxLayout(iconBox);
    iconStack->setContentsMargins(0, 0, 0, 0);
    iconStack->addWidget(m_icon, 0, Qt::AlignCenter);
    iconStack->addWidget(m_gear, 0, Qt::AlignCenter);
    m_icon->setVisible(false);
    heroRow->addWidget(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name->setFont(pixelFont(20, QFont::DemiBold));
    m_subtitle->setFont(styledFont(TextStyle::callout));
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    heroRow->addLayout(texts, 1);
    heroRow->addSpacing(16);
    column->addWidget(hero);
    column->addWidget(new Divider);

    auto *noticeColumn = new QVBoxLayout(m_noticeBlock);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(0);
    auto *noticePad = new QVBoxLayout;
    noticePad->setContentsMargins(20, 12, 20, 12);
    m_notice->setFont(styledFont(TextStyle::callout));
    noticePad->addWidget(m_notice);
    noticeColumn->addLayout(noticePad);
    noticeColumn->addWidget(new Divider);
    m_noticeBlock->setVisible(false);
    column->addWidget(m_noticeBlock);

    column->addWidget(m_stats);
    for (const ChartSpecRow &row : chartRows()) {
        auto *chart = new TrendChart(clock);
        auto *placeholder = new ProcessChartPlaceholder;
        chart->setPlaceholder(placeholder);
        m_placeholders.append(placeholder);
        chart->setChartLoads(&history.loads());
        m_charts.append(chart);
        column->addWidget(new Divider);
        column->addWidget(new ChartBlock(row.title, row.height, chart));
    }
    auto *footnote = new WrappingLabel(
        QCoreApplication::translate("ProcessDetailPage", "1m and 5m are live. Longer ranges come from the history Orlicat saves once a minute, while it is "
           "running, for the processes using the most CPU, memory, network, disk or energy."));
    footnote->setFont(styledFont(TextStyle::caption));
    auto *footnotePad = new QVBoxLayout;
    footnotePad->setContentsMargins(20, 0, 20, 12);
    footnotePad->addWidget(footnote);
    column->addLayout(footnotePad);
    column->addWidget(new Divider);
    m_factsSlot = new QVBoxLayout;
    m_factsSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_factsSlot);
    column->addStretch(1);
    setWidget(content);

    const auto applyPalette = [this, footnote] {
        const Palette &palette = ThemeState::shared().palette();
        m_gear->setColor(palette.secondary);
        m_notice->setColor(palette.secondary);
        footnote->setColor(Theme::tertiary(palette));
        QPalette background = this->palette();
        background.setColor(QPalette::Window, Theme::content(palette));
        viewport()->setPalette(background);
        viewport()->setAutoFillBackground(true);
        m_refresh->schedule();
    };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);

    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(ProcessPage::copiedSeconds * 1000);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        m_refresh->schedule();
    });

    const auto schedule = [this] { m_refresh->schedule(); };
    connect(&monitor, &ProcessMonitor::pinnedChanged, this, schedule);
    connect(&monitor, &ProcessMonitor::pinnedPIDChanged, this, schedule);
    connect(&monitor, &ProcessMonitor::pinnedEndedChanged, this, schedule);
    connect(&monitor, &ProcessMonitor::tracesChanged, this, schedule);
    connect(m_inspection.get(), &ProcessInspection::detailsChanged, this, schedule);
    connect(&history.loads(), &ChartLoads::revisionChanged, this, schedule);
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

TrendChart *ProcessDetailPage::chart(ProcessMetric metric) const
{
    switch (metric) {
    case ProcessMetric::cpu: return m_charts.value(0);
    case ProcessMetric::memory: return m_charts.value(1);
    case ProcessMetric::networkIn:
    case ProcessMetric::networkOut: return m_charts.value(2);
    case ProcessMetric::diskRead:
    case ProcessMetric::diskWrite: return m_charts.value(3);
    case ProcessMetric::energy: return m_charts.value(4);
    }
    return nullptr;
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

void ProcessDetailPage::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_monitor.pin(m_process.key());
    m_inspection->start(m_process.pid, ProcessPage::inspectionInterval);
    // This program's own windows are never brought to the front from here.
    m_isWindowedApp = m_services.windows && m_process.pid != qint32(::getpid())
                   && m_services.windows->hasWindow(m_process.pid).value_or(false);
    m_canTerminate = m_services.canTerminate && m_services.canTerminate(m_process.pid);
    m_refresh->schedule();
}

void ProcessDetailPage::disappear()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    m_inspection->stop();
    // Another page may have pinned its own process meanwhile: that pin stays.
    if (m_monitor.pinnedPID() == std::optional<ProcessKey>(m_process.key()))
        m_monitor.pin(std::nullopt);
}

void ProcessDetailPage::refresh()
{
    const Palette &palette = ThemeState::shared().palette();
    const std::optional<ProcessDetails> &details = m_inspection->details();
    const bool ended = ProcessPage::ended(m_monitor, m_process);
    const std::optional<ProcessUsage> live = ProcessPage::liveRow(m_monitor, m_process);
    const QDateTime now = m_clock.now();

    refreshIcon(live);
    m_subtitle->setText(ProcessPage::subtitle(m_process, ended, details, now));
    m_subtitle->setColor(ended ? palette.orange : palette.secondary);
    m_noticeBlock->setVisible(ended);

    const QVariant limit = m_defaults.value(SettingsKey::cpuLimit);
    const double cpuLimit = limit.isValid() ? m_defaults.doubleValue(SettingsKey::cpuLimit) : 80;
    const QList<Stat> stats = ProcessPage::liveStats(live, ended, details, cpuLimit, m_totalMemory, palette);
    if (stats != m_stats->stats())
        m_stats->setStats(stats);

    const TimeRange range = chartRange(m_defaults);
    std::optional<ProcessHistory::Series> stored;
    if (ProcessPage::readsStoredSeries(range))
        stored = m_history.processes().series(m_process.historyKey, range, ProcessPage::storedChartPoints);
    const ProcessTrace *trace = ProcessPage::trace(m_monitor, m_process);
    // Processor time is measured for every process: when it has samples and
    // a chart has none, Linux does not give that figure for this process.
    const bool measured = !ProcessPage::samples(ProcessMetric::cpu, stored, trace, range, now).isEmpty();
    const QList<ChartSpecRow> rows = chartRows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<TrendSeries> series;
        bool any = false;
        const auto &names = rows.at(i).series;
        for (qsizetype s = 0; s < names.size(); ++s) {
            series.append({names.at(s).first, ProcessPage::samples(names.at(s).second, stored, trace, range, now),
                           s == 0 ? palette.accent : systemGray});
            any = any || !series.last().samples.isEmpty();
        }
        m_placeholders.at(i)->setUnavailable(measured && !any);
        m_charts.at(i)->setSeries(series, range, 0, std::nullopt, std::nullopt, false, rows.at(i).binaryAxis,
                                  rows.at(i).format);
    }

    refreshFacts(details);

    ProcessPage::ToolbarState state;
    state.isWindowedApp = m_isWindowedApp;
    state.canTerminate = m_canTerminate;
    state.ended = ended;
    state.quitStalled = m_quitStalled;
    state.unresponsive = live && live->isUnresponsive;
    state.copied = m_copied;
    const QList<PageToolbarItem> toolbar = ProcessPage::toolbarItems(state);
    if (!std::equal(toolbar.cbegin(), toolbar.cend(), m_toolbar.cbegin(), m_toolbar.cend())) {
        m_toolbar = toolbar;
        Q_EMIT toolbarItemsChanged();
    }
}

void ProcessDetailPage::refreshIcon(const std::optional<ProcessUsage> &live)
{
    // The application's icon, once the monitor has named it.
    if (!live || live->icon.isEmpty() || live->icon == m_iconName)
        return;
    const QPixmap pixmap = iconPixmap(live->icon, 40, devicePixelRatioF());
    if (pixmap.isNull())
        return;
    m_iconName = live->icon;
    m_icon->setPixmap(pixmap);
    m_icon->setVisible(true);
    m_gear->setVisible(false);
}

void ProcessDetailPage::refreshFacts(const std::optional<ProcessDetails> &details)
{
    const QList<InfoSection> sections = ProcessPage::sections(m_process, details);
    const std::optional<QString> launchAgent = details ? details->launchAgentPath : std::nullopt;
    if (m_facts && sections == m_shownSections && launchAgent == m_shownLaunchAgent)
        return;
    const std::optional<QString> path = details ? details->path : std::nullopt;
    const auto isApplication = [&path](const InfoSection &section) {
        return path && std::any_of(section.items.cbegin(), section.items.cend(),
                                   [&](const InfoItem &item) { return item.value == *path; });
    };

    // The same groups with the same links: only the values change, in place,
    // so that a value being selected or copied is not lost at each inspection.
    const auto sameShape = [&] {
        if (!m_facts || sections.size() != m_factGroups.size() || launchAgent != m_shownLaunchAgent
            || path != m_shownPath)
            return false;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (!m_factGroups.at(i) || sections.at(i).title != m_shownSections.at(i).title
                || isApplication(sections.at(i)) != isApplication(m_shownSections.at(i)))
                return false;
        }
        return true;
    };
    if (sameShape()) {
        for (qsizetype i = 0; i < sections.size(); ++i)
            m_factGroups.at(i)->setItems(sections.at(i).items);
        m_shownSections = sections;
        return;
    }

    m_shownSections = sections;
    m_shownLaunchAgent = launchAgent;
    m_shownPath = path;
    if (m_facts) {
        // One of its links may be the sender of what changed the facts.
        m_factsSlot->removeWidget(m_facts);
        m_facts->hide();
        m_facts->deleteLater();
    }
    m_factGroups.clear();

    QList<QWidget *> groups;
    for (const InfoSection &section : sections) {
        auto *group = new InfoGroup(section.title);
        group->setItems(section.items);
        if (isApplication(section)) {
            auto *show = new TextLinkButton(QCoreApplication::translate("ProcessDetailPage", "Show in Files"), true);
            show->setFont(styledFont(TextStyle::callout));
            connect(show, &QAbstractButton::clicked, this, [this, file = *path] {
                if (m_services.reveal)
                    m_services.reveal(file);
            });
            auto *link = new QWidget;
            auto *linkRow = new QHBoxLayout(link);
            linkRow->setContentsMargins(0, 0, 0, 0);
            linkRow->addWidget(show);
            linkRow->addStretch(1);
            group->addExtra(new InfoRow(QString(), link));
            if (launchAgent)
                group->addExtra(new InfoRow(QCoreApplication::translate("ProcessDetailPage", "Background"), backgroundItem(*launchAgent)));
        }
        groups.append(group);
        m_factGroups.append(group);
    }
    auto *grid = new GroupGrid;
    grid->setChildren(groups);
    m_facts = grid;
    m_factsSlot->addWidget(m_facts);
}

QWidget *ProcessDetailPage::backgroundItem(const QString &path)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *starts = new WrappingLabel(QCoreApplication::translate("ProcessDetailPage", "Starts in the background with your computer"));
    starts->setFont(styledFont(TextStyle::callout));
    column->addWidget(starts);
    auto *show = new TextLinkButton(QCoreApplication::translate("ProcessDetailPage", "Show in Files"), true);
    show->setFont(styledFont(TextStyle::callout));
    show->setToolTip(path);
    connect(show, &QAbstractButton::clicked, this, [this, path] {
        if (m_services.reveal)
            m_services.reveal(path);
    });
    column->addWidget(show, 0, Qt::AlignLeading);
    auto *howTo = new WrappingLabel(
        QCoreApplication::translate("ProcessDetailPage", "To turn it off, remove it from your desktop's startup applications, or disable its user service. If "
           "it is already off there, it no longer starts by itself, though it still shows here."));
    howTo->setFont(styledFont(TextStyle::caption));
    howTo->setColor(Theme::tertiary(ThemeState::shared().palette()));
    column->addWidget(howTo);
    return box;
}

void ProcessDetailPage::triggerToolbarItem(const QString &id)
{
    // Only what the toolbar offers now is carried out.
    const auto offered = [&](const QString &wanted) {
        for (const PageToolbarItem &item : std::as_const(m_toolbar)) {
            if (item.id == wanted)
                return true;
            for (const PageToolbarItem &entry : item.menu)
                if (entry.id == wanted)
                    return true;
        }
        return false;
    };
    if (!offered(id))
        return;
    if (id == ProcessPage::bringToFrontItem) {
        if (m_services.windows)
            m_services.windows->activate(m_process.pid);
    } else if (id == ProcessPage::quitItem) {
        quit();
    } else if (id == ProcessPage::forceQuitItem) {
        forceQuit(true);
    } else if (id == ProcessPage::forceQuitMenuItem) {
        forceQuit(false);
    } else if (id == ProcessPage::systemMonitorItem) {
        if (m_services.openSystemMonitor)
            m_services.openSystemMonitor();
    } else if (id == ProcessPage::copyItem) {
        copy();
    }
}

void ProcessDetailPage::quit()
{
    ProcessActions::quit(m_process, m_services.actions, this, [this] { setQuitStalled(true); });
}

void ProcessDetailPage::forceQuit(bool stalledVariant)
{
    // Declining the stalled variant brings the quit menu back.
    ProcessActions::forceQuit(m_process, m_services.actions, this, [this, stalledVariant] {
        if (stalledVariant)
            setQuitStalled(false);
    });
}

void ProcessDetailPage::setQuitStalled(bool stalled)
{
    m_quitStalled = stalled;
    m_refresh->schedule();
}

void ProcessDetailPage::copy()
{
    if (m_services.copy)
        m_services.copy(ProcessPage::copyText(m_process, m_inspection->details()));
    // A second copy while "Copied" shows does not extend it.
    if (!m_copied) {
        m_copied = true;
        m_copiedTimer->start();
    }
    m_refresh->schedule();
}

} // namespace Orlicat
