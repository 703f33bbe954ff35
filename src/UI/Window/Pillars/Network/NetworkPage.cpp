/*
 * Assembles the network page and keeps it up to date. build() creates the blocks in their order
 * from top to bottom, and connectSources() routes the change signals of the sources into one
 * ViewRefresh. That calls refresh(), which reads a single NetworkPageState through m_read and
 * hands it to the blocks that depend on it. Other blocks, such as the latency controls and the
 * target table, get their sources when built and are not updated by refresh(). Showing and hiding
 * the page starts and stops the Wi-Fi scope of the device monitor.
 */
#include "UI/Window/Pillars/Network/NetworkPage.h"

#include "Alerts/AlertEngine.h"
#include "Core/Clock.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/SpeedTest/SpeedTestFlow.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "UI/Theme/ConnectionPath.h"
#include "UI/Theme/Divider.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/Network/ConnectionDetails.h"
#include "UI/Window/Pillars/Network/DailyDataBlock.h"
#include "UI/Window/Pillars/Network/LatencyControls.h"
#include "UI/Window/Pillars/Network/NetworkCharts.h"
#include "UI/Window/Pillars/Network/NetworkFigures.h"
#include "UI/Window/Pillars/Network/PingTargetTable.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"

#include <QVBoxLayout>

namespace Orlicat {

namespace {

// A block with the page's side margins.
QWidget *padded(QWidget *content, int top = 12, int bottom = 12)
{
    // The box has no parent yet; the page takes ownership when it is added to the column. The
    // content becomes a child of the box.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, top, 20, bottom);
    layout->addWidget(content);
    return box;
}

} // namespace

NetworkPage::NetworkPage(Sources sources, DeviceMonitor *devices, const PillarPageInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_devices(devices)
    , m_inputs(inputs)
    , m_read([this] {
        // Runs at each refresh, not once, so it picks up the feed's current readings. Without a
        // feed the network and process readings are passed as null.
        const BeatReadings *beat = m_sources.readings ? &m_sources.readings->current() : nullptr;
        return NetworkPageState::read({beat ? &beat->network : nullptr, m_sources.network, m_sources.alerts,
                                       beat ? &beat->processes : nullptr, m_sources.history},
                                      m_devices);
    })
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("networkPage"));
    // The blocks must exist before the first refresh, since refresh() uses them without checking.
    build();
    connectSources();
    m_refresh->schedule();
}

NetworkPage::~NetworkPage()
{
    // A page dropped by the window goes without a hide event.
    disappear();
}

// Collects what the speed test block needs. The last member, begin, stays empty unless the three
// objects that the starter works on are all there.
SpeedTestSources NetworkPage::speedTestSources(const Sources &sources)
{
    SpeedTestSources speedTest{sources.speedTests, sources.network, sources.powerSaver, sources.clock, {}};
    // The starter takes references, so each pointer is checked before it is dereferenced.
    if (sources.network && sources.speedTests && sources.defaults)
        speedTest.begin = SpeedTestFlow::starter(*sources.network, *sources.speedTests, *sources.defaults);
    return speedTest;
}

void NetworkPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Dividers are added one by one here because some blocks, such as the figures and the charts,
    // bring their own.
    const auto divider = [column] { column->addWidget(new Divider); };

    m_hero = new PageHero(ProcessActions::Environment::system(m_sources.processes), *m_sources.defaults);
    column->addWidget(m_hero);
    divider();
    m_path = new ConnectionPathDiagram;
    column->addWidget(padded(m_path));
    divider();
    column->addWidget(new LatencyControls({m_sources.network, m_sources.defaults, m_sources.battery, m_sources.readings}));
    divider();
    m_speedTest = new SpeedTestBlock(speedTestSources(m_sources));
    column->addWidget(m_speedTest);
    divider();
    m_figures = new NetworkFigures;
    column->addWidget(m_figures);

    // The charts take a clock by reference, so the system clock steps in when the sources have
    // none.
    m_charts = new NetworkCharts(m_sources.history, m_sources.clock ? *m_sources.clock : Clock::system());
    column->addWidget(m_charts);
    divider();
    m_traceroute = new TracerouteBlock({m_sources.network, m_sources.defaults, m_sources.clock});
    column->addWidget(m_traceroute);
    divider();
    m_apps = new NetworkAppsBlock;
    connect(m_apps, &NetworkAppsBlock::processSelected, this, &NetworkPage::processSelected);
    column->addWidget(m_apps);
    divider();

    m_daily = new DailyDataBlock(m_sources.history ? &m_sources.history->reads().loads() : nullptr);
    column->addWidget(m_daily);
    divider();

    // The two handlers below capture this pointer instead of the page. It may be null, which each
    // of them checks.
    NetworkMonitor *network = m_sources.network;
    m_details = new ConnectionDetailsBlock([network] {
        if (network)
            network->detailsReader().refresh();
    });
    connect(m_details, &ConnectionDetailsBlock::checkPublicIPRequested, this, [network] {
        // The address source is used through its base type. When it is not a PublicIPLookup, the
        // cast gives null and the request does nothing.
        if (auto *lookup = network ? dynamic_cast<PublicIPLookup *>(&network->detailsReader().publicIP()) : nullptr)
            lookup->refresh(network->link().isConnected(), network->link().meteredKind());
    });
    column->addWidget(m_details);
    divider();
    column->addWidget(new PingTargetTable({m_sources.readings, m_sources.alerts}));
    column->addStretch(1);
}

void NetworkPage::connectSources()
{
    // Signals only ask for a refresh and never run one directly, so the reading and drawing stay
    // in one place.
    const auto schedule = [this] { m_refresh->schedule(); };
    // Once a beat: its figures, and the charts with the samples kept until then.
    if (const ReadingsFeed *readings = m_sources.readings)
        connect(readings, &ReadingsFeed::changed, this, schedule);
    // The details and the public address come when asked for.
    if (NetworkMonitor *network = m_sources.network) {
        connect(&network->detailsReader(), &NetworkDetailsReader::detailsChanged, this, schedule);
        if (auto *lookup = dynamic_cast<PublicIPLookup *>(&network->detailsReader().publicIP())) {
            // The signals can stand in one list because their member pointers have the same type;
            // one with other parameters needs its own connect.
            for (auto signal : {&PublicIPLookup::isEnabledChanged, &PublicIPLookup::ipv4Changed,
                                &PublicIPLookup::ipv6Changed, &PublicIPLookup::isCheckingChanged,
                                &PublicIPLookup::failedChanged, &PublicIPLookup::waitingForRequestChanged})
                connect(lookup, signal, this, schedule);
        }
    }
    if (AlertEngine *alerts = m_sources.alerts)
        connect(alerts, &AlertEngine::pillarsChanged, this, schedule);
    if (m_devices)
        connect(m_devices, &DeviceMonitor::wifiChanged, this, schedule);
    // Tells when stored chart samples have changed, so the charts are given their series again.
    if (HistoryStore *history = m_sources.history)
        connect(&history->reads().loads(), &ChartLoads::revisionChanged, this, schedule);
}

void NetworkPage::setInputs(const PillarPageInputs &inputs)
{
    // Equal inputs cause no refresh, so the window may pass them as often as it likes.
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    m_refresh->schedule();
}

void NetworkPage::setReader(std::function<NetworkPageState()> read)
{
    // Replaces the source of the state. The blocks change at the refresh scheduled next, not
    // within this call.
    m_read = std::move(read);
    m_refresh->schedule();
}

void NetworkPage::refreshNow()
{
    // Scheduling comes first so that the flush has a refresh to carry out. The speed test block is
    // refreshed separately because refresh() does not touch it.
    m_refresh->schedule();
    m_refresh->flush();
    m_speedTest->refreshNow();
}

void NetworkPage::startTraceroute()
{
    m_traceroute->start();
}

void NetworkPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    appear();
}

void NetworkPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    disappear();
}

void NetworkPage::appear()
{
    // The flag pairs one start with one stop: show, show, hide gives a single start and a single
    // stop.
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_devices)
        m_devices->start(DeviceMonitor::Scope::wifi);
    // The details are read again each time the page appears; detailsChanged then brings the result
    // in through a refresh.
    if (m_sources.network)
        m_sources.network->detailsReader().refresh();
}

void NetworkPage::disappear()
{
    // Makes a second call harmless, as when the page is hidden first and destroyed later. If the
    // page is destroyed while shown, the stop below still runs, so the device monitor must outlive
    // it.
    if (!m_appeared)
        return;
    m_appeared = false;
    if (m_devices)
        m_devices->stop(DeviceMonitor::Scope::wifi);
}

void NetworkPage::refresh()
{
    namespace Model = NetworkPageModel;
    const Palette &palette = ThemeState::shared().palette();
    // Read once and passed on, so that all the blocks below describe the same moment.
    const NetworkPageState state = m_read();

    const NetworkHero hero = Model::hero(state);
    const PageHeroModel heroModel = pageHeroModel(hero.value, hero.unit, state.status, palette);
    // The hero and the path are set only when their model differs, which spares them needless
    // updates at each beat.
    if (heroModel != m_hero->model())
        m_hero->setModel(heroModel);

    const ConnectionPathStops path = Model::connectionPath(state);
    if (path != m_path->path())
        m_path->setPath(path);

    // Worked out once for both the figures and the charts, so the signal has the same mark in
    // both.
    const QColor signalColor = Model::signalColor(state.status, palette);
    m_figures->setState(state, signalColor);
    m_charts->setState(state, m_inputs, signalColor);
    // The flag decides whether the session period is offered. When it turns false while that
    // period is shown, the block goes back to Now.
    m_apps->setInputs({state.topNetwork, state.topToday, state.topSession, Model::hasMeteredSession(state)});
    m_daily->setData(state.dailyDownload, state.dailyUpload);
    m_details->setModel(Model::connectionDetails(state));
}

} // namespace Orlicat
