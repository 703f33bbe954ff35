#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/WiFiSignalSource.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"


#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

PathSnapshot path(bool satisfied, QList<PathInterface> interfaces, bool expensive = false, bool constrained = false)
{
    return PathSnapshot{satisfied, std::move(interfaces), expensive, constrained, UnsatisfiedReason::notAvailable};
}

// Counts the emissions of one signal.
struct SignalCount
{
    template <typename Sender, typename Signal>
    SignalCount(const Sender *monitor, Signal signal)
    {
        QObject::connect(monitor, signal, [this] { ++value; });
    }
    int count() const { return value; }
    int value = 0;
};

const PathInterface wifi{"wlan0", InterfaceType::wifi};
const PathInterface ethernet{"eth0", InterfaceType::wiredEthernet};

// A monitor on fakes whose first path report has been applied.
struct NetworkMonitorTest : ::testing::Test
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    std::unique_ptr<NetworkMonitor> monitor;
    int pingRuns = 0;
    QList<std::optional<MeteredKind>> meteredCalls;

    void SetUp() override
    {
        monitor = std::make_unique<NetworkMonitor>(clock, fakes.platform());
        monitor->pings().runner = [this](int cycles, bool requested) {
            EXPECT_EQ(cycles, 1);
            EXPECT_FALSE(requested);
            ++pingRuns;
        };
        monitor->onMeteredKind = [this](std::optional<MeteredKind> kind) { meteredCalls.append(kind); };
        ASSERT_TRUE(spinUntil([&] { return !meteredCalls.isEmpty(); }));
        meteredCalls.clear();
        settleDetails();
    }

    void report(const PathSnapshot &snapshot) { monitor->apply(ConnectionPath(snapshot)); }
    // Details are read on the path queue: runs the event loop until they are stored.
    void settleDetails() { ASSERT_TRUE(spinUntil([&] { return !monitor->detailsReader().isReading(); })); }
};

} // namespace

TEST(NetworkMonitorFreshTest, StartsConnectedWithOneDefaultTargetAndNoTimers)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor(clock, fakes.platform());
    EXPECT_TRUE(fakes.path->started);
    EXPECT_TRUE(monitor.link().isConnected());
    EXPECT_FALSE(monitor.link().interfaceName());
    EXPECT_EQ(monitor.link().interfaceType(), QString("Network"));
    ASSERT_EQ(monitor.pings().targets().size(), 1);
    EXPECT_EQ(monitor.pings().targets()[0].host, QString("192.0.2.53"));
    EXPECT_EQ(monitor.pings().targets()[0].method, LatencyMethod::icmp);
    EXPECT_FALSE(monitor.hasRefreshTimer());
    EXPECT_FALSE(monitor.pingSchedule().hasTimer());
    EXPECT_TRUE(monitor.pingSchedule().pausesOnMetered());
    EXPECT_EQ(monitor.wifi().interval(), 10);

    // The first report, though it matches the initial state, still publishes and tells the callback.
    QList<std::optional<MeteredKind>> calls;
    monitor.onMeteredKind = [&](std::optional<MeteredKind> kind) { calls.append(kind); };
    ASSERT_TRUE(spinUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QList<std::optional<MeteredKind>>{std::nullopt});
    EXPECT_TRUE(fakes.speedTest->calls.isEmpty());

    // Later announcements are read on the path queue and applied.
    fakes.path->set(path(true, {wifi}));
    ASSERT_TRUE(spinUntil([&] { return monitor.link().interfaceName() == QString("wlan0"); }));
    EXPECT_EQ(monitor.link().interfaceType(), QString("Wi-Fi"));
}

TEST_F(NetworkMonitorTest, StartArmsTimersByPingIntervalAndPause)
{
    monitor->start(3600, 0);
    EXPECT_TRUE(monitor->hasRefreshTimer());
    EXPECT_FALSE(monitor->pingSchedule().hasTimer());
    EXPECT_EQ(pingRuns, 0);

    monitor->start(3600, 30);
    EXPECT_TRUE(monitor->pingSchedule().hasTimer());
    EXPECT_EQ(monitor->pingSchedule().scheduledInterval(), 30);
    EXPECT_EQ(pingRuns, 1); // fired at once

    // Same switch value: the ping timer is left alone.
    monitor->pingSchedule().setPausesOnMetered(true);
    EXPECT_EQ(pingRuns, 1);

    // A metered link pauses pings; the path update itself re-arms nothing.
    report(path(true, {wifi}, true));
    EXPECT_EQ(monitor->pingSchedule().interval(), 0);
    EXPECT_FALSE(monitor->pingSchedule().hasTimer());
    EXPECT_EQ(pingRuns, 1);

    // Turning the pause off re-arms with the configured interval and fires at once.
    monitor->pingSchedule().setPausesOnMetered(false);
    EXPECT_TRUE(monitor->pingSchedule().hasTimer());
    EXPECT_EQ(monitor->pingSchedule().scheduledInterval(), 30);
    EXPECT_EQ(pingRuns, 2);

    // An unmetered path with pings running starts one cycle; the unchanged interval keeps the timer.
    report(path(true, {ethernet}));
    EXPECT_EQ(pingRuns, 3);

    monitor->stop();
    EXPECT_FALSE(monitor->hasRefreshTimer());
    EXPECT_FALSE(monitor->pingSchedule().hasTimer());
    EXPECT_EQ(monitor->pingSchedule().scheduledInterval(), 0);
}

TEST_F(NetworkMonitorTest, ChangeOfInterfaceClearsRouterDnsAndCounters)
{
    fakes.counters->wide.insert("wlan0", {1000, 1000});
    fakes.counters->wide.insert("eth0", {5000, 5000});
    report(path(true, {wifi}));
    monitor->throughput().refresh();
    ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    clock.advance(1);
    fakes.counters->wide["wlan0"] = {3000, 2000};
    monitor->throughput().refresh();
    ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 2000);

    // Same interface and connectivity: counters stay, so the next interval gives a rate.
    report(path(true, {wifi}));
    clock.advance(1);
    fakes.counters->wide["wlan0"] = {4000, 2000};
    monitor->throughput().refresh();
    ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1000);

    // A new interface starts afresh: its first reading gives no rate (eth0's counters are far above).
    report(path(true, {ethernet}));
    EXPECT_FALSE(monitor->routerProber().router());
    EXPECT_FALSE(monitor->dnsChecker().dns());
    EXPECT_EQ(monitor->link().interfaceType(), QString("Ethernet"));
    EXPECT_TRUE(monitor->link().isWired());
    clock.advance(1);
    monitor->throughput().refresh();
    ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1000);

    // Without an interface the rates drop to 0.
    report(path(false, {}));
    monitor->throughput().refresh();
    ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 0);
    EXPECT_EQ(monitor->throughput().uploadBytesPerSecond(), 0);
}

TEST_F(NetworkMonitorTest, OfflineReasonFollowsPathThenWiFiPower)
{
    fakes.wifi->setReading(WiFiReading{false, std::nullopt, std::nullopt});
    PathSnapshot denied = path(false, {wifi});
    denied.unsatisfiedReason = UnsatisfiedReason::wifiDenied;
    report(denied);
    ASSERT_TRUE(spinUntil([&] { return !monitor->wifi().isReading(); }));
    EXPECT_EQ(monitor->link().offlineReason(), OfflineReason::wifiDenied);

    // No reason from the path: the radio that is off explains it.
    clock.advance(20);
    report(path(false, {wifi}));
    ASSERT_TRUE(spinUntil([&] { return monitor->link().offlineReason() == OfflineReason::wifiOff; }));
    EXPECT_FALSE(fakes.wifi->lastInterface); // offline: the default radio, power only

    report(path(true, {wifi}));
    EXPECT_FALSE(monitor->link().offlineReason());
}

TEST_F(NetworkMonitorTest, MeteredSessionsStartResumeAndEnd)
{
    report(path(true, {wifi}, true, true)); // expensive and constrained: a hotspot
    EXPECT_EQ(monitor->link().meteredKind(), MeteredKind::hotspot);
    EXPECT_EQ(fakes.speedTest->calls, QList<std::optional<MeteredKind>>{MeteredKind::hotspot});
    EXPECT_EQ(meteredCalls, QList<std::optional<MeteredKind>>{MeteredKind::hotspot});
    ASSERT_TRUE(monitor->meteredSessions().session());
    const QDateTime started = clock.now();
    EXPECT_EQ(monitor->meteredSessions().session()->startedAt, started);
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 0u);

    // A second identical report: the callback again, the speed-test centre not.
    report(path(true, {wifi}, true));
    EXPECT_EQ(fakes.speedTest->calls.size(), 1);
    EXPECT_EQ(meteredCalls.size(), 2);

    monitor->meteredSessions().count(500, 100, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 500u);
    EXPECT_EQ(monitor->meteredSessions().session()->uploadBytes, 100u);

    // Offline keeps the session; back within 15 minutes resumes it with its bytes.
    report(path(false, {}));
    EXPECT_FALSE(monitor->link().meteredKind());
    ASSERT_TRUE(monitor->meteredSessions().session());
    clock.advance(600);
    report(path(true, {wifi}, true));
    EXPECT_EQ(monitor->meteredSessions().session()->startedAt, started);
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 500u);
    EXPECT_EQ(monitor->meteredSessions().session()->lastSeenAt, clock.now());

    // Away for 16 minutes: a new session.
    report(path(false, {}));
    clock.advance(16 * 60);
    report(path(true, {wifi}, true));
    EXPECT_EQ(monitor->meteredSessions().session()->startedAt, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 0u);

    // Low Data Mode alone.
    report(path(true, {wifi}, false, true));
    EXPECT_EQ(monitor->link().meteredKind(), MeteredKind::lowData);
    EXPECT_EQ(monitor->meteredSessions().session()->kind, MeteredKind::lowData);

    // An unmetered network ends the session.
    report(path(true, {ethernet}));
    EXPECT_FALSE(monitor->meteredSessions().session());
    EXPECT_FALSE(monitor->link().meteredKind());
    EXPECT_EQ(fakes.speedTest->calls.back(), std::nullopt);
}

TEST_F(NetworkMonitorTest, MeteredCountingSkipsTheIntervalInWhichTheSessionStarts)
{
    // Counting on a metered link without a session starts one and counts nothing yet.
    report(path(true, {wifi}, true));
    report(path(true, {ethernet})); // ends it
    report(path(true, {wifi}, true));
    ASSERT_TRUE(monitor->meteredSessions().session());
    monitor->meteredSessions().count(1, 1, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 1u);

    clock.advance(901); // too long since the last sighting: a new session, this interval not counted
    monitor->meteredSessions().count(700, 70, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->startedAt, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 0u);
    clock.advance(1);
    monitor->meteredSessions().count(700, 70, clock.now());
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 700u);
    EXPECT_EQ(monitor->meteredSessions().session()->uploadBytes, 70u);

    // Not metered: nothing counted.
    report(path(true, {ethernet}));
    monitor->meteredSessions().count(5, 5, clock.now());
    EXPECT_FALSE(monitor->meteredSessions().session());
}

TEST_F(NetworkMonitorTest, PublicAddressLookupFollowsTheConnectionKey)
{
    // The first path report already stored a key: connected, no interface, no metering.
    ASSERT_EQ(fakes.publicIP->changes.size(), 1);
    EXPECT_EQ(monitor->detailsReader().publicIPConnectionKey(), QString("||||normal"));

    monitor->detailsReader().setShowsPublicIP(true);
    ASSERT_EQ(fakes.publicIP->enabled.size(), 1);
    EXPECT_EQ(fakes.publicIP->enabled[0], std::make_pair(true, true));

    // An unchanged key asks for nothing; a change of any part asks once.
    monitor->detailsReader().refresh();
    settleDetails();
    EXPECT_EQ(fakes.publicIP->changes.size(), 1);
    fakes.details->addresses = QList<InterfaceAddress>{
        {"eth0", InterfaceAddress::Family::ipv4, QString("192.0.2.10"), QString("255.255.255.0"), {}, true}};
    fakes.details->gateways.insert("eth0", "192.0.2.1");
    report(path(true, {ethernet}));
    settleDetails();
    EXPECT_EQ(fakes.publicIP->changes.size(), 2);
    EXPECT_EQ(monitor->detailsReader().publicIPConnectionKey(), QString("eth0|192.0.2.10|192.0.2.1||normal"));
    EXPECT_EQ(monitor->detailsReader().details().gateway, QString("192.0.2.1"));
    report(path(true, {ethernet}));
    settleDetails();
    EXPECT_EQ(fakes.publicIP->changes.size(), 2);

    report(path(false, {}));
    settleDetails();
    EXPECT_FALSE(monitor->detailsReader().publicIPConnectionKey());
    EXPECT_EQ(fakes.publicIP->changes.back(), false);
    EXPECT_FALSE(monitor->detailsReader().details().ipv4); // no interface while disconnected
}

TEST_F(NetworkMonitorTest, EqualWritesNotifyNobody)
{
    report(path(true, {ethernet}));
    settleDetails();
    SignalCount connected(&monitor->link(), &NetworkLink::isConnectedChanged);
    SignalCount details(&monitor->detailsReader(), &NetworkDetailsReader::detailsChanged);
    report(path(true, {ethernet}));
    settleDetails();
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(details.count(), 0);
    EXPECT_EQ(monitor->link().interfaceName(), QString("eth0"));
    report(path(true, {{"wwan0", InterfaceType::cellular}}));
    EXPECT_EQ(monitor->link().interfaceName(), QString("wwan0"));
    EXPECT_EQ(monitor->link().interfaceType(), QString("Cellular"));
}
