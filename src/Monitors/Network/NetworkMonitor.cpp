#include "Monitors/Network/NetworkMonitor.h"

#include "Core/Clock.h"
#include "Core/AbandonableQueue.h"
#include "Monitors/Network/PingCycle.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/Network/WiFiSignalSource.h"
#include "Platform/Network/CounterSource.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/NetworkManagerClient.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/ResolvedClient.h"

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QThread>

#include <utility>

Q_LOGGING_CATEGORY(lcNetwork, "com.ketterby.Orlicat.network")

namespace Orlicat {
namespace {

std::optional<MeteredKind> meteredKindOf(const ConnectionPath &path)
{
    if (!path.isConnected)
        return std::nullopt;
    if (path.isExpensive)
        return MeteredKind::hotspot;
    if (path.isConstrained)
        return MeteredKind::lowData;
    return std::nullopt;
}

// The platform with the real probes where the caller gave none.
NetworkMonitor::Platform withProbes(NetworkMonitor::Platform platform)
{
    if (!platform.probes)
        platform.probes = std::make_shared<NetworkProbes>();
    return platform;
}

} // namespace

NetworkMonitor::Platform NetworkMonitor::Platform::system()
{
    Platform platform;
    auto networkManager = std::make_shared<NetworkManagerClient>(QDBusConnection::systemBus());
    const bool managed = networkManager->isAvailable();
    platform.pathSource = createPathSource(networkManager);
    auto resolved = std::make_shared<ResolvedClient>(QDBusConnection::systemBus());
    platform.details = std::make_shared<LinuxNetworkDetailsSource>(
        SysRoot::system(), managed ? networkManager : std::shared_ptr<NetworkManagerClient>(),
        QProcessEnvironment::systemEnvironment(),
        resolved->isAvailable() ? resolved : std::shared_ptr<ResolvedClient>());
    platform.counters = std::make_shared<LinuxCounterSource>();
    platform.publicIP = std::make_shared<PublicIPLookup>(Clock::system());
    platform.wifi = std::make_shared<LinuxWiFiBackend>(
        SysRoot::system(), managed ? networkManager : std::shared_ptr<NetworkManagerClient>());
    return platform;
}

NetworkMonitor::NetworkMonitor(const Clock &clock, Platform platform, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_platform(withProbes(std::move(platform)))
{
    // A main-thread object: the last share, a read's that ended late, deletes it on its thread.
    m_pathSource = std::shared_ptr<PathSource>(m_platform.pathSource.release(), [](PathSource *source) {
        if (QThread::currentThread() == source->thread())
            delete source;
        else
            source->deleteLater();
    });
    m_pathQueue = std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.pathmonitor"),
                                                     SerialQueue::Priority::Default);
    m_link = std::make_unique<NetworkLink>();
    m_details = std::make_unique<NetworkDetailsReader>(m_clock, *m_link, m_platform.details, m_platform.publicIP,
                                                       *m_pathQueue);
    m_sessions = std::make_unique<MeteredSessionKeeper>(*m_link);
    m_throughput = std::make_unique<ThroughputMeter>(m_clock, *m_link, m_platform.counters, m_reads, *m_sessions);
    m_wifi = std::make_unique<WiFiSignalMeter>(m_clock, *m_link, m_platform.wifi);
    m_router = std::make_unique<RouterProber>(m_clock, *m_details, m_platform.probes);
    m_dns = std::make_unique<DNSChecker>(m_clock, *m_details, m_platform.probes, m_abandoned);
    m_schedule = std::make_unique<PingSchedule>(*m_link, [this] { m_pings->send(1, false); });
    m_pings = std::make_unique<PingRounds>(
        m_clock, PingRounds::Parts{*m_link, *m_details, *m_router, *m_dns, *m_schedule}, m_platform.probes,
        m_platform.speedTestIsIdle, m_abandoned, m_platform.defaultPingTarget);
    m_latencyTest = std::make_unique<DetailedLatencyTest>(m_clock, *m_link, *m_pings, m_platform.probes, m_abandoned);

    connect(m_pathSource.get(), &PathSource::changed, this, &NetworkMonitor::requestPath);
    m_pathSource->start();
    requestPath();
}

NetworkMonitor::~NetworkMonitor()
{
    *m_abandoned = true;
    stop();
    disconnect(m_pathSource.get(), nullptr, this, nullptr);

    // A probe may hang for its whole time-out: what runs is abandoned, not awaited.
    std::vector<AbandonableQueue *> queues{m_pathQueue.get(), &m_latencyTest->queue(), &m_dns->queue()};
    for (const auto &queue : m_pings->queues().queues())
        queues.push_back(queue.get());
    for (const auto &queue : m_router->queues())
        queues.push_back(queue.get());
    // The quit's end waits for what is left within its deadline.
    for (AbandonableQueue *queue : queues)
        queue->abandon();
    m_wifi->source().abandon();
}

// MARK: Lifecycle

void NetworkMonitor::start(double interval, double pingInterval)
{
    stop();
    m_reads.start(interval, [this] { tick(); });
    tick();
    m_schedule->setConfiguredInterval(pingInterval);
    m_schedule->schedule(true);
}

void NetworkMonitor::tick()
{
    m_throughput->refresh();
    m_pings->expireStaleResults();
    m_wifi->refresh();
}

void NetworkMonitor::stop()
{
    m_reads.stop();
    m_schedule->stop();
}

// MARK: Path changes

void NetworkMonitor::requestPath()
{
    // One read at a time; changes announced meanwhile lead to one more read afterwards.
    if (m_pathReadInFlight) {
        m_pathReadAgain = true;
        return;
    }
    m_pathReadInFlight = true;
    m_pathReadAgain = false;
    m_pathQueue->async(
        this, m_pathSource, [](const PathSource &source) { return ConnectionPath(source.read()); },
        [this](ConnectionPath path) {
            m_pathReadInFlight = false;
            apply(path);
            if (m_pathReadAgain)
                requestPath();
        });
}

void NetworkMonitor::apply(const ConnectionPath &path)
{
    const QDateTime now = m_clock.now();
    qCDebug(lcNetwork) << "path:" << (path.isConnected ? "connected" : "offline")
                       << path.interfaceName.value_or(QString()) << "expensive" << path.isExpensive
                       << "constrained" << path.isConstrained;

    startNewConnection(path);
    // A new link shows as a path change: a Wi-Fi interface may have come.
    m_wifi->pathChanged();
    if (m_link->takeWiFiInterface(path))
        m_wifi->followInterface();

    m_pings->log().followPath(m_link->isConnected(), path.isConnected, m_pings->lastMeasuredAt().has_value(), now);
    m_link->publish(path);
    followMeteredKind(path, now);

    // What the new path changes: the ping schedule, the details, the signal and a first round.
    m_schedule->schedule(false);
    m_details->refresh();
    m_wifi->refresh();
    if (m_schedule->interval() > 0)
        m_pings->send(1, false);
}

void NetworkMonitor::startNewConnection(const ConnectionPath &path)
{
    // A new connection: router and DNS are probed afresh; a new interface restarts throughput.
    const bool sameName = m_link->interfaceName() == path.interfaceName;
    if (m_link->isConnected() != path.isConnected || !sameName) {
        m_router->forget();
        m_dns->forget();
        if (!sameName)
            m_throughput->restart();
    }
}

void NetworkMonitor::followMeteredKind(const ConnectionPath &path, const QDateTime &now)
{
    // A metered link counts its data in a session, resumed when the link comes back soon.
    const std::optional<MeteredKind> kind = meteredKindOf(path);
    if (path.isConnected)
        m_sessions->follow(kind, path.interfaceName, now);
    // The speed-test centre and the settings hear of a change of kind.
    if (m_link->setMeteredKind(kind))
        m_platform.speedTest->connectionChanged(kind);
    if (onMeteredKind)
        onMeteredKind(kind);
}

} // namespace Orlicat
