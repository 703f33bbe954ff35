#pragma once

#include "Settings/SettingsDefault.h"
#include "Core/TimeSeries.h"
#include "Monitors/Network/ConnectionPath.h"
#include "Monitors/Network/MeteredSession.h"
#include "Monitors/Network/NetworkDetails.h"
#include "Monitors/Network/NetworkMonitorTypes.h"
#include "Monitors/Network/NetworkSeams.h"
#include "Monitors/Network/OfflineReason.h"
#include "Platform/Network/KernelNetwork.h"
#include "Platform/Network/PathSource.h"
#include "Platform/Network/WiFiBackend.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace Orlicat {

class Clock;
class CounterSource;
class NetworkDetailsSource;
class NetworkProbes;
class PathSource;
class SerialQueue;
class WiFiBackend;
class WiFiSignalSource;

// The one object that knows the state of the computer's network connection:
// the path, its interface and details, throughput, Wi-Fi signal, metered
// sessions and the ping targets' results. Lives on the main thread.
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

    // Byte counters of the previous throughput reading.
    struct PreviousCounters
    {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        bool wide = false;
        double uptime = 0; // the clock's monotonic seconds when read
    };

    explicit NetworkMonitor(const Clock &clock, Platform platform = Platform::system(), QObject *parent = nullptr);
    ~NetworkMonitor() override;

    // The probes the monitor sends, for work that probes as it does (the traceroute).
    std::shared_ptr<const NetworkProbes> probes() const { return m_platform.probes; }

    // Published state.
    const QList<PingTarget> &targets() const { return m_targets; }
    bool isConnected() const { return m_isConnected; }
    std::optional<QString> interfaceName() const { return m_interfaceName; }
    // The Wi-Fi interface in use; none on any other link.
    std::optional<QString> wifiInterface() const { return m_wifiInterface; }
    QString interfaceType() const { return m_interfaceType; }
    std::optional<OfflineReason> offlineReason() const { return m_offlineReason; }
    std::optional<MeteredKind> meteredKind() const { return m_meteredKind; }
    std::optional<int> wifiRSSI() const { return m_wifiRSSI; }
    const TimeSeries &signalHistory() const { return m_signalHistory; }
    std::optional<QDateTime> signalMeasuredAt() const { return m_signalMeasuredAt; }
    std::optional<QString> wifiName() const { return m_wifiName; }
    bool readsWiFiName() const { return m_readsWiFiName; }
    double downloadBytesPerSecond() const { return m_downloadBytesPerSecond; }
    double uploadBytesPerSecond() const { return m_uploadBytesPerSecond; }
    const NetworkDetails &details() const { return m_details; }
    bool isMeasuring() const { return m_isMeasuring; }
    // Whether a router probe has not come back yet; a round does not wait for it.
    bool isProbingRouter() const { return m_routerProbesInFlight > 0; }
    std::optional<QDateTime> lastMeasuredAt() const { return m_lastMeasuredAt; }
    std::optional<int> detailedProgress() const { return m_detailedProgress; }
    std::optional<LatencyTestResult> detailedResult() const { return m_detailedResult; }
    const std::optional<RouterProbe> &router() const { return m_router; }
    std::optional<DNSCheck> dns() const { return m_dns; }
    const TimeSeries &downloadHistory() const { return m_downloadHistory; }
    const TimeSeries &uploadHistory() const { return m_uploadHistory; }
    bool isWired() const { return m_isWired; }
    double configuredPingInterval() const { return m_configuredPingInterval; }
    void setConfiguredPingInterval(double seconds) { m_configuredPingInterval = seconds; }
    bool pausesOnMetered() const { return m_pausesOnMetered; }
    double signalInterval() const { return m_signalInterval; }
    // How long a machine found without any Wi-Fi interface goes unread
    // (unless the path changes, as when a link appears).
    static constexpr double absentWiFiRecheckSeconds = 60;
    void setSignalInterval(double seconds) { m_signalInterval = seconds; }
    // Data counted on the current or last metered link.
    std::optional<MeteredSession> session() const { return m_session; }

    // The public-address lookup the monitor keeps pointed at the current connection.
    PublicAddressLookup &publicIP() const { return *m_platform.publicIP; }

    // 0 while pings pause on a metered link.
    double pingInterval() const;

    // Called at every path update with the metered kind.
    std::function<void(std::optional<MeteredKind>)> onMeteredKind;
    // When set, replaces the run of ping cycles (tests count the runs through it).
    std::function<void(int cycles, bool requested)> pingRunner;

    // Lifecycle.
    void start(double interval, double pingInterval);
    void stop();
    void schedulePings(bool restart);
    void setPausesOnMetered(bool on);
    void setShowsPublicIP(bool on);
    void setReadsWiFiName(bool on);
    void sendPings(int cycles, bool requested);
    void refreshDetails();

    // Path changes, offline reasons and metered sessions.
    void apply(const ConnectionPath &path);
    void updateOfflineReason();
    void countMetered(std::uint64_t received, std::uint64_t sent, const QDateTime &at);

    // Throughput and Wi-Fi signal. The counters are read on the path queue;
    // the rates follow when they are back.
    void refreshThroughput();
    // Reads the signal unless it was read less than an interval ago.
    void refreshSignal();
    void forgetSignal();
    std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const;
    std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const;

    // Ping cycle and probe plan.
    void setTargets(const QStringList &hosts);
    static QList<LatencyMethod> probePlan(const PingTarget &target, const QDateTime &now);
    // Every target with results has been silent long enough (PingTarget::isSilent).
    static bool allDown(const QList<PingTarget> &targets);
    // One round of the primary target as it happened: counted in time, lost
    // while the link was down too. `number` rises by one a round.
    struct Round
    {
        quint64 number = 0;
        bool answered = false;
    };
    // The latest rounds, oldest first, for the history.
    const QList<Round> &rounds() const { return m_rounds; }
    // Clears results gone stale while no automatic pings run.
    void expireStaleResults();
    // The sequence number of the last cycle; setting it continues the numbering from there.
    std::uint16_t pingSequence() const { return m_pingSequence; }
    void setPingSequence(std::uint16_t sequence) { m_pingSequence = sequence; }

    // Router probe and DNS check, started by each run of ping cycles.
    void probeRouter(std::uint16_t sequence);
    void probeDNS(bool force);
    static std::optional<DNSProbe::Outcome> better(const std::optional<DNSProbe::Outcome> &a,
                                                   const std::optional<DNSProbe::Outcome> &b);

    // Detailed latency test: `count` probes to the first target.
    void runDetailedTest(int count);

    // The key of the connection the public address belongs to; none while disconnected.
    std::optional<QString> publicIPConnectionKey() const;

    // Timer state, for the settings code and diagnostics.
    bool hasRefreshTimer() const;
    bool hasPingTimer() const;
    double scheduledPingInterval() const { return m_scheduledPingInterval; }
    WiFiSignalSource &signalSource() const { return *m_signalSource; }
    // A Wi-Fi signal reading is under way.
    bool isReadingSignal() const { return m_signalInFlight; }
    // A details reading is under way.
    bool isReadingDetails() const { return m_detailsReadInFlight; }
    // A reading of the byte counters is under way.
    bool isReadingCounters() const { return m_countersReadInFlight; }

    // Label of an interface type: "Wi-Fi", "Ethernet", or the localised "Cellular" or "Network".
    static QString label(std::optional<InterfaceType> type);

Q_SIGNALS:
    void targetsChanged();
    void isConnectedChanged();
    void interfaceNameChanged();
    void interfaceTypeChanged();
    void offlineReasonChanged();
    void meteredKindChanged();
    void wifiRSSIChanged();
    void signalHistoryChanged();
    void signalMeasuredAtChanged();
    void wifiNameChanged();
    void readsWiFiNameChanged();
    void downloadBytesPerSecondChanged();
    void uploadBytesPerSecondChanged();
    void detailsChanged();
    void routerChanged();
    void dnsChanged();
    void downloadHistoryChanged();
    void uploadHistoryChanged();
    void isWiredChanged();
    void pausesOnMeteredChanged();
    void sessionChanged();
    void isMeasuringChanged();
    void lastMeasuredAtChanged();
    void detailedProgressChanged();
    void detailedResultChanged();

private:
    void requestPath();
    void readDetails(std::function<void()> then);
    void applyDetails(const std::optional<QString> &interface, NetworkDetails details);
    void applyThroughput(const std::optional<KernelNetwork::Counters> &counters, bool wide, const QDateTime &now,
                         double uptime);
    void applySignalReading(const std::optional<WiFiReading> &reading, int epoch,
                            const std::optional<QString> &interface, bool readsName);
    std::optional<MeteredSession> resumedOrStarted(MeteredKind kind, const std::optional<QString> &interface,
                                                   const QDateTime &now) const;
    void storeSession(std::optional<MeteredSession> session);
    void tick();
    void runCycle(int remaining, bool ofRun);
    void applyCycle(const QList<CycleResult> &results, int remaining, bool ofRun, quint64 round);
    void countOfflineRound();
    void logRound(bool answered);
    void applyRouterOutcome(const QString &gateway, const ICMPPing::Outcome &outcome);
    void applyDNSOutcome(const std::optional<DNSProbe::Outcome> &outcome, int epoch);
    void checkDNSAfterOutage();
    void finishDetailedTest(const LatencyTestResult &result);

    const Clock &m_clock;
    Platform m_platform;

    QList<PingTarget> m_targets;
    bool m_isConnected = true;
    std::optional<QString> m_interfaceName;
    QString m_interfaceType;
    std::optional<OfflineReason> m_offlineReason;
    std::optional<MeteredKind> m_meteredKind;
    std::optional<int> m_wifiRSSI;
    TimeSeries m_signalHistory{TimeSeries::monitorCapacity};
    std::optional<QDateTime> m_signalMeasuredAt;
    std::optional<QString> m_wifiName;
    bool m_readsWiFiName = false;
    double m_downloadBytesPerSecond = 0;
    double m_uploadBytesPerSecond = 0;
    NetworkDetails m_details;
    bool m_isMeasuring = false;
    std::optional<QDateTime> m_lastMeasuredAt;
    std::optional<double> m_lastMeasuredUptime; // the age of the results
    std::optional<int> m_detailedProgress;
    std::optional<LatencyTestResult> m_detailedResult;
    std::optional<RouterProbe> m_router;
    std::optional<DNSCheck> m_dns;
    TimeSeries m_downloadHistory{TimeSeries::monitorCapacity};
    TimeSeries m_uploadHistory{TimeSeries::monitorCapacity};
    bool m_isWired = false;
    double m_configuredPingInterval = 0;
    bool m_pausesOnMetered = true;
    double m_signalInterval = 10;

    QTimer *m_timer = nullptr;
    QTimer *m_pingTimer = nullptr;
    double m_scheduledPingInterval = 0;
    std::optional<PreviousCounters> m_previousCounters;
    bool m_pingInFlight = false; // a run of several cycles
    int m_roundsInFlight = 0;     // automatic or single rounds started and not yet applied
    // Rounds started, applied, and those arrived ahead of an earlier one.
    struct ArrivedRound
    {
        QList<CycleResult> results;
        int remaining = 1;
        bool ofRun = false;
    };
    quint64 m_roundsStarted = 0;
    quint64 m_roundsApplied = 0;
    // Rounds started before this one began while the line was down: ending after
    // it came back, their losses are the outage's, not the new loss window's.
    quint64 m_outageTailEnd = 0;
    QMap<quint64, ArrivedRound> m_arrivedRounds;
    std::optional<QDateTime> m_disconnectedAt;
    QList<Round> m_rounds;
    quint64 m_roundCount = 0;
    std::uint16_t m_pingSequence = 0;
    bool m_dnsInFlight = false;
    bool m_signalInFlight = false;
    std::optional<QDateTime> m_lastDNSProbe;
    int m_dnsEpoch = 0; // raised when the line comes back: checks started before are dropped
    std::optional<QDateTime> m_detailsReadAt;
    std::optional<MeteredSession> m_session;
    std::optional<QString> m_wifiInterface;
    std::optional<double> m_lastSignalRead; // monotonic seconds
    std::optional<double> m_wifiAbsentAt;   // monotonic seconds of a read that found no Wi-Fi interface
    int m_signalEpoch = 0;
    std::optional<OfflineReason> m_pathOfflineReason;
    bool m_wifiIsOff = false;
    // Never set, set to none, or a key.
    std::optional<std::optional<QString>> m_publicIPConnection;

    bool m_pathReadInFlight = false;
    bool m_pathReadAgain = false;
    bool m_detailsReadInFlight = false;
    bool m_detailsReadAgain = false;
    bool m_countersReadInFlight = false;
    // Run once details of the current interface have been stored.
    QList<std::function<void()>> m_afterDetails;

    // Set when the monitor goes, so that long background jobs stop early.
    std::shared_ptr<std::atomic_bool> m_abandoned = std::make_shared<std::atomic_bool>(false);

    std::unique_ptr<WiFiSignalSource> m_signalSource;
    std::unique_ptr<SerialQueue> m_pathQueue;
    std::unique_ptr<SerialQueue> m_pingQueue;
    // Rounds overlap: round n runs on queue n modulo their number.
    std::vector<std::unique_ptr<SerialQueue>> m_roundQueues;
    std::vector<std::unique_ptr<SerialQueue>> m_routerQueues;
    int m_routerProbesInFlight = 0;
    quint64 m_routerProbesStarted = 0;
    std::unique_ptr<SerialQueue> m_dnsQueue;
};

} // namespace Orlicat
