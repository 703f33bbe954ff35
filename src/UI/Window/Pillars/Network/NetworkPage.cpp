#include "UI/Window/Pillars/Network/NetworkPage.h"

#include "Alerts/AlertEngine.h"
#include "Core/Clock.h"
#include "Core/Format.h"
#include "History/HistoryMetric.h"
#include "History/HistoryStore.h"
#include "History/ProcessHistory.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/DailyDataChart.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/SpeedTest/SpeedTestFlow.h"
#include "UI/SpeedTest/SpeedTestViews.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/ConnectionPath.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/Network/ConnectionDetails.h"
#include "UI/Window/Pillars/Network/LatencyControls.h"
#include "UI/Window/Pillars/Network/LatencySeries.h"
#include "UI/Window/Pillars/Network/PingTargetTable.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

const QColor systemGray(142, 142, 147);

QString milliseconds(double value)
{
    return Format::number(value, 0) + QStringLiteral(" ms");
}

QString dBm(double value)
{
    return Format::number(value, 0) + QStringLiteral(" dBm");
}

// What the latency chart shows before anything was measured.
class LatencyEmptyState final : public QWidget
{
public:
    LatencyEmptyState()
        : m_symbol(new SymbolView(QStringLiteral("speedometer"), 28))
        , m_title(new ClampedText(1))
        , m_description(new WrappingLabel(
              QCoreApplication::translate("NetworkPage", "Orlicat only sends pings when you press \"Test now\" in the Network page or in the popover.")))
    {
        m_title->setText(QCoreApplication::translate("NetworkPage", "Not measured yet"));
        m_title->setFont(styledFont(TextStyle::title3, QFont::DemiBold));
        m_title->setAlignment(Qt::AlignHCenter);
        m_description->setFont(styledFont(TextStyle::callout));
        m_description->setAlignment(Qt::AlignHCenter);
        m_description->setMaximumWidth(420);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(m_symbol, 0, Qt::AlignHCenter);
        column->addSpacing(6);
        column->addWidget(m_title);
        // A wrapping text takes the width it is given: centre it between stretches.
        auto *centred = new QHBoxLayout;
        centred->addStretch(1);
        centred->addWidget(m_description, 10);
        centred->addStretch(1);
        column->addLayout(centred);
        column->addStretch(1);
        applyPalette();
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, [this] { applyPalette(); });
    }

private:
    void applyPalette()
    {
        const Palette &palette = ThemeState::shared().palette();
        m_symbol->setColor(palette.secondary);
        m_title->setColor(palette.primary);
        m_description->setColor(palette.secondary);
    }

    SymbolView *m_symbol;
    ClampedText *m_title;
    WrappingLabel *m_description;
};

// A block with the page's side margins.
QWidget *padded(QWidget *content, int top = 12, int bottom = 12)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, top, 20, bottom);
    layout->addWidget(content);
    return box;
}

} // namespace

NetworkPage::NetworkPage(const MonitorSet &monitors, DeviceMonitor *devices, const PillarPageInputs &inputs,
                         QWidget *parent)
    : QWidget(parent)
    , m_monitors(monitors)
    , m_devices(devices)
    , m_inputs(inputs)
    , m_read([this] { return NetworkPageState::read(m_monitors, m_devices); })
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("networkPage"));
    build();
    connectSources();
    m_refresh->schedule();
}

NetworkPage::~NetworkPage()
{
    // A page dropped by the window goes without a hide event.
    disappear();
}

SpeedTestSources NetworkPage::speedTestSources(const MonitorSet &monitors)
{
    SpeedTestSources sources{monitors.speedTests, monitors.network, monitors.powerSaver, monitors.clock, {}};
    if (monitors.network && monitors.speedTests && monitors.defaults)
        sources.begin = SpeedTestFlow::starter(*monitors.network, *monitors.speedTests, *monitors.defaults);
    return sources;
}

void NetworkPage::build()
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const auto divider = [this] { m_column->addWidget(new Divider); };

    m_hero = new PageHero(ProcessActions::Environment::system(m_monitors.processes), *m_monitors.defaults);
    m_column->addWidget(m_hero);
    divider();
    m_path = new ConnectionPathDiagram;
    m_column->addWidget(padded(m_path));
    divider();
    m_column->addWidget(new LatencyControls(m_monitors));
    divider();
    m_speedTest = new SpeedTestBlock(speedTestSources(m_monitors));
    m_column->addWidget(m_speedTest);
    divider();
    m_figures = new StatRow;
    m_column->addWidget(m_figures);
    m_notesBlock = new QWidget;
    m_notesColumn = new QVBoxLayout(m_notesBlock);
    m_notesColumn->setContentsMargins(20, 0, 20, 12);
    m_notesColumn->setSpacing(4);
    m_notesBlock->setVisible(false);
    m_column->addWidget(m_notesBlock);
    divider();

    m_wifiBlock = new QWidget;
    auto *wifiColumn = new QVBoxLayout(m_wifiBlock);
    wifiColumn->setContentsMargins(0, 0, 0, 0);
    wifiColumn->setSpacing(0);
    m_wifiRow = new StatRow;
    wifiColumn->addWidget(m_wifiRow);
    wifiColumn->addWidget(new Divider);
    m_wifiBlock->setVisible(false);
    m_column->addWidget(m_wifiBlock);

    const Clock &clock = m_monitors.clock ? *m_monitors.clock : Clock::system();
    ChartLoads *loads = m_monitors.history ? &m_monitors.history->loads() : nullptr;
    const auto trend = [&clock, loads] {
        auto *chart = new TrendChart(clock);
        chart->setChartLoads(loads);
        return chart;
    };
    m_latency = trend();
    m_latency->setPlaceholder(new LatencyEmptyState);
    m_latencyBlock = new ChartBlock(QCoreApplication::translate("NetworkPage", "Latency"), 220, m_latency);
    m_column->addWidget(m_latencyBlock);

    m_signalBlock = new QWidget;
    auto *signalColumn = new QVBoxLayout(m_signalBlock);
    signalColumn->setContentsMargins(0, 0, 0, 0);
    signalColumn->setSpacing(0);
    signalColumn->addWidget(new Divider);
    m_signal = trend();
    m_signal->setPlaceholder(new EmptyChart);
    signalColumn->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Wi-Fi signal"), 150, m_signal));
    m_signalBlock->setVisible(false);
    m_column->addWidget(m_signalBlock);
    divider();

    m_traffic = trend();
    m_traffic->setPlaceholder(new EmptyChart);
    m_column->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Network traffic"), 220, m_traffic));
    divider();
    m_traceroute = new TracerouteBlock(m_monitors);
    m_column->addWidget(m_traceroute);
    divider();
    m_apps = new NetworkAppsBlock;
    connect(m_apps, &NetworkAppsBlock::processSelected, this, &NetworkPage::processSelected);
    m_column->addWidget(m_apps);
    divider();

    m_daily = new DailyDataChart;
    m_daily->setChartLoads(loads);
    m_daily->setPlaceholder(new EmptyChart);
    m_column->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Data per day"), 150, m_daily));
    m_dailyNote = new WrappingLabel(NetworkPageModel::dailyFootnote());
    m_dailyNote->setFont(styledFont(TextStyle::caption));
    m_column->addWidget(padded(m_dailyNote, 0, 12));
    divider();

    NetworkMonitor *network = m_monitors.network;
    m_details = new ConnectionDetailsBlock([network] {
        if (network)
            network->refreshDetails();
    });
    connect(m_details, &ConnectionDetailsBlock::checkPublicIPRequested, this, [network] {
        if (auto *lookup = network ? dynamic_cast<PublicIPLookup *>(&network->publicIP()) : nullptr)
            lookup->refresh(network->isConnected(), network->meteredKind());
    });
    m_column->addWidget(m_details);
    divider();
    m_column->addWidget(new PingTargetTable(m_monitors));
    m_column->addStretch(1);

    const auto applyPalette = [this] {
        m_dailyNote->setColor(Theme::tertiary(ThemeState::shared().palette()));
        for (WrappingLabel *note : std::as_const(m_noteLabels))
            note->setColor(ThemeState::shared().palette().secondary);
    };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);
}

void NetworkPage::connectSources()
{
    const auto schedule = [this] { m_refresh->schedule(); };
    if (NetworkMonitor *network = m_monitors.network) {
        for (auto signal :
             {&NetworkMonitor::targetsChanged, &NetworkMonitor::isConnectedChanged,
              &NetworkMonitor::interfaceNameChanged, &NetworkMonitor::offlineReasonChanged,
              &NetworkMonitor::meteredKindChanged, &NetworkMonitor::wifiRSSIChanged,
              &NetworkMonitor::signalHistoryChanged, &NetworkMonitor::wifiNameChanged,
              &NetworkMonitor::downloadBytesPerSecondChanged, &NetworkMonitor::uploadBytesPerSecondChanged,
              &NetworkMonitor::detailsChanged, &NetworkMonitor::routerChanged, &NetworkMonitor::dnsChanged,
              &NetworkMonitor::downloadHistoryChanged, &NetworkMonitor::uploadHistoryChanged,
              &NetworkMonitor::isWiredChanged, &NetworkMonitor::sessionChanged})
            connect(network, signal, this, schedule);
        if (auto *lookup = dynamic_cast<PublicIPLookup *>(&network->publicIP())) {
            for (auto signal : {&PublicIPLookup::isEnabledChanged, &PublicIPLookup::ipv4Changed,
                                &PublicIPLookup::ipv6Changed, &PublicIPLookup::isCheckingChanged,
                                &PublicIPLookup::failedChanged, &PublicIPLookup::waitingForRequestChanged})
                connect(lookup, signal, this, schedule);
        }
    }
    if (AlertEngine *alerts = m_monitors.alerts)
        connect(alerts, &AlertEngine::pillarsChanged, this, schedule);
    if (m_devices)
        connect(m_devices, &DeviceMonitor::wifiChanged, this, schedule);
    if (ProcessMonitor *processes = m_monitors.processes)
        connect(processes, &ProcessMonitor::topNetworkChanged, this, schedule);
    if (HistoryStore *history = m_monitors.history) {
        connect(&history->loads(), &ChartLoads::revisionChanged, this, schedule);
        AppNetworkTotals &totals = history->processes().networkTotals();
        connect(&totals, &AppNetworkTotals::topTodayChanged, this, schedule);
        connect(&totals, &AppNetworkTotals::topSessionChanged, this, schedule);
    }
}

void NetworkPage::setInputs(const PillarPageInputs &inputs)
{
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    m_refresh->schedule();
}

void NetworkPage::setReader(std::function<NetworkPageState()> read)
{
    m_read = std::move(read);
    m_refresh->schedule();
}

void NetworkPage::refreshNow()
{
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
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_devices)
        m_devices->start(DeviceMonitor::Scope::wifi);
    if (m_monitors.network)
        m_monitors.network->refreshDetails();
}

void NetworkPage::disappear()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    if (m_devices)
        m_devices->stop(DeviceMonitor::Scope::wifi);
}

QList<Sample> NetworkPage::samples(const QString &metric, const TimeSeries &memory) const
{
    if (!m_monitors.history)
        return memory.samples();
    return chartSamples(*m_monitors.history, metric, memory, m_inputs.range, 1);
}

void NetworkPage::refresh()
{
    namespace Model = NetworkPageModel;
    const Palette &palette = ThemeState::shared().palette();
    const NetworkPageState state = m_read();

    const NetworkHero hero = Model::hero(state);
    const PageHeroModel heroModel = pageHeroModel(hero.value, hero.unit, state.status, palette);
    if (heroModel != m_hero->model())
        m_hero->setModel(heroModel);

    const ConnectionPathStops path = Model::connectionPath(state);
    if (path != m_path->path())
        m_path->setPath(path);

    const QColor signalColor = Model::signalColor(state.status, palette);
    const QList<Stat> figures = Model::figures(state, palette) + Model::connectionStats(state, signalColor);
    if (figures != m_figures->stats())
        m_figures->setStats(figures);

    const QStringList notes = Model::probeNotes(state);
    if (notes != m_notes) {
        m_notes = notes;
        qDeleteAll(m_noteLabels);
        m_noteLabels.clear();
        for (const QString &note : notes) {
            auto *label = new WrappingLabel(note);
            label->setFont(styledFont(TextStyle::callout));
            label->setColor(palette.secondary);
            m_notesColumn->addWidget(label);
            m_noteLabels.append(label);
        }
        m_notesBlock->setVisible(!notes.isEmpty());
    }

    m_wifiBlock->setVisible(state.wifi.has_value());
    if (state.wifi) {
        const QList<Stat> wifi = Model::wifiStats(*state.wifi, signalColor);
        if (wifi != m_wifiRow->stats())
            m_wifiRow->setStats(wifi);
    }

    const TimeRange range = m_inputs.range;
    const QList<TrendSeries> latency
        = m_monitors.history
              ? latencySeries(state.targets, state.router, state.pillarLevel, *m_monitors.history, range, palette)
              : QList<TrendSeries>();
    m_latency->setSeries(latency, range, 0, std::nullopt, m_inputs.limits.latency, false, false, milliseconds);
    m_latencyBlock->setNote(Model::latencyNote(latency, state.configuredPingInterval));

    const QList<Sample> signal = samples(rawValue(HistoryMetric::wifiSignal), state.signalHistory);
    m_signalBlock->setVisible(!signal.isEmpty());
    m_signal->setSeries({{QCoreApplication::translate("NetworkPage", "Wi-Fi signal"), signal, signalColor.isValid() ? signalColor : palette.accent}}, range,
                        -90, -30, m_inputs.limits.wifiSignal, false, false, dBm);

    m_traffic->setSeries(
        {{QCoreApplication::translate("NetworkPage", "Download"), samples(rawValue(HistoryMetric::networkDown), state.downloadHistory), palette.accent},
         {QCoreApplication::translate("NetworkPage", "Upload"), samples(rawValue(HistoryMetric::networkUp), state.uploadHistory), systemGray}},
        range, 0, std::nullopt, std::nullopt, false, true, Model::byteRate);

    m_apps->setInputs({state.topNetwork, state.topToday, state.topSession, Model::hasMeteredSession(state)});
    m_daily->setData(state.dailyDownload, state.dailyUpload);
    m_details->setModel(Model::connectionDetails(state));
}

} // namespace Orlicat
