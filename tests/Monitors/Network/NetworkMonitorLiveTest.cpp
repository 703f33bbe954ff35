/*
 * Runs the real monitor on the machine's own network and compares it with what the kernel reports
 * directly. The first path and its details arrive through the event loop, so the test waits for
 * both before it asserts anything. Without eth0 and an IPv4 default route it is skipped.
 */
#include "Core/Clock.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Platform/Network/KernelNetwork.h"

#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

// The real monitor on this machine: the kernel's path (no connection manager
// here), the real interface list, counters and resolver configuration.
TEST(NetworkMonitorLiveTest, SeesThisMachinesConnection)
{
    const QStringList names = KernelNetwork::interfaceNames(SysRoot::system());
    if (!names.contains("eth0") || KernelNetwork::ipv4DefaultRoutes(SysRoot::system()).isEmpty())
        GTEST_SKIP() << "needs eth0 with a default route";

    NetworkMonitor monitor(Clock::system());
    // The interface name can be known while its details are still being read, so both conditions
    // are needed.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.link().interfaceName().has_value() && !monitor.detailsReader().isReading(); }));
    EXPECT_TRUE(monitor.link().isConnected());
    EXPECT_FALSE(monitor.link().offlineReason());
    EXPECT_FALSE(monitor.link().meteredKind());
    const QString interface = *monitor.link().interfaceName();
    EXPECT_EQ(KernelNetwork::ipv4DefaultRoutes(SysRoot::system()).first().interface, interface);

    const NetworkDetails &details = monitor.detailsReader().details();
    EXPECT_TRUE(details.ipv4.has_value());
    EXPECT_TRUE(details.mtu.has_value());
    EXPECT_EQ(details.mtu, KernelNetwork::mtu(SysRoot::system(), interface));
    // The hardware address is compared only if the kernel's file for it can be read.
    if (const std::optional<QByteArray> mac = SysRoot::system().readLine("/sys/class/net/" + interface + "/address")) {
        EXPECT_EQ(details.macAddress, QString::fromLatin1(*mac));
    }
    EXPECT_FALSE(details.rows().isEmpty());

    // Counters of the path's interface and of loopback are readable.
    EXPECT_TRUE(monitor.throughput().wideCounters(interface).has_value());
    EXPECT_TRUE(monitor.throughput().wideCounters("lo").has_value());
    EXPECT_TRUE(monitor.throughput().narrowCounters("lo").has_value());

    // A ping interval of 0 means no ping timer, while the refresh timer is armed regardless.
    monitor.start(3600, 0);
    EXPECT_TRUE(monitor.hasRefreshTimer());
    EXPECT_FALSE(monitor.pingSchedule().hasTimer());
    EXPECT_FALSE(monitor.wifi().rssi()); // wired: no signal is read
    monitor.stop();
}
