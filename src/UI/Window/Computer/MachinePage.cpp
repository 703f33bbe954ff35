/*
 * Shows the computer's facts on a page that keeps itself current, and puts them on the clipboard
 * as a summary or as a diagnostic report. Changes in the sources, the timer's rounds and finished
 * worker reads all schedule one refresh, which builds a snapshot and hands it to the view. The
 * copies build a snapshot of their own in the same way, so they do not depend on what is drawn.
 * Slow reads run on a serial queue and leave their results in members that the next snapshot picks
 * up.
 */
#include "UI/Window/Computer/MachinePage.h"

#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/MachineExtras.h"
#include "Platform/Devices/DeviceReaders.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/PageScroll.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Computer/DiagnosticReport.h"
#include "UI/Window/InfoViews.h"
#include "UI/Window/TextClipboard.h"
#include "UI/Window/Computer/ComputerSymbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QMenu>
#include <QScrollArea>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// Gives an icon in the colour asked for, with one pixmap per scale that could be rendered; if
// neither scale renders, the icon is null and the button shows its text alone.
QIcon symbolIcon(const QString &name, const QColor &color)
{
    QIcon icon;
    for (const qreal scale : {1.0, 2.0}) {
        std::optional<QImage> image = Symbols::render(name, scale);
        if (!image)
            continue;
        QImage tinted = *image;
        QPainter painter(&tinted);
        // SourceIn keeps the symbol's alpha and takes only the colour from the fill, so the shape
        // and its soft edges survive the tinting.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The rectangle is in logical units: an image 32 pixels wide at scale 2 is filled 16 units
        // wide.
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(tinted.size()) / scale), color);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(tinted));
    }
    return icon;
}

} // namespace

MachinePageSources::LiveReader MachinePageSources::systemLiveFacts(std::shared_ptr<const DeviceReaders> readers)
{
    // The lambda captures nothing and gets the readers as a bound argument, so the call shares
    // ownership of them and stays valid after the page is gone. Null readers just leave the Wi-Fi
    // link absent.
    return LiveReader::bind([](const std::shared_ptr<const DeviceReaders> &readers) {
        LiveMachineFacts facts;
        if (readers)
            facts.wifi = readers->readWiFi();
        facts.cameras = MachineExtras::cameras();
        facts.cardReaders = MachineExtras::cardReaders();
        return facts;
    }, std::move(readers));
}

MachineFactsView::MachineFactsView(QWidget *parent)
    : QWidget(parent)
{
    ComputerSymbols::ensure();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHero());
    column->addWidget(new GridDivider(Qt::Horizontal, this));
    m_hardware = new InfoGroup(QString(), this);
    m_system = new InfoGroup(QString(), this);
    m_storage = new InfoGroup(QString(), this);
    m_battery = new InfoGroup(QString(), this);
    m_displays = new InfoGroup(QString(), this);
    m_network = new InfoGroup(QString(), this);
    m_peripherals = new InfoGroup(QString(), this);
    m_region = new InfoGroup(QString(), this);
    // The grid stays empty here; the first setSnapshot puts the groups into it, once it is known
    // whether there is a battery.
    m_grid = new GroupGrid(this);
    column->addWidget(m_grid);
    column->addStretch(1);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &MachineFactsView::applyPalette);
    // Has to follow buildHero, since applyPalette uses the symbol and both labels without checking
    // them.
    applyPalette();
}

QWidget *MachineFactsView::buildHero()
{
    auto *hero = new QWidget(this);
    auto *row = new QHBoxLayout(hero);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(14);

    m_symbol = new SymbolView(QStringLiteral("desktopcomputer"), 34, hero);
    // The fixed width keeps the texts in place when the symbol changes. setSnapshot reaches this
    // frame and its layout through the symbol's parent, so the symbol must stay a direct child of
    // a widget with a layout.
    auto *symbolFrame = new QWidget(hero);
    symbolFrame->setFixedWidth(52);
    auto *symbolBox = new QHBoxLayout(symbolFrame);
    symbolBox->setContentsMargins(0, 0, 0, 0);
    symbolBox->addWidget(m_symbol, 0, Qt::AlignCenter);
    row->addWidget(symbolFrame);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name = new FitLabel(QString(), hero);
    m_name->setFont(pixelFont(20, QFont::DemiBold));
    m_modelLine = new FitLabel(QString(), hero);
    m_modelLine->setFont(styledFont(TextStyle::callout));
    texts->addWidget(m_name);
    texts->addWidget(m_modelLine);
    row->addLayout(texts, 1);
    row->addSpacing(16);

    m_copyButton = new QToolButton(hero);
    m_copyButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click on the button itself emits clicked and copies at once; only the arrow beside it
    // opens the menu.
    m_copyButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_copyButton->setFont(styledFont(TextStyle::body));
    row->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    return hero;
}

void MachineFactsView::setSnapshot(const MachineSnapshot &s)
{
    const QString symbol = s.info.symbol();
    // The object name records which symbol the view draws, so an unchanged symbol costs no new
    // widget.
    if (symbol != m_symbol->objectName()) {
        auto *view = new SymbolView(symbol, 34, m_symbol->parentWidget());
        view->setObjectName(symbol);
        // replaceWidget hands back the old layout item, which the caller must delete; the old
        // widget is not deleted with it and goes on the next line. The parent has to be asked for
        // before that.
        delete m_symbol->parentWidget()->layout()->replaceWidget(m_symbol, view);
        delete m_symbol;
        m_symbol = view;
        // The new symbol view has not been given its colour yet.
        applyPalette();
    }
    m_name->setText(MachineSummary::heroName(s.info));
    m_modelLine->setText(MachineSummary::heroModelLine(s.info));

    m_hardware->setTitle(QCoreApplication::translate("MachineSummary", "Hardware"));
    m_hardware->setItems(MachineSummary::hardware(s.info));
    m_system->setTitle(QCoreApplication::translate("MachineSummary", "System"));
    m_system->setItems(MachineSummary::system(s.info, s.bootDate, s.now));
    m_storage->setTitle(QCoreApplication::translate("MachineSummary", "Storage"));
    m_storage->setItems(MachineSummary::storage(s.storage, s.info));
    m_battery->setTitle(QCoreApplication::translate("MachineSummary", "Battery"));
    m_battery->setItems(MachineSummary::battery(s.battery));
    m_displays->setTitle(QCoreApplication::translate("MachineSummary", "Displays"));
    m_displays->setItems(MachineSummary::displays(s.screens, s.gpuName));
    m_network->setTitle(QCoreApplication::translate("MachineSummary", "Network"));
    m_network->setItems(MachineSummary::network(s.network, s.live.wifi));
    m_peripherals->setTitle(QCoreApplication::translate("MachineSummary", "Peripherals"));
    const QList<InfoItem> peripherals = MachineSummary::peripherals(s.live.cameras, s.live.cardReaders);
    m_peripherals->setItems(peripherals);
    // Without peripherals the cell stays, empty and without height.
    m_peripherals->setVisible(!peripherals.isEmpty());
    m_region->setTitle(QCoreApplication::translate("MachineSummary", "Language & Region"));
    m_region->setItems(MachineSummary::region(s.region));

    // The optional starts empty and so differs from both true and false: the first snapshot always
    // fills the grid. After that the grid is laid out again only when a battery appears or
    // disappears.
    if (m_showsBattery != s.battery.hasBattery) {
        m_showsBattery = s.battery.hasBattery;
        QList<QWidget *> children{m_hardware, m_system, m_storage};
        if (s.battery.hasBattery)
            children.append(m_battery);
        // Leaving the group out of the grid's list is not enough, as it is still a child widget of
        // this view; it must be hidden too.
        m_battery->setVisible(s.battery.hasBattery);
        children += {m_displays, m_network, m_peripherals, m_region};
        m_grid->setChildren(children);
    }
}

QList<InfoGroup *> MachineFactsView::shownGroups() const
{
    QList<InfoGroup *> groups;
    for (QWidget *child : m_grid->children()) {
        // isHidden tells of this group's own state alone, so groups count even while the page
        // itself is not on screen. Peripherals without rows are hidden and left out.
        if (auto *group = qobject_cast<InfoGroup *>(child); group && !group->isHidden())
            groups.append(group);
    }
    return groups;
}

QString MachineFactsView::heroName() const
{
    return m_name->text();
}

QString MachineFactsView::heroModelLine() const
{
    return m_modelLine->text();
}

void MachineFactsView::setCopied(bool copied)
{
    m_copied = copied;
    applyPalette();
}

// Sets the copy button's text as well as the colours, which is why setCopied comes through here.
// The icon's colour is baked into its pixels, so it is drawn anew on each palette change.
void MachineFactsView::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    m_symbol->setColor(palette.secondary);
    m_name->setColor(palette.primary);
    m_modelLine->setColor(palette.secondary);
    // The button may live in another parent by now and be destroyed with it; the QPointer is null
    // then, while the labels stay with the view.
    if (!m_copyButton)
        return;
    m_copyButton->setText(m_copied ? QCoreApplication::translate("MachinePage", "Copied")
                                   : QCoreApplication::translate("MachinePage", "Copy"));
    m_copyButton->setIcon(
        symbolIcon(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), palette.primary));
}

// The machine's info is copied once here, so later changes to the source's object do not reach the
// page.
MachinePage::MachinePage(MachinePageSources sources, TextClipboard &clipboard, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_clipboard(clipboard)
    , m_info(m_sources.info ? *m_sources.info : MachineInfo())
    , m_liveQueue(QStringLiteral("me.orlicat.machinefacts"), SerialQueue::Priority::UserInitiated)
{
    m_reporter = new DiagnosticReporter(this);
    m_view = new MachineFactsView;
    m_view->copyControl()->setMenu(buildCopyMenu());
    connect(m_view->copyControl(), &QToolButton::clicked, this, [this] { copy(true); });

    scrollOnPage(this, m_view);

    m_copiedTimer = new QTimer(this);
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(copiedFeedbackMs);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] { setCopied(false); });

    // Only set up here: showEvent starts it and hideEvent stops it.
    m_timer = new QTimer(this);
    m_timer->setInterval(refreshIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MachinePage::tick);

    m_refresh = new ViewRefresh(this, [this] { refresh(); });
    const auto schedule = [this] { m_refresh->schedule(); };
    if (const ReadingsFeed *readings = m_sources.readings)
        connect(readings, &ReadingsFeed::changed, this, schedule);
    // The details are the page's own read, not a beat's.
    if (auto *network = m_sources.network)
        connect(&network->detailsReader(), &NetworkDetailsReader::detailsChanged, this, schedule);
    if (m_sources.screens)
        connect(m_sources.screens, &ScreenSource::screensChanged, this, schedule);
    // Fills the page without waiting for the boot time; until that arrives there is no uptime
    // line, and its arrival schedules another refresh.
    m_refresh->schedule();
    // The boot time does not move while the program runs: read once, off the event loop.
    m_liveQueue.async(
        this,
        [](const MachinePageSources::BootDateReader &read) { return read ? read() : MachineInfo::bootDate(); },
        [this](std::optional<QDateTime> bootDate) {
            m_bootDate = std::move(bootDate);
            m_refresh->schedule();
        },
        m_sources.readBootDate);
}

MachinePage::~MachinePage()
{
    // A Wi-Fi read may still wait on the system bus: it owns what it reads
    // and is left behind, for the quit's end to wait for within its deadline.
    m_liveQueue.abandon();
}

// The two copy calls take opposite flags: copy is told whether to keep identifiers, copyDiagnostic
// whether to redact them. So copy(false) and copyDiagnostic(true) are both the variants without
// identifiers. The page owns the menu, since a tool button does not take ownership of the one it
// is given.
QMenu *MachinePage::buildCopyMenu()
{
    auto *menu = new QMenu(this);
    // QMenu does not show its actions' tooltips unless told to.
    menu->setToolTipsVisible(true);
    const QString help = QCoreApplication::translate("MachinePage", "Leaves out the serial number, computer name, user, volume names, Wi-Fi network name, "
                            "and the network's addresses (IP, router, DNS, MAC). A VPN or proxy is only mentioned "
                            "as in use.");
    menu->addAction(QCoreApplication::translate("MachinePage", "Copy"), this, [this] { copy(true); });
    menu->addAction(QCoreApplication::translate("MachinePage", "Copy without identifiers"), this, [this] { copy(false); })->setToolTip(help);
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("MachinePage", "Copy full diagnostic"), this, [this] { copyDiagnostic(false); });
    menu->addAction(QCoreApplication::translate("MachinePage", "Copy full diagnostic without identifiers"), this, [this] { copyDiagnostic(true); })
        ->setToolTip(help);
    return menu;
}

// Puts together what is known at this moment and starts no reads: the live facts and the boot time
// are the last results from the worker. Without a readings feed, storage, battery, graphics and
// network keep their default values.
MachineSnapshot MachinePage::snapshot() const
{
    MachineSnapshot s;
    s.info = m_info;
    s.bootDate = m_bootDate;
    s.now = m_sources.clock ? m_sources.clock->now() : QDateTime::currentDateTimeUtc();
    if (m_sources.screens)
        s.screens = m_sources.screens->screens();
    if (const ReadingsFeed *readings = m_sources.readings) {
        const BeatReadings &beat = readings->current();
        s.storage = StorageFacts::of(beat.disk);
        s.battery = BatteryFacts::of(beat.battery);
        s.gpuName = beat.gpu.name;
        s.network = NetworkFacts::of(
            beat.network, m_sources.network ? m_sources.network->detailsReader().details() : NetworkDetails());
    }
    s.live = m_live;
    s.region = MachineExtras::languageRegion();
    return s;
}

void MachinePage::refreshNow()
{
    m_refresh->flush();
}

void MachinePage::refresh()
{
    m_view->setSnapshot(snapshot());
}

QList<InfoGroup *> MachinePage::shownGroups() const
{
    return m_view->shownGroups();
}

QString MachinePage::heroName() const
{
    return m_view->heroName();
}

QString MachinePage::heroModelLine() const
{
    return m_view->heroModelLine();
}

void MachinePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A round at once, so a page just shown does not wait five seconds for the timer's first one.
    tick();
    m_timer->start();
}

void MachinePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Ends only the rounds: a live read already under way still finishes and stores its facts.
    m_timer->stop();
}

// Starts the reads without waiting for them. New network details come back through detailsChanged,
// new live facts through readLiveFacts' own callback, and each schedules its own refresh.
void MachinePage::tick()
{
    if (m_sources.network)
        m_sources.network->detailsReader().refresh();
    readLiveFacts();
    // The uptime moves on by itself.
    m_refresh->schedule();
}

// Lets one read run at a time. If a read takes 12 seconds, the rounds at 5 and 10 seconds return
// here and the one at 15 starts the next; otherwise waiting reads would pile up in the serial
// queue.
void MachinePage::readLiveFacts()
{
    if (!m_sources.readLive || m_readingLive)
        return;
    m_readingLive = true;
    m_liveQueue.async(
        this, [](const MachinePageSources::LiveReader &read) { return read(); },
        [this](LiveMachineFacts facts) {
            // Cleared before the comparison, or an unchanged result would block all later reads.
            m_readingLive = false;
            if (facts == m_live)
                return;
            m_live = std::move(facts);
            m_refresh->schedule();
        },
        m_sources.readLive);
}

bool MachinePage::isRefreshing() const
{
    return m_timer->isActive();
}

// The boot time's read shares this queue, so it is waited for as well.
void MachinePage::waitForLiveFacts()
{
    m_liveQueue.waitUntilIdle();
}

void MachinePage::copy(bool identifiers)
{
    putOnClipboard(InfoItem::plainText(MachineSummary::sections(snapshot()), identifiers));
}

// Gathers the state now but copies later: the text and the "Copied" label come only when the
// reporter delivers. Sections, volume names and time come from the same snapshot.
void MachinePage::copyDiagnostic(bool redactIdentifiers)
{
    const MachineSnapshot s = snapshot();
    QStringList volumeNames{s.storage.volumeName};
    if (m_sources.readings) {
        for (const ExternalVolume &volume : m_sources.readings->current().disk.externalVolumes)
            volumeNames.append(volume.name);
    }
    DiagnosticReport report = DiagnosticReporter::gather(MachineSummary::sections(s), m_sources.alerts,
        m_sources.processes ? m_sources.processes->tracking().tracked() : QList<ProcessUsage>(), m_sources.events, volumeNames,
        s.now);
    // Filled in for both variants; the redact flag given to the request decides whether the report
    // applies them. These are the raw names, before outsideName has prepared them for display.
    report.identifyingNames = {s.info.computerName.value_or(QString()), QSysInfo::machineHostName(),
        s.info.userShortName, s.info.userFullName, s.info.serialNumber.value_or(QString()),
        s.network.connection.wifiName.value_or(QString())};
    m_reporter->request(std::move(report), DiagnosticReporter::finishedEvents(m_sources.events), redactIdentifiers,
        [this](const QString &text) { putOnClipboard(text); });
}

void MachinePage::putOnClipboard(const QString &text)
{
    m_clipboard.copy(text);
    setCopied(true);
}

void MachinePage::setCopied(bool copied)
{
    // This return is what keeps the timer from starting again: with copies at 0 and 1.5 seconds,
    // the label goes back at 2 seconds, not at 3.5.
    if (m_copied == copied)
        return;
    m_copied = copied;
    // Counted from the first copy: copying again meanwhile does not extend it.
    if (copied)
        m_copiedTimer->start();
    m_view->setCopied(copied);
}

} // namespace Orlicat
