// The network page: connected over Wi-Fi with a weak signal, on a hotspot
// with a target timed over TCP, and offline with Wi-Fi switched off.

#include "Gallery.h"

#include "History/HistoryStore.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "fakes/FakeClock.h"

#include <QTemporaryDir>

#include <cmath>

using namespace Orlicat;

namespace {

// Settings, clock, a history store and a device monitor on fakes; lives as long as the view.
class NetworkStage final : public QObject
{
public:
    // Members are built in the order they are declared, so dir and clock must stay above defaults,
    // which uses both here. The history store is made in the body, after the defaults are
    // registered. Destruction runs the other way round: the store goes before the settings and
    // clock it was given, and the temporary folder with the database files goes last.
    NetworkStage()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
        SettingsDefault::registerDefaults(defaults);
        history = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                 dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                 std::nullopt, defaults, clock);
        // These pointers aim at members of this object, so the struct, and any copy of it, is
        // valid only as long as the stage.
        monitors.defaults = &defaults;
        monitors.clock = &clock;
        monitors.history = history.get();
    }

    // Five minutes of one sample a second, shaped by `shape`.
    TimeSeries series(const std::function<double(int)> &shape) const
    {
        TimeSeries s;
        // The shape receives the age in seconds, not an index. Counting down from 300 to 1 appends
        // the oldest sample first and ends one second before the clock's present.
        for (int i = 300; i > 0; --i)
            s.append(shape(i), clock.now().addSecs(-i));
        return s;
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    std::unique_ptr<HistoryStore> history;
    DeviceMonitor devices{std::make_shared<FakeDeviceReaders>()};
    NetworkPage::Sources monitors;
};

PingTarget target(const NetworkStage &stage, const QString &host, double base, LatencyMethod method = LatencyMethod::icmp)
{
    PingTarget t(host);
    t.method = method;
    // A slow wave of 6 ms around the base, with a 40 ms spike wherever the age is a multiple of 37
    // s. Age 1 is no multiple, so the newest sample has no spike.
    t.history = stage.series([base](int i) { return base + 6 * std::sin(i * 0.21) + (i % 37 == 0 ? 40 : 0); });
    // The current figure is the end of the curve, so number and chart agree: base 24 gives 24 + 6
    // · sin(0.21), about 25.3 ms. constLast needs a list that is not empty, which the series
    // ensures.
    t.latencyMs = t.history.samples().constLast().value;
    // Bases 48 and 62 get losses, 24 and 31 get none.
    t.lossPercent = base > 40 ? 2.5 : 0;
    return t;
}

ProcessUsage app(qint32 pid, const QString &name, double in, double out)
{
    ProcessUsage p;
    p.id = pid;
    p.name = name;
    p.networkIn = in;
    p.networkOut = out;
    return p;
}

QList<Sample> days(const NetworkStage &stage, std::initializer_list<double> values)
{
    QList<Sample> list;
    // The last value belongs to today and the first to the earliest day. Seven values start six
    // days back, and the counter reaches 0 at the last one. An empty list skips the loop and gives
    // an empty result.
    int day = int(values.size()) - 1;
    for (double value : values)
        list.append({0, stage.clock.now().addDays(-day--), value});
    return list;
}

// A connected page with its figures filled in, and the base that the hotspot state starts from. A
// field added here shows up there too unless it is reset.
NetworkPageState wifiState(const NetworkStage &stage)
{
    NetworkPageState s;
    s.isConnected = true;
    s.hasWiFiInterface = true;
    s.targets = {target(stage, QStringLiteral("1.1.1.1"), 24), target(stage, QStringLiteral("9.9.9.9"), 31),
                 target(stage, QStringLiteral("example.org"), 48)};
    RouterProbe router;
    router.address = QStringLiteral("192.168.1.1");
    router.history = stage.series([](int i) { return 3 + 1.5 * std::sin(i * 0.5); });
    router.latencyMs = 3.4;
    router.measuredAt = stage.clock.now();
    router.hasAnswered = true;
    s.router = router;
    s.dns = DNSCheck{DNSProbe::Outcome::answered(21), stage.clock.now()};
    s.downloadBytesPerSecond = 2.4 * 1048576;
    s.uploadBytesPerSecond = 180 * 1024;
    s.downloadHistory = stage.series([](int i) { return (1.5 + std::sin(i * 0.07)) * 1048576; });
    s.uploadHistory = stage.series([](int i) { return (120 + 60 * std::sin(i * 0.11)) * 1024; });
    // Swings between −75 and −65 dBm.
    s.signalHistory = stage.series([](int i) { return -70 - 5 * std::sin(i * 0.05); });
    // The strength of −74 dBm is written three times, here, in the link and in the status message,
    // and has to be changed in all of them together.
    s.wifiRSSI = -74;
    s.wifiName = QStringLiteral("Quintela Home 5G");
    WiFiLink link;
    link.rssi = -74;
    link.noise = -92;
    link.rate = 432;
    link.channel = 36;
    link.band = QStringLiteral("5 GHz");
    link.channelWidth = QStringLiteral("80 MHz");
    link.frequencyMHz = 5180;
    link.standard = QStringLiteral("802.11ax");
    link.security = QStringLiteral("WPA2 Personal");
    s.wifi = link;
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = AlertLevel::warning;
    status.summary = QStringLiteral("Weak Wi-Fi signal");
    status.message = QStringLiteral("The Wi-Fi signal is weak (−74 dBm), so pages may load slowly.");
    status.advice = QStringLiteral("Move closer to the router.");
    status.fault = NetworkFault::local;
    status.signal = WiFiQuality::weak;
    status.suspectsSignal = true;
    s.status = status;
    s.pillarLevel = AlertLevel::warning;
    s.details.ipv4 = QStringLiteral("192.168.1.23");
    s.details.subnetMask = QStringLiteral("255.255.255.0");
    s.details.gateway = QStringLiteral("192.168.1.1");
    s.details.dnsServers = {QStringLiteral("192.168.1.1")};
    s.details.mtu = 1500;
    // Both addresses come from ranges reserved for documentation, so they belong to no real host.
    s.publicIP = {true, QStringLiteral("203.0.113.45"), QStringLiteral("2001:db8::45"), false, false, false};
    s.dailyDownload = days(stage, {1.2e9, 0.8e9, 2.1e9, 0.4e9, 1.6e9, 0.9e9, 0.35e9});
    s.dailyUpload = days(stage, {0.2e9, 0.1e9, 0.3e9, 0.05e9, 0.2e9, 0.1e9, 0.04e9});
    s.topNetwork = {app(301, QStringLiteral("firefox-esr"), 1.9 * 1048576, 96 * 1024),
                    app(302, QStringLiteral("thunderbird"), 210 * 1024, 12 * 1024)};
    // Shifting by 20 turns MiB into bytes, so 812 becomes 851,443,712. The ULL suffix keeps the
    // shift in 64 bits; a plain int would overflow from 2048 MiB on.
    s.topToday = {{QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), 812ULL << 20, 41ULL << 20},
                  {QStringLiteral("apt"), QStringLiteral("apt"), 230ULL << 20, 1ULL << 20}};
    return s;
}

NetworkPageState hotspotState(const NetworkStage &stage)
{
    // Router, DNS, rates, daily totals and address details stay as on Wi-Fi. What must not carry
    // over, such as the warning, the link details and the signal history, is cleared or replaced
    // below.
    NetworkPageState s = wifiState(stage);
    s.status.reset();
    s.pillarLevel = AlertLevel::normal;
    s.wifi.reset();
    s.wifiRSSI = -58;
    s.signalHistory = TimeSeries();
    s.targets = {target(stage, QStringLiteral("example.org"), 62, LatencyMethod::tcp)};
    s.meteredKind = MeteredKind::hotspot;
    MeteredSession session;
    session.kind = MeteredKind::hotspot;
    session.startedAt = stage.clock.now().addSecs(-3 * 3600);
    // 1.2 GiB down and 0.3 GiB up. The one app listed for the session stays below both with 1100
    // MiB and 80 MiB.
    session.downloadBytes = 1288490188;
    session.uploadBytes = 322122547;
    s.session = session;
    s.topSession = {{QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), 1100ULL << 20, 80ULL << 20}};
    s.publicIP = {true, std::nullopt, std::nullopt, false, false, true};
    return s;
}

NetworkPageState offlineState(const NetworkStage &stage)
{
    NetworkPageState s;
    s.isConnected = false;
    s.offlineReason = OfflineReason::wifiOff;
    PillarStatus status;
    status.pillar = Pillar::network;
    status.level = AlertLevel::critical;
    status.summary = QStringLiteral("Offline");
    status.message = QStringLiteral("Wi-Fi is off.");
    s.status = status;
    s.pillarLevel = AlertLevel::critical;
    // Seven dated zeros rather than an empty list, so the days are there but without traffic.
    s.dailyDownload = days(stage, {0, 0, 0, 0, 0, 0, 0});
    s.dailyUpload = s.dailyDownload;
    return s;
}

QWidget *networkPage(const std::function<NetworkPageState(const NetworkStage &)> &state,
              std::optional<NetworkAppsBlock::Period> period = std::nullopt)
{
    // The page is built on pointers into the stage, so the stage becomes its child and is deleted
    // with it, after the page's own destructor has run.
    auto *stage = new NetworkStage;
    auto *networkPage = new NetworkPage(stage->monitors, &stage->devices, PillarPageInputs{});
    stage->setParent(networkPage);
    const NetworkPageState s = state(*stage);
    // The state is worked out once and captured by value. Each refresh therefore reads the same
    // snapshot, and the reader does not need the stage.
    networkPage->setReader([s] { return s; });
    // The reader has to be in place before this call, which brings the state into the page. The
    // period is chosen afterwards, and without one the apps block keeps its own.
    networkPage->refreshNow();
    if (period) {
        networkPage->appsBlock()->setPeriod(*period);
    }
    return networkPage;
}

// The first and third entries share one state and differ only in the period set on the apps block.
const Gallery::Area windowNetworkArea{QStringLiteral("window-network"), QStringLiteral("Window: network page"), {
    {QStringLiteral("wifi"), QStringLiteral("Network page on Wi-Fi with a weak signal"),
     [] { return networkPage(wifiState); }, 860, Gallery::Surface::window},
    {QStringLiteral("hotspot"), QStringLiteral("Network page on a hotspot, one target over TCP, this connection's apps"),
     [] { return networkPage(hotspotState, NetworkAppsBlock::Period::session); }, 860, Gallery::Surface::window},
    {QStringLiteral("today"), QStringLiteral("Network page on Wi-Fi, apps of today"),
     [] { return networkPage(wifiState, NetworkAppsBlock::Period::today); }, 860, Gallery::Surface::window},
    {QStringLiteral("offline"), QStringLiteral("Network page offline with Wi-Fi switched off"),
     [] { return networkPage(offlineState); }, 860, Gallery::Surface::window},
}};

} // namespace
