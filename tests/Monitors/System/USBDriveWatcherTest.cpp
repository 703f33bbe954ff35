#include "Monitors/System/USBDriveWatcher.h"

#include "fakes/Usb/FakeUsbEventSource.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace Orlicat;

namespace {

using TestSupport::spinUntil;

// Lets queue work's results, and what they post in turn, run.
void settleEvents()
{
    ASSERT_TRUE(TestSupport::drainEvents(3));
}

struct WatcherHarness
{
    WatcherHarness()
    {
        auto owned = std::make_unique<FakeUsbEventSource>();
        source = owned.get();
        watcher = std::make_unique<USBDriveWatcher>(std::move(owned), SysRoot(), 0.01,
                                                    USBDriveWatcher::Scanner::bind([](const std::shared_ptr<Scans> &scans) {
                                                        ++scans->count;
                                                        return scans->result;
                                                    }, scans));
    }

    // What the scanner reports; shared with a scan the watcher may leave running.
    struct Scans
    {
        std::atomic<int> count = 0;
        QList<USBDrive> result{{1, QStringLiteral("Stick"), 0x0781, 0x5581, 480.0}};
    };
    FakeUsbEventSource *source = nullptr;
    const std::shared_ptr<Scans> scans = std::make_shared<Scans>();
    std::unique_ptr<USBDriveWatcher> watcher;
};

} // namespace

TEST(USBDriveWatcher, ListsMassStorageDevicesOnceAtTheirLinkSpeed)
{
    const QList<USBDrive> drives = USBDriveWatcher::scan(SysRoot(TestSupport::fixturePath(QStringLiteral("disk-usb"))));
    const QList<USBDrive> expected = {
        // Equal names: the smaller bus and device number first.
        {(1ull << 32) | 9, QStringLiteral("Portable SSD T7"), 0x04e8, 0x4001, 5000.0},
        // Two mass-storage interfaces, one drive.
        {(2ull << 32) | 2, QStringLiteral("Portable SSD T7"), 0x04e8, 0x4001, 10000.0},
        // A product name of spaces falls back to the maker; nothing at all to "USB drive".
        {(1ull << 32) | 5, QStringLiteral("SanDisk"), 0x0781, 0x5581, 480.0},
        {(1ull << 32) | 7, QStringLiteral("USB drive"), 0x05e3, 0x0749, 12.0},
        // A speed outside the USB table is unknown.
        {(1ull << 32) | 12, QStringLiteral("wireless card"), 0xabcd, 0x1234, std::nullopt},
    };
    EXPECT_EQ(drives, expected); // no keyboard, hub or root hub
}

TEST(USBDriveWatcher, LinkSpeedTable)
{
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1.5", 1.5},    {"12", 12.0},          {"480", 480.0}, {"5000", 5000.0}, {"10000", 10000.0},
        {"20000", 20000.0}, {"53.3", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"480\n", 480.0},
    };
    for (const auto &[text, speed] : cases)
        EXPECT_EQ(USBDriveWatcher::linkSpeed(text), speed) << text;
}

TEST(USBDriveWatcher, ABurstOfEventsCausesOneScan)
{
    WatcherHarness h;
    h.watcher->start();
    ASSERT_TRUE(spinUntil([&] { return h.watcher->drives().size() == 1; }));
    EXPECT_EQ(h.scans->count, 1);

    for (int i = 0; i < 10; ++i)
        h.source->fire();
    ASSERT_TRUE(spinUntil([&] { return h.scans->count == 2; }));
    settleEvents();
    EXPECT_EQ(h.scans->count, 2);
    EXPECT_EQ(h.watcher->drives().size(), 1);

    // An event after the scan began schedules another one.
    h.scans->result.append({2, QStringLiteral("Disk"), 1, 2, std::nullopt});
    h.source->fire();
    ASSERT_TRUE(spinUntil([&] { return h.watcher->drives().size() == 2; }));
    EXPECT_EQ(h.scans->count, 3);
}

TEST(USBDriveWatcher, StartsOnceAndStopEmptiesTheList)
{
    WatcherHarness h;
    h.watcher->start();
    h.watcher->start();
    ASSERT_TRUE(spinUntil([&] { return !h.watcher->drives().isEmpty(); }));
    settleEvents();
    EXPECT_EQ(h.source->starts, 1);
    EXPECT_EQ(h.scans->count, 1);

    // A scan in flight when the watcher stops is not published.
    h.source->fire();
    h.watcher->stop();
    EXPECT_TRUE(h.watcher->drives().isEmpty());
    EXPECT_FALSE(h.source->running);
    settleEvents();
    EXPECT_TRUE(h.watcher->drives().isEmpty());
}

TEST(USBDriveWatcher, NothingRunsWhenEventsCannotBeReceived)
{
    WatcherHarness h;
    h.source->startSucceeds = false;
    h.watcher->start();
    settleEvents();
    EXPECT_FALSE(h.watcher->isRunning());
    EXPECT_EQ(h.scans->count, 0);
}

TEST(USBDriveWatcher, UdevMonitorOpensOnThisMachine)
{
    UdevUsbEventSource source;
    ASSERT_TRUE(source.start());
    source.stop();
    USBDriveWatcher watcher;
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
    settleEvents(); // a scan of the real sysfs, whatever it holds
}
