// Three blocks of the network page: the latency strip (on demand, a
// detailed test running, a TCP result), the traceroute block (idle, tracing,
// finished, failed) and the ping target table by level.

#include "Gallery.h"

#include "Alerts/AlertEngine.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Pillars/Network/LatencyControls.h"
#include "UI/Window/Pillars/Network/PingTargetTable.h"
#include "UI/Window/Pillars/Network/TracerouteBlock.h"
#include "fakes/FakeClock.h"
#include "Monitors/Processes/ProcessControl.h"

#include <QTemporaryDir>

using namespace Orlicat;

namespace {

// Puts blocks of the network page into columns, one captioned widget per state, with the inputs
// written by hand instead of measured. The three builder functions follow one path: create a
// stage, create the views, set their inputs, and pass both to stageColumn, which makes the stage a
// child of the column. Traceroute blocks and target tables hold pointers into the stage, so it
// must not go before them. The latency strips take just a time from it.
constexpr int blocksPageWidth = 860;

// Settings, clock and an engine a view draws with; lives as long as the view.
class NetworkBlocksStage final : public QObject
{
public:
    // Initialisation follows the declarations, so dir and clock come before defaults, and defaults
    // before engine. The check given to the engine answers true for any process id, so the picture
    // does not depend on what runs on the machine. The default settings are registered once the
    // engine exists.
    NetworkBlocksStage()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
        , engine(defaults, clock, std::nullopt, [](qint32) { return true; })
    {
        SettingsDefault::registerDefaults(defaults);
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    AlertEngine engine{UserDefaults::standard(), Clock::system(), systemBootTime(), ProcessControl::terminationCheck()};
};

// The views one under another, owning the stage.
QWidget *stageColumn(NetworkBlocksStage *stage, const QList<QWidget *> &views)
{
    QWidget *widget = Gallery::stacked(views, 0, 0);
    stage->setParent(widget);
    return widget;
}

QWidget *latencyStrips()
{
    auto *stage = new NetworkBlocksStage;
    // 95 seconds before the stage's clock, so 12:33:21.
    const QDateTime at = stage->clock.now().addSecs(-95);
    // Each strip shows its own interval, not the stage's setting: the strips read no settings.
    const LatencyControls::Sources readsNothing;

    auto *onDemand = new LatencyControls(readsNothing);
    // The one strip of the four that leaves latencyInterval at its default.
    LatencyControlsInputs idle;
    idle.test = {true, false, at, 0};
    onDemand->setInputs(idle);

    auto *running = new LatencyControls(readsNothing);
    LatencyControlsInputs detailed;
    detailed.test = {true, false, at, 5};
    // Progress and a finished result are set together, so the strip is drawn with a new test under
    // way while an earlier result is still at hand.
    detailed.detailedProgress = 7;
    detailed.latencyInterval = 1;
    detailed.powerSaver = true;
    detailed.detailedResult =
        LatencyTestResult{QStringLiteral("1.1.1.1"), 20, 20, 11.2, 13.9, 19.6, 1.8, at, LatencyMethod::icmp};
    running->setInputs(detailed);

    auto *tcp = new LatencyControls(readsNothing);
    LatencyControlsInputs result;
    result.test = {true, true, at, 1};
    result.latencyInterval = 1;
    // 17 of 20 came back, so three were lost, or 15 %.
    result.detailedResult =
        LatencyTestResult{QStringLiteral("example.org"), 20, 17, 38.2, 44.6, 97.1, 12.3, at, LatencyMethod::tcp};
    tcp->setInputs(result);

    auto *offline = new LatencyControls(readsNothing);
    LatencyControlsInputs none;
    // No time is given, as nothing has been measured while offline.
    none.test = {false, false, std::nullopt, 0};
    none.latencyInterval = 30;
    offline->setInputs(none);

    return stageColumn(stage, {Gallery::captioned(QStringLiteral("On demand, measured"), onDemand),
                          Gallery::captioned(QStringLiteral("Detailed test running, Power Saver"), running),
                          Gallery::captioned(QStringLiteral("Measuring, TCP result with losses"), tcp),
                          Gallery::captioned(QStringLiteral("Offline, every 30 s"), offline)});
}

Traceroute::Hop hop(int ttl, std::optional<QString> address, std::optional<double> best, bool reached = false,
                    std::optional<QString> name = std::nullopt)
{
    Traceroute::Hop h;
    h.ttl = ttl;
    h.address = std::move(address);
    h.name = std::move(name);
    // Three tries per hop, the last one without an answer: 2.4 ms gives 2.4, 2.8 and none. The
    // test of best guards the addition, since an empty optional must not be dereferenced; without
    // a best time all three stay empty.
    h.times = {best, best ? std::optional(*best + 0.4) : std::nullopt, std::nullopt};
    h.reachedTarget = reached;
    return h;
}

QWidget *traceroutes()
{
    auto *stage = new NetworkBlocksStage;
    const QString router = QStringLiteral("192.168.1.1");
    // Hop 1 reuses the router address that is also passed to the block, so the two match. Hop 3
    // stays silent, with neither address nor time. Hop 4 carries the jump from 9.2 to 48.7 ms that
    // the finished caption speaks of, and a name long enough to test the layout.
    const QList<Traceroute::Hop> hops{
        hop(1, router, 2.4, false, QStringLiteral("fritz.box")),
        hop(2, QStringLiteral("100.64.0.1"), 9.2),
        hop(3, std::nullopt, std::nullopt),
        hop(4, QStringLiteral("62.115.37.128"), 48.7, false,
            QStringLiteral("ae12.mx-core-01.frankfurt.example-carrier-backbone.net")),
        hop(5, QStringLiteral("1.1.1.1"), 49.3, true, QStringLiteral("one.one.one.one")),
    };
    // Captures the stage pointer by reference, which is fine because the lambda is called only
    // within this function. The block itself receives the addresses of the stage's settings and
    // clock, and those last as long as the column.
    const auto block = [&](TracerouteRun::State state, QList<Traceroute::Hop> shown, const QString &target) {
        auto *view = new TracerouteBlock({nullptr, &stage->defaults, &stage->clock});
        view->setInputs({target, router, state, target, std::move(shown)});
        return view;
    };
    const QString cloudflare = QStringLiteral("1.1.1.1");
    return stageColumn(stage, {
        Gallery::captioned(QStringLiteral("Idle"), block(TracerouteRun::State::idle, {}, cloudflare)),
        Gallery::captioned(QStringLiteral("Tracing"), block(TracerouteRun::State::running, hops.mid(0, 3), cloudflare)),
        Gallery::captioned(QStringLiteral("Finished, delay after the router"),
                           block(TracerouteRun::State::finished, hops, cloudflare)),
        Gallery::captioned(QStringLiteral("Failed"),
                           block(TracerouteRun::State::failed, {}, QStringLiteral("nowhere.example"))),
    });
}

QWidget *pingTargets()
{
    auto *stage = new NetworkBlocksStage;
    // Set explicitly so the levels below do not hang on the registered default: 12.6 ms is under
    // the limit, 120 ms is over it, and 180 ms comes with 5 % loss on top.
    stage->defaults.setValue(SettingsKey::latencyLimit, 100.0);
    const auto target = [](const char *host, std::optional<double> latency, std::optional<double> loss) {
        PingTarget t(QString::fromLatin1(host));
        t.latencyMs = latency;
        t.lossPercent = loss;
        return t;
    };
    PingTarget tcp = target("example.org", 42.4, 0);
    tcp.method = LatencyMethod::tcp;
    // A blocked target has neither latency nor loss, which differs from a loss of 0.
    PingTarget router = target("192.168.1.1", std::nullopt, std::nullopt);
    router.isBlocked = true;
    // The order matches the caption of the full table, so move both together.
    const QList<PingTarget> targets{target("1.1.1.1", 12.6, 0), target("9.9.9.9", 120, 0), tcp,
                                    target("8.8.8.8", 180, 5.0), router};
    auto *full = new PingTargetTable({nullptr, &stage->engine});
    full->setTargets(targets);
    // Never given targets, so it shows the table's empty state.
    auto *empty = new PingTargetTable({nullptr, &stage->engine});
    return stageColumn(stage, {Gallery::captioned(QStringLiteral("Normal, warning, TCP, critical, not allowed"), full),
                          Gallery::captioned(QStringLiteral("No targets"), empty)});
}

// The builders take no arguments and are passed directly, without a lambda around them.
const Gallery::Area windowNetworkBlocksArea{QStringLiteral("window-network-blocks"), QStringLiteral("Window: network page blocks"), {
    {QStringLiteral("latency"), QStringLiteral("Latency strip: on demand, detailed test, TCP result, offline"),
     latencyStrips, blocksPageWidth, Gallery::Surface::window},
    {QStringLiteral("traceroute"), QStringLiteral("Traceroute block: idle, tracing, finished, failed"), traceroutes,
     blocksPageWidth, Gallery::Surface::window},
    {QStringLiteral("ping-targets"), QStringLiteral("Ping targets by level, and none"), pingTargets, blocksPageWidth,
     Gallery::Surface::window},
}};

} // namespace
