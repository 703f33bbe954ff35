/*
 * Drives a NetworkMonitor built on a fake clock and a fake platform, and checks the snapshot that
 * reading() returns. The first test feeds paths in through apply() and compares the snapshot with
 * the monitor's own session record and ping schedule. The second swaps the fake interface list and
 * waits for the details reader to store it. The snapshot is held by value, so it has to be taken
 * again after each change.
 */
#include "Readings/NetworkReading.h"
#include "Monitors/Network/NetworkMonitor.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

PathSnapshot path(bool satisfied, QList<PathInterface> interfaces, bool expensive = false, bool constrained = false)
{
    return PathSnapshot{satisfied, std::move(interfaces), expensive, constrained, UnsatisfiedReason::notAvailable};
}

const PathInterface wifi{"wlan0", InterfaceType::wifi};

} // namespace

TEST(NetworkReading, CopiesTheMonitorAndKeepsOnlyTheCurrentMeteredLink)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor(clock, fakes.platform());
    monitor.onMeteredKind = [](std::optional<MeteredKind>) {};

    NetworkReading reading = monitor.reading();
    EXPECT_TRUE(reading.isConnected);
    EXPECT_EQ(reading.targets.size(), monitor.pings().targets().size());
    EXPECT_FALSE(reading.hasVPN);
    EXPECT_FALSE(reading.metered);
    EXPECT_FALSE(reading.probesPaused);

    // On a hotspot with pausing on: the session, and pings paused once an interval is configured.
    monitor.apply(ConnectionPath(path(true, {wifi}, true, true)));
    reading = monitor.reading();
    ASSERT_TRUE(reading.metered);
    // The path was marked both expensive and constrained, and over Wi-Fi that is classed as a
    // hotspot.
    EXPECT_EQ(reading.metered->kind, MeteredKind::hotspot);
    EXPECT_FALSE(reading.probesPaused); // measured only on demand: never paused
    monitor.pingSchedule().setConfiguredInterval(5);
    EXPECT_TRUE(monitor.reading().probesPaused);
    // The session and the interval of 5 stay as they were, so the flag can only have dropped
    // because of this setting. A pause needs all three.
    monitor.pingSchedule().setPausesOnMetered(false);
    EXPECT_FALSE(monitor.reading().probesPaused);

    // Offline the monitor keeps the session's record, the reading does not.
    monitor.apply(ConnectionPath(path(false, {})));
    // Without a surviving session here, the missing metered value below would prove nothing about
    // the reading.
    ASSERT_TRUE(monitor.meteredSessions().session());
    reading = monitor.reading();
    EXPECT_FALSE(reading.isConnected);
    EXPECT_FALSE(reading.metered);
}

TEST(NetworkReading, AnyTunnelCountsAsAVPN)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor(clock, fakes.platform());
    bool pathApplied = false;
    monitor.onMeteredKind = [&](std::optional<MeteredKind>) { pathApplied = true; };
    const auto up = [](const char *name, const char *address) {
        return InterfaceAddress{name, InterfaceAddress::Family::ipv4, QString::fromLatin1(address),
                                QStringLiteral("255.255.255.0"), {}, true};
    };
    // Details are read on a queue of the monitor's: wait for each read to be stored.
    const auto refreshed = [&] {
        // Storing happens later than the call, so a reading taken before isReading() turns false
        // could still show the previous addresses.
        monitor.detailsReader().refresh();
        return TestSupport::spinUntil([&] { return !monitor.detailsReader().isReading(); });
    };
    // Lets the first path arrive and any read in progress finish, so that the results below come
    // from the addresses set here.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return pathApplied && !monitor.detailsReader().isReading(); }));
    fakes.details->addresses = QList<InterfaceAddress>{up("eth0", "192.0.2.10"), up("wg0", "10.9.0.2"),
                                                       up("tun3", "10.1.0.3")};
    ASSERT_TRUE(refreshed());
    // wg0 and tun3 count as tunnels and eth0 does not, which makes two out of three.
    ASSERT_EQ(monitor.detailsReader().details().vpns.size(), 2);
    EXPECT_TRUE(monitor.reading().hasVPN);

    fakes.details->addresses = QList<InterfaceAddress>{up("eth0", "192.0.2.10")};
    ASSERT_TRUE(refreshed());
    EXPECT_FALSE(monitor.reading().hasVPN);
}
