#include "Monitors/Network/NetworkMonitor.h"

#include "Core/Clock.h"
#include "Core/Observable.h"
#include "Core/SamplingTimer.h"
#include "Core/SerialQueue.h"
#include "Monitors/Network/PingCycle.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/Network/WiFiSignalSource.h"
#include "Platform/Network/CounterSource.h"
#include "Platform/Network/NetworkDetailsSource.h"
#include "Platform/Network/NetworkManagerClient.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/ResolvedClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcNetwork, "com.ketterby.Orlicat.network")

namespace Orlicat {
namespace {

// A metered session resumes when its link is seen again within this many seconds.
constexpr double sessionResumeSeconds = 900;
// A narrow counter difference this large is a counter reset, not traffic.
constexpr std::uint64_t narrowResetThreshold = 2'147'483'647;
// Rounds and router probes in flight at once each have a queue.
constexpr int roundQueues = 8;
constexpr int routerQueues = 3;

QString networkLabel()
{
    return QCoreApplication::translate("NetworkMonitor", "Network");
}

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

void armTimer(QTimer *timer, double seconds)
{
    timer->setInterval(std::max(1, int(seconds * 1000.0)));
    timer->setTimerType(samplingTimerType(timer->interval()));
    timer->start();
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
    , m_platform(std::move(platform))
    , m_interfaceType(networkLabel())
{
    m_signalSource = std::make_unique<WiFiSignalSource>(m_platform.wifi, m_clock);
    m_pathQueue = std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.pathmonitor"), SerialQueue::Priority::Default,
                                                SerialQueue::Thread::Gathered);
    m_pingQueue = std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.ping"), SerialQueue::Priority::Default);
    m_dnsQueue = std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.dns"), SerialQueue::Priority::Utility);
    for (int i = 0; i < roundQueues; ++i)
        m_roundQueues.push_back(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.ping.round"),
                                                              SerialQueue::Priority::Default));
    for (int i = 0; i < routerQueues; ++i)
        m_routerQueues.push_back(
            std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.router"), SerialQueue::Priority::Utility));

    m_targets = {PingTarget(m_platform.defaultPingTarget)};
    if (!m_platform.probes)
        m_platform.probes = std::make_shared<NetworkProbes>();

    QPointer<NetworkMonitor> self(this);
    m_signalSource->onAnnouncement = [self] {
        if (!self || self->m_wifiRSSI)
            return;
        self->m_lastSignalRead.reset();
        self->refreshSignal();
    };

    connect(m_platform.pathSource.get(), &PathSource::changed, this, &NetworkMonitor::requestPath);
    m_platform.pathSource->start();
    requestPath();
}

NetworkMonitor::~NetworkMonitor()
{
    *m_abandoned = true;
    stop();
    disconnect(m_platform.pathSource.get(), nullptr, this, nullptr);

    // A probe may hang for its whole time-out: what runs is abandoned, not awaited.
    std::vector<SerialQueue *> queues{m_pathQueue.get(), m_pingQueue.get(), m_dnsQueue.get()};
    for (const auto &queue : m_roundQueues)
        queues.push_back(queue.get());
    for (const auto &queue : m_routerQueues)
        queues.push_back(queue.get());
    for (SerialQueue *queue : queues)
        queue->abandon();
    m_signalSource->abandon();
    const auto deadline = std::chrono::steady_clock::now() + SerialQueue::abandonWait;
    for (SerialQueue *queue : queues)
        queue->join(deadline);
    m_signalSource->join(deadline);
    // A path read left running still uses its source: the source stays with it.
    if (!m_pathQueue->join(deadline))
        (void)m_platform.pathSource.release();
}

double NetworkMonitor::pingInterval() const
{
    return m_meteredKind && m_pausesOnMetered ? 0 : m_configuredPingInterval;
}

// MARK: Lifecycle

void NetworkMonitor::start(double interval, double pingInterval)
{
    stop();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &NetworkMonitor::tick);
    armTimer(m_timer, interval);
    tick();
    m_configuredPingInterval = pingInterval;
    schedulePings(true);
}

void NetworkMonitor::tick()
{
    refreshThroughput();
    expireStaleResults();
    refreshSignal();
}

void NetworkMonitor::stop()
{
    delete m_timer;
    m_timer = nullptr;
    delete m_pingTimer;
    m_pingTimer = nullptr;
    m_scheduledPingInterval = 0;
}

void NetworkMonitor::schedulePings(bool restart)
{
    const double interval = pingInterval();
    if (!restart && interval == m_scheduledPingInterval)
        return;
    m_scheduledPingInterval = interval;
    delete m_pingTimer;
    m_pingTimer = nullptr;
    if (interval <= 0)
        return;
    m_pingTimer = new QTimer(this);
    connect(m_pingTimer, &QTimer::timeout, this, [this] { sendPings(1, false); });
    armTimer(m_pingTimer, interval);
    sendPings(1, false);
}

bool NetworkMonitor::hasRefreshTimer() const
{
    return m_timer != nullptr;
}

bool NetworkMonitor::hasPingTimer() const
{
    return m_pingTimer != nullptr;
}

void NetworkMonitor::setPausesOnMetered(bool on)
{
    if (assignIfChanged(m_pausesOnMetered, on, [&] { Q_EMIT pausesOnMeteredChanged(); }))
        schedulePings(false);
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
    const PathSource *source = m_platform.pathSource.get();
    m_pathQueue->async(
        this, [source] { return ConnectionPath(source->read()); },
        [this](ConnectionPath path) {
            m_pathReadInFlight = false;
            apply(path);
            if (m_pathReadAgain)
                requestPath();
        });
}

QString NetworkMonitor::label(std::optional<InterfaceType> type)
{
    switch (type.value_or(InterfaceType::other)) {
    case InterfaceType::wifi:
        return QStringLiteral("Wi-Fi");
    case InterfaceType::wiredEthernet:
        return QStringLiteral("Ethernet");
    case InterfaceType::cellular:
        return QCoreApplication::translate("NetworkMonitor", "Cellular");
    case InterfaceType::loopback:
    case InterfaceType::other:
        break;
    }
    return networkLabel();
}

void NetworkMonitor::apply(const ConnectionPath &path)
{
    const QDateTime now = m_clock.now();
    qCDebug(lcNetwork) << "path:" << (path.isConnected ? "connected" : "offline")
                       << path.interfaceName.value_or(QString()) << "expensive" << path.isExpensive
                       << "constrained" << path.isConstrained;

    // A new connection: router and DNS are probed afresh; a new interface restarts throughput.
    const bool sameName = m_interfaceName == path.interfaceName;
    if (m_isConnected != path.isConnected || !sameName) {
        // The router record has no equality: every write notifies.
        m_router.reset();
        Q_EMIT routerChanged();
        assignIfChanged(m_dns, std::optional<DNSCheck>(), [&] { Q_EMIT dnsChanged(); });
        m_lastDNSProbe.reset();
        if (!sameName)
            m_previousCounters.reset();
    }

    // A new link shows as a path change: a Wi-Fi interface may have come.
    m_wifiAbsentAt.reset();

    // Another Wi-Fi link, or none: the old link's signal and announcements are forgotten.
    if (!(m_isConnected == path.isConnected && m_wifiInterface == path.wifiInterface)) {
        m_wifiInterface = path.wifiInterface;
        m_signalSource->clearAnnouncements();
        m_signalSource->setMonitoring(m_wifiInterface.has_value());
        forgetSignal();
        m_wifiIsOff = false;
    }

    // The path itself, for the views.
    // A link that was being measured went down: its time down counts as lost rounds.
    if (m_isConnected && !path.isConnected && m_lastMeasuredAt)
        m_disconnectedAt = now;
    else if (path.isConnected)
        m_disconnectedAt.reset();
    assignIfChanged(m_isConnected, path.isConnected, [&] { Q_EMIT isConnectedChanged(); });
    assignIfChanged(m_isWired, path.isWired, [&] { Q_EMIT isWiredChanged(); });
    assignIfChanged(m_interfaceName, path.interfaceName, [&] { Q_EMIT interfaceNameChanged(); });
    assignIfChanged(m_interfaceType, label(path.interfaceType), [&] { Q_EMIT interfaceTypeChanged(); });

    // Why the computer is offline, if it is.
    m_pathOfflineReason = path.offlineReason;
    updateOfflineReason();

    // A metered link counts its data in a session, resumed when the link comes back soon.
    const std::optional<MeteredKind> kind = meteredKindOf(path);
    if (path.isConnected)
        storeSession(kind ? resumedOrStarted(*kind, path.interfaceName, now) : std::nullopt);

    // The speed-test centre and the settings hear of a change of metered kind.
    if (kind != m_meteredKind) {
        m_meteredKind = kind;
        Q_EMIT meteredKindChanged();
        m_platform.speedTest->connectionChanged(kind);
    }
    if (onMeteredKind)
        onMeteredKind(kind);

    // What the new path changes: the ping schedule, the details, the signal and a first round.
    schedulePings(false);
    refreshDetails();
    refreshSignal();
    if (pingInterval() > 0)
        sendPings(1, false);
}

void NetworkMonitor::updateOfflineReason()
{
    std::optional<OfflineReason> reason;
    if (!m_isConnected) {
        reason = m_pathOfflineReason;
        if (!reason && m_wifiIsOff)
            reason = OfflineReason::wifiOff;
    }
    assignIfChanged(m_offlineReason, reason, [&] { Q_EMIT offlineReasonChanged(); });
}

std::optional<MeteredSession> NetworkMonitor::resumedOrStarted(MeteredKind kind,
                                                               const std::optional<QString> &interface,
                                                               const QDateTime &now) const
{
    // A session last seen "in the future" (the clock was set back) is stale, not fresh.
    const qint64 sinceSeen = m_session ? m_session->lastSeenAt.msecsTo(now) : -1;
    if (m_session && m_session->interface == interface && sinceSeen >= 0
        && sinceSeen <= qint64(sessionResumeSeconds * 1000)) {
        MeteredSession resumed = *m_session;
        resumed.kind = kind;
        resumed.lastSeenAt = now;
        return resumed;
    }
    MeteredSession started;
    started.kind = kind;
    started.interface = interface;
    started.startedAt = now;
    started.lastSeenAt = now;
    return started;
}

void NetworkMonitor::storeSession(std::optional<MeteredSession> session)
{
    assignIfChanged(m_session, std::move(session), [&] { Q_EMIT sessionChanged(); });
}

void NetworkMonitor::countMetered(std::uint64_t received, std::uint64_t sent, const QDateTime &at)
{
    if (!m_meteredKind)
        return;
    const std::optional<QDateTime> startedBefore
        = m_session ? std::optional<QDateTime>(m_session->startedAt) : std::nullopt;
    std::optional<MeteredSession> session = resumedOrStarted(*m_meteredKind, m_interfaceName, at);
    if (session->startedAt == startedBefore) {
        session->downloadBytes += received;
        session->uploadBytes += sent;
    }
    storeSession(std::move(session));
}

// MARK: Throughput

std::optional<KernelNetwork::Counters> NetworkMonitor::wideCounters(const QString &interface) const
{
    return m_platform.counters->wideCounters(interface);
}

std::optional<KernelNetwork::Counters> NetworkMonitor::narrowCounters(const QString &interface) const
{
    return m_platform.counters->narrowCounters(interface);
}

void NetworkMonitor::refreshThroughput()
{
    // One read at a time: a tick while one still runs is skipped.
    if (m_countersReadInFlight)
        return;
    m_countersReadInFlight = true;
    // Stamped when asked for: the fake clocks of tests are read on this thread only.
    const QDateTime now = m_clock.now();
    const double uptime = m_clock.monotonicSeconds();
    const std::optional<QString> interface = m_interfaceName;
    m_pathQueue->async(
        this,
        [interface, source = m_platform.counters] {
            std::pair<std::optional<KernelNetwork::Counters>, bool> read{std::nullopt, false};
            if (interface) {
                read.first = source->wideCounters(*interface);
                read.second = read.first.has_value();
                if (!read.first)
                    read.first = source->narrowCounters(*interface);
            }
            return read;
        },
        [this, interface, now, uptime](const std::pair<std::optional<KernelNetwork::Counters>, bool> &read) {
            m_countersReadInFlight = false;
            // Read for an interface the path has left meanwhile: the next tick reads the current one.
            if (interface == m_interfaceName)
                applyThroughput(read.first, read.second, now, uptime);
        });
}

void NetworkMonitor::applyThroughput(const std::optional<KernelNetwork::Counters> &counters, bool wide,
                                     const QDateTime &now, double uptime)
{
    if (!counters) {
        assignIfChanged(m_downloadBytesPerSecond, 0.0, [&] { Q_EMIT downloadBytesPerSecondChanged(); });
        assignIfChanged(m_uploadBytesPerSecond, 0.0, [&] { Q_EMIT uploadBytesPerSecondChanged(); });
        return;
    }
    if (m_previousCounters && m_previousCounters->wide == wide && m_previousCounters->uptime < uptime) {
        const PreviousCounters &previous = *m_previousCounters;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        bool valid = false;
        if (wide) {
            // A counter that went down was reset (the interface came back): skip this interval.
            valid = counters->received >= previous.received && counters->sent >= previous.sent;
            received = counters->received - previous.received;
            sent = counters->sent - previous.sent;
        } else {
            received = std::uint32_t(std::uint32_t(counters->received) - std::uint32_t(previous.received));
            sent = std::uint32_t(std::uint32_t(counters->sent) - std::uint32_t(previous.sent));
            valid = received < narrowResetThreshold && sent < narrowResetThreshold;
        }
        if (valid) {
            const double seconds = uptime - previous.uptime;
            assignIfChanged(m_downloadBytesPerSecond, double(received) / seconds,
                            [&] { Q_EMIT downloadBytesPerSecondChanged(); });
            assignIfChanged(m_uploadBytesPerSecond, double(sent) / seconds,
                            [&] { Q_EMIT uploadBytesPerSecondChanged(); });
            m_downloadHistory.append(m_downloadBytesPerSecond, now);
            Q_EMIT downloadHistoryChanged();
            m_uploadHistory.append(m_uploadBytesPerSecond, now);
            Q_EMIT uploadHistoryChanged();
            countMetered(received, sent, now);
        }
    }
    m_previousCounters = PreviousCounters{counters->received, counters->sent, wide, uptime};
}

// MARK: Details and the public address

std::optional<QString> NetworkMonitor::publicIPConnectionKey() const
{
    if (!m_isConnected)
        return std::nullopt;
    QString metered = QStringLiteral("normal");
    if (m_meteredKind == MeteredKind::hotspot)
        metered = QStringLiteral("hotspot");
    else if (m_meteredKind == MeteredKind::lowData)
        metered = QStringLiteral("lowData");
    return QStringList{m_interfaceName.value_or(QString()), m_details.ipv4.value_or(QString()),
                       m_details.gateway.value_or(QString()), m_details.vpns.join(QLatin1Char(',')), metered}
        .join(QLatin1Char('|'));
}

void NetworkMonitor::refreshDetails()
{
    readDetails({});
}

void NetworkMonitor::readDetails(std::function<void()> then)
{
    if (then)
        m_afterDetails.append(std::move(then));
    // One read at a time; requests meanwhile lead to one more read afterwards.
    if (m_detailsReadInFlight) {
        m_detailsReadAgain = true;
        return;
    }
    m_detailsReadInFlight = true;
    m_detailsReadAgain = false;
    const std::optional<QString> interface = m_isConnected ? m_interfaceName : std::nullopt;
    // The sources ask NetworkManager and resolved over the system bus, which may
    // stall for seconds: read on the path queue, never on the main thread.
    m_pathQueue->async(
        this, [interface, source = m_platform.details] { return NetworkDetails::read(interface, *source); },
        [this, interface](NetworkDetails details) { applyDetails(interface, std::move(details)); });
}

void NetworkMonitor::applyDetails(const std::optional<QString> &interface, NetworkDetails details)
{
    m_detailsReadInFlight = false;
    // Read for an interface the path has left meanwhile: read the current one instead.
    if (interface != (m_isConnected ? m_interfaceName : std::nullopt)) {
        readDetails({});
        return;
    }
    m_detailsReadAt = m_clock.now();
    assignIfChanged(m_details, std::move(details), [&] { Q_EMIT detailsChanged(); });

    const std::optional<QString> key = publicIPConnectionKey();
    if (!m_publicIPConnection || *m_publicIPConnection != key) {
        m_publicIPConnection = key;
        m_platform.publicIP->connectionChanged(m_isConnected, m_meteredKind);
    }

    const QList<std::function<void()>> waiting = std::exchange(m_afterDetails, {});
    if (m_detailsReadAgain)
        readDetails({});
    for (const std::function<void()> &next : waiting)
        next();
}

void NetworkMonitor::setShowsPublicIP(bool on)
{
    m_platform.publicIP->setEnabled(on, m_publicIPConnection.has_value() && m_isConnected, m_meteredKind);
}

// MARK: Wi-Fi signal

void NetworkMonitor::setReadsWiFiName(bool on)
{
    if (!assignIfChanged(m_readsWiFiName, on, [&] { Q_EMIT readsWiFiNameChanged(); }))
        return;
    if (!on) {
        assignIfChanged(m_wifiName, std::optional<QString>(), [&] { Q_EMIT wifiNameChanged(); });
    } else {
        m_lastSignalRead.reset();
        refreshSignal();
    }
}

void NetworkMonitor::refreshSignal()
{
    if (m_isConnected && !m_wifiInterface)
        return;
    if (m_signalInFlight)
        return;
    const double uptime = m_clock.monotonicSeconds();
    if (m_lastSignalRead && uptime - *m_lastSignalRead < m_signalInterval - 0.5)
        return;
    // No Wi-Fi hardware: nothing to read until a link appears, or now and then.
    if (!m_wifiInterface && m_wifiAbsentAt && uptime >= *m_wifiAbsentAt
        && uptime - *m_wifiAbsentAt < absentWiFiRecheckSeconds)
        return;
    m_lastSignalRead = uptime;
    m_signalInFlight = true;
    const int epoch = m_signalEpoch;
    const std::optional<QString> interface = m_wifiInterface;
    const bool readsName = m_readsWiFiName;
    QPointer<NetworkMonitor> self(this);
    m_signalSource->read(interface, readsName, [self, epoch, interface, readsName](std::optional<WiFiReading> reading) {
        if (self)
            self->applySignalReading(reading, epoch, interface, readsName);
    });
}

void NetworkMonitor::applySignalReading(const std::optional<WiFiReading> &reading, int epoch,
                                        const std::optional<QString> &interface, bool readsName)
{
    m_signalInFlight = false;
    if (epoch != m_signalEpoch) {
        refreshSignal();
        return;
    }
    if (!interface && !reading)
        m_wifiAbsentAt = m_clock.monotonicSeconds();
    else
        m_wifiAbsentAt.reset();
    const std::optional<int> rssi
        = m_isConnected && interface && reading ? reading->rssi : std::optional<int>();
    assignIfChanged(m_wifiRSSI, rssi, [&] { Q_EMIT wifiRSSIChanged(); });

    const std::optional<QString> name = m_readsWiFiName && readsName && m_isConnected && interface && reading
        ? reading->ssid
        : std::optional<QString>();
    assignIfChanged(m_wifiName, name, [&] { Q_EMIT wifiNameChanged(); });

    if (rssi) {
        const QDateTime now = m_clock.now();
        m_signalHistory.append(*rssi, now);
        Q_EMIT signalHistoryChanged();
        assignIfChanged(m_signalMeasuredAt, std::optional<QDateTime>(now), [&] { Q_EMIT signalMeasuredAtChanged(); });
    }

    const bool off = !m_isConnected && reading && !reading->isPoweredOn;
    if (off != m_wifiIsOff) {
        m_wifiIsOff = off;
        updateOfflineReason();
    }
}

void NetworkMonitor::forgetSignal()
{
    ++m_signalEpoch;
    assignIfChanged(m_wifiRSSI, std::optional<int>(), [&] { Q_EMIT wifiRSSIChanged(); });
    assignIfChanged(m_wifiName, std::optional<QString>(), [&] { Q_EMIT wifiNameChanged(); });
    m_signalHistory = TimeSeries(TimeSeries::monitorCapacity);
    Q_EMIT signalHistoryChanged();
    assignIfChanged(m_signalMeasuredAt, std::optional<QDateTime>(), [&] { Q_EMIT signalMeasuredAtChanged(); });
    m_lastSignalRead.reset();
}

} // namespace Orlicat
