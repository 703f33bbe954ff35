/*
 * Drives a device monitor with fake readers and checks what it reads, when, and whom it tells. A
 * start for the inventory or the Wi-Fi scope raises that scope's client count and asks for a read
 * on another thread. Results return through the event loop, so the tests spin it until a signal
 * count or a read counter reaches a value. Signals go out for changed values only. The readers are
 * shared, so a test can change them, stall them or keep them after the monitor is gone.
 */
#include "Monitors/System/DeviceMonitor.h"

#include "fakes/CpuMemory/SignalCounter.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace Orlicat {
namespace {

using Scope = DeviceMonitor::Scope;
using TestSupport::spinUntil;

// One entry per list and a Wi-Fi link, so a first read differs from an empty monitor in each part.
// Every call builds equal values, which lets the tests compare against a fresh call.
FakeDeviceReaders::Values someDevices()
{
    FakeDeviceReaders::Values values;
    values.audio = {{QStringLiteral("Buds"), AudioTransport::bluetooth, true, true}};
    values.usb = {{1, QStringLiteral("Cruzer Blade"), QStringLiteral("SanDisk"), QStringLiteral("480 Mb/s")}};
    values.bluetooth = {{QStringLiteral("Buds|3"), QStringLiteral("Buds"), BluetoothKind::audio, std::nullopt}};
    values.volumes = {{QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("ext4"), 100, 50, VolumeLocation::internal}};
    WiFiLink link;
    link.rssi = -60;
    link.rate = 400;
    values.wifi = link;
    return values;
}

struct DeviceHarness
{
    // The order of the members counts: the monitor is built from the readers, and the counters,
    // which watch the monitor, are destroyed before it.
    std::shared_ptr<FakeDeviceReaders> readers = std::make_shared<FakeDeviceReaders>();
    DeviceMonitor monitor{readers};
    SignalCounter usb{&monitor, &DeviceMonitor::usbChanged};
    SignalCounter bluetooth{&monitor, &DeviceMonitor::bluetoothChanged};
    SignalCounter audio{&monitor, &DeviceMonitor::audioChanged};
    SignalCounter volumes{&monitor, &DeviceMonitor::volumesChanged};
    SignalCounter wifi{&monitor, &DeviceMonitor::wifiChanged};
};

TEST(DeviceMonitor, StartReadsTheScopeOffTheMainThreadAndPublishes)
{
    DeviceHarness h;
    h.readers->set(someDevices());
    EXPECT_FALSE(h.monitor.isRefreshing());
    h.monitor.start(Scope::inventory);
    EXPECT_TRUE(h.monitor.isRefreshing());
    // The volumes signal marks the end of the round: the other lists are checked without further
    // waiting, so they must be in place by then.
    ASSERT_TRUE(spinUntil([&] { return h.volumes.count() == 1; }));
    EXPECT_EQ(h.monitor.usb(), someDevices().usb);
    EXPECT_EQ(h.monitor.audio(), someDevices().audio);
    EXPECT_EQ(h.monitor.bluetooth(), someDevices().bluetooth);
    EXPECT_EQ(h.monitor.volumes(), someDevices().volumes);
    // The Bluetooth read is handed the audio list of the same round, so audio has to be read
    // first.
    EXPECT_EQ(h.readers->audioGivenToBluetooth, someDevices().audio);
    // Only the wanted scope is read.
    EXPECT_EQ(h.readers->wifiReads, 0);
    EXPECT_FALSE(h.monitor.wifi());
    EXPECT_FALSE(h.readers->readOnMainThread);
    h.monitor.stopAll();
}

TEST(DeviceMonitor, EqualReadingsNotifyNobody)
{
    DeviceHarness h;
    h.readers->set(someDevices());
    h.monitor.start(Scope::inventory);
    h.monitor.start(Scope::wifi);
    ASSERT_TRUE(spinUntil([&] { return h.readers->wifiReads >= 1 && h.wifi.count() == 1; }));
    // Each start reads at once: two inventory reads, one Wi-Fi read, so far.
    ASSERT_TRUE(spinUntil([&] { return h.readers->volumeReads == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(h.usb.count(), 1);
    EXPECT_EQ(h.bluetooth.count(), 1);
    EXPECT_EQ(h.audio.count(), 1);
    EXPECT_EQ(h.volumes.count(), 1);

    // Only what changed is announced.
    FakeDeviceReaders::Values changed = someDevices();
    changed.usb.clear();
    h.readers->set(changed);
    // This start is for Wi-Fi, yet the round covers both scopes while both have clients, so the
    // emptied USB list is found too and its signal count goes from 1 to 2.
    h.monitor.start(Scope::wifi);
    ASSERT_TRUE(spinUntil([&] { return h.usb.count() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(h.volumes.count(), 1);
    EXPECT_EQ(h.wifi.count(), 1);
    h.monitor.stopAll();
}

TEST(DeviceMonitor, ClientCountsDecideWhatRefreshes)
{
    DeviceHarness h;
    h.monitor.start(Scope::inventory);
    h.monitor.start(Scope::inventory);
    h.monitor.stop(Scope::inventory);
    EXPECT_TRUE(h.monitor.isRefreshing());
    EXPECT_EQ(h.monitor.clientCount(Scope::inventory), 1);
    h.monitor.stop(Scope::inventory);
    EXPECT_FALSE(h.monitor.isRefreshing());

    // Stopping a scope nobody started leaves nothing running.
    h.monitor.stop(Scope::wifi);
    // The count stops at zero; at -1 the next start would only bring it back to 0.
    EXPECT_EQ(h.monitor.clientCount(Scope::wifi), 0);
    EXPECT_FALSE(h.monitor.isRefreshing());

    h.monitor.start(Scope::wifi);
    h.monitor.stopAll();
    h.monitor.stop(Scope::inventory);
    EXPECT_EQ(h.monitor.clientCount(Scope::inventory), 0);
    EXPECT_EQ(h.monitor.clientCount(Scope::wifi), 0);
    EXPECT_FALSE(h.monitor.isRefreshing());
}

TEST(DeviceMonitor, TheLinkKeepsRefreshingAfterTheInventoryLeaves)
{
    DeviceHarness h;
    h.readers->set(someDevices());
    h.monitor.start(Scope::inventory);
    h.monitor.start(Scope::wifi);
    // Two volume reads, because the Wi-Fi start also rereads the inventory while that has a
    // client. This 2 is the base for the check after the timer round.
    ASSERT_TRUE(spinUntil([&] { return h.readers->volumeReads == 2 && h.wifi.count() == 1; }));
    QCoreApplication::processEvents();
    h.monitor.stop(Scope::inventory);
    EXPECT_TRUE(h.monitor.isRefreshing());

    // The next timer round reads the link only; the lists keep their last values.
    h.readers->set({});
    ASSERT_TRUE(spinUntil([&] { return h.wifi.count() == 2; }, DeviceMonitor::refreshIntervalMs * 3));
    EXPECT_FALSE(h.monitor.wifi()); // no Wi-Fi interface any more: the link goes
    EXPECT_EQ(h.readers->volumeReads, 2);
    EXPECT_EQ(h.monitor.usb(), someDevices().usb);
    EXPECT_EQ(h.monitor.volumes(), someDevices().volumes);
    h.monitor.stopAll();
}

TEST(DeviceMonitor, AResultForAMonitorGoneIsDropped)
{
    auto readers = std::make_shared<FakeDeviceReaders>();
    readers->set(someDevices());
    {
        DeviceMonitor monitor(readers);
        monitor.start(Scope::inventory);
        // One audio read shows that the round has begun; leaving the block now destroys the
        // monitor while the rest of it may still be to come.
        ASSERT_TRUE(spinUntil([&] { return readers->audioReads == 1; }));
    } // the running read ends by itself; its result has no one to go to
    ASSERT_TRUE(spinUntil([&] { return readers->usbReads == 1; }));
    QCoreApplication::processEvents();
}

// A service that answers slowly: refreshes asked for meanwhile make one read
// after the running one, not a backlog, and the monitor goes without waiting.
TEST(DeviceMonitor, ASlowServiceNeitherPilesUpReadsNorHoldsTheMonitor)
{
    auto h = std::make_unique<DeviceHarness>();
    std::shared_ptr<FakeDeviceReaders> readers = h->readers;
    readers->set(someDevices());
    readers->stalled = true;
    h->monitor.start(Scope::inventory);
    ASSERT_TRUE(spinUntil([&] { return readers->audioReads == 1; }));
    for (int i = 0; i < 4; ++i)
        h->monitor.start(Scope::inventory);
    h->monitor.start(Scope::wifi);
    readers->stalled = false;
    ASSERT_TRUE(spinUntil([&] { return h->wifi.count() == 1; }));
    // Five starts fell into the stall, four for the inventory and one for Wi-Fi, yet audio is read
    // twice: by the running read and by one that follows for them all, Wi-Fi included.
    EXPECT_EQ(readers->audioReads, 2);
    EXPECT_EQ(readers->wifiReads, 1);

    readers->stalled = true;
    h->monitor.start(Scope::inventory);
    ASSERT_TRUE(spinUntil([&] { return readers->audioReads == 3; }));
    QElapsedTimer timer;
    timer.start();
    // Destroying the harness must not wait for the stalled read. The local readers pointer keeps
    // the counters reachable afterwards.
    h.reset();
    EXPECT_LT(timer.elapsed(), 1000);
    // The abandoned read ends by itself once the service answers.
    readers->stalled = false;
    ASSERT_TRUE(spinUntil([&] { return readers->volumeReads == 3; }));
    ASSERT_TRUE(TestSupport::drainEvents());
}

} // namespace
} // namespace Orlicat
