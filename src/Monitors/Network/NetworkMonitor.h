#pragma once

#include "Settings/SettingsDefault.h"
#include "Core/Collector.h"
#include "Monitors/Network/ConnectionPath.h"
#include "Monitors/Network/DNSChecker.h"
#include "Monitors/Network/LatencyTest.h"
#include "Readings/MeteredSession.h"
#include "Monitors/Network/MeteredSessionKeeper.h"
#include "Readings/NetworkDetails.h"
#include "Monitors/Network/NetworkDetailsReader.h"
#include "Monitors/Network/NetworkLink.h"
#include "Readings/NetworkMonitorTypes.h"
#include "Readings/NetworkReading.h"
#include "Monitors/Network/NetworkSeams.h"
#include "Readings/OfflineReason.h"
#include "Monitors/Network/PingRounds.h"
#include "Monitors/Network/PingSchedule.h"
#include "Monitors/Network/RouterProber.h"
#include "Monitors/Network/ThroughputMeter.h"
#include "Monitors/Network/WiFiSignalMeter.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/WiFiBackend.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>


namespace Orlicat {

class Clock;
class CounterSource;
class NetworkDetailsSource;
class NetworkProbes;
class PathSource;
class AbandonableQueue;
class WiFiBackend;

// The one object that knows the state of the computer's network connection.
// It follows the path and composes the parts that each keep one side of it:
// the link, its details, throughput, Wi-Fi signal, metered sessions, the ping
// rounds with their router and DNS checks, and the detailed latency test.
// Lives on the main thread.
class NetworkMonitor final : public QObject
{
    Q_OBJECT

public:
    // Where the monitor's facts come from, and whom it tells.
    struct Platform
    {
        std::unique_ptr<PathSource> pathSource;
        std::shared_ptr<const NetworkDetailsSource> details;
        std::shared_ptr<const CounterSource> counters;
        std::shared_ptr<WiFiBackend> wifi;
        std::shared_ptr<MeteredLinkListener> speedTest = std::make_shared<NoMeteredLinkListener>();
        std::shared_ptr<PublicAddressLookup> publicIP = std::make_shared<NoPublicAddressLookup>();
        // Whether the speed-test centre is idle: automatic pings wait while a test runs.
        std::function<bool()> speedTestIsIdle = [] { return true; };
        // The probes of the ping cycle, router probe, DNS check and latency test; the real ones when unset.
        std::shared_ptr<const NetworkProbes> probes;
        // The address the settings register as the default ping target.
        QString defaultPingTarget = QString::fromLatin1(SettingsDefault::defaultPingTarget);

        // The machine's own: NetworkManager on the system bus when it runs, the kernel otherwise.
        static Platform system();
    };

    explicit NetworkMonitor(const Clock &clock, Platform platform = Platform::system(), QObject *parent = nullptr);
    ~NetworkMonitor() override;

    // The probes the monitor sends, for work that probes as it does (the traceroute).
    std::shared_ptr<const NetworkProbes> probes() const { return m_platform.probes; }

    // The parts, each keeping one side of the connection.
    NetworkLink &link() const { return *m_link; }
    NetworkDetailsReader &detailsReader() const { return *m_details; }
    ThroughputMeter &throughput() const { return *m_throughput; }
    WiFiSignalMeter &wifi() const { return *m_wifi; }
    MeteredSessionKeeper &meteredSessions() const { return *m_sessions; }
    PingSchedule &pingSchedule() const { return *m_schedule; }
    PingRounds &pings() const { return *m_pings; }
    RouterProber &routerProber() const { return *m_router; }
    DNSChecker &dnsChecker() const { return *m_dns; }
    DetailedLatencyTest &latencyTest() const { return *m_latencyTest; }
    // What the parts hold now, as one value.
    NetworkReading reading() const;

    // Called at every path update with the metered kind.
    std::function<void(std::optional<MeteredKind>)> onMeteredKind;

    // Reads throughput and signal every `interval` and pings every `pingInterval`.
    void start(double interval, double pingInterval);
    void stop();
    bool hasRefreshTimer() const { return m_reads.isRunning(); }
    // Takes a path report: what changed is measured afresh.
    void apply(const ConnectionPath &path);

private:
    void requestPath();
    void tick();
    void startNewConnection(const ConnectionPath &path);
    void followMeteredKind(const ConnectionPath &path, const QDateTime &now);

    const Clock &m_clock;
    Platform m_platform;
    // Set when the monitor goes, so that long background jobs stop early.
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);
    // Taken from the platform: a path read left running keeps its share.
    std::shared_ptr<PathSource> m_pathSource;
    // The path and the details may wait on NetworkManager: a queue of their own.
    std::unique_ptr<AbandonableQueue> m_pathQueue;
    // The beat's tick and the byte counters' reads.
    CollectedReads m_reads{this};
    bool m_pathReadInFlight = false;
    bool m_pathReadAgain = false;

    std::unique_ptr<NetworkLink> m_link;
    std::unique_ptr<NetworkDetailsReader> m_details;
    std::unique_ptr<ThroughputMeter> m_throughput;
    std::unique_ptr<WiFiSignalMeter> m_wifi;
    std::unique_ptr<MeteredSessionKeeper> m_sessions;
    std::unique_ptr<PingSchedule> m_schedule;
    std::unique_ptr<PingRounds> m_pings;
    std::unique_ptr<RouterProber> m_router;
    std::unique_ptr<DNSChecker> m_dns;
    std::unique_ptr<DetailedLatencyTest> m_latencyTest;
};

} // namespace Orlicat
