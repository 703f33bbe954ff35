/*
 * Checks disk statistics, root space, external volumes and drive health, mostly on a made-up
 * machine: a temporary tree of /proc and /sys files plus fakes for free space and block devices.
 * The fixture hands these and a fake clock to a monitor. A test changes the machine, advances the
 * clock, calls tick() and lets settle() spin the event loop until the background read is in, then
 * looks at the published values. Rates come from the difference between two ticks, while space,
 * volumes and health each follow a period of their own on the fake clock. Two tests use a stalling
 * device source and the real system instead.
 */
#include "Monitors/System/DiskMonitor.h"

#include "fakes/FakeClock.h"
#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace Orlicat;

namespace {

// A small writable machine: whole disks in /sys/block, diskstats and mounts set per test.
class Machine
{
public:
    // The three disks get a device directory in /sys/block and loop0 does not, so hardware and
    // virtual disks can be told apart. The mount table puts the root on an NVMe partition and an
    // external stick on sdb1, the one external volume of these tests.
    Machine()
    {
        for (const char *disk : {"sda", "sdb", "nvme0n1"})
            write(QStringLiteral("/sys/block/%1/device/model").arg(QLatin1String(disk)), "disk\n");
        write(QStringLiteral("/sys/block/loop0/removable"), "0\n");
        write(QStringLiteral("/proc/sys/fs/file-nr"), "1824\t0\t9223372036854775807\n");
        write(QStringLiteral("/proc/self/mountinfo"),
              "28 1 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw\n"
              "34 28 8:17 / /media/u/Stick rw,relatime - vfat /dev/sdb1 rw\n");
    }

    // Replaces the whole file, so a test can call it again to move the machine on. ASSERT_TRUE
    // leaves only this function: after a failed open the test is marked as failed, but its caller
    // carries on.
    void write(const QString &path, const QByteArray &text)
    {
        const QString full = dir.path() + path;
        // Opening a file for writing does not create its directories, so the parents have to be
        // made first.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // One whole disk per entry: name, reads completed, writes completed.
    void diskstats(std::initializer_list<std::tuple<const char *, int, int>> disks)
    {
        // A loop0 row with 999 reads and writes stands in each table; counting it would throw off
        // the totals the tests expect.
        QByteArray text = "   7       0 loop0 999 0 0 0 999 0 0 0 0 0 0 0 0 0 0 0 0\n";
        for (const auto &[name, reads, writes] : disks)
            text += QStringLiteral("   8       0 %1 %2 0 0 0 %3 0 0 0 0 0 0 0 0 0 0 0 0\n")
                        .arg(QLatin1String(name)).arg(reads).arg(writes).toLatin1();
        write(QStringLiteral("/proc/diskstats"), text);
    }

    // Hands out pointers to the same fakes and the path of the same tree, so whatever a test
    // changes after building a monitor shows at that monitor's next read.
    StorageSources sources()
    {
        StorageSources result;
        result.root = SysRoot(dir.path());
        result.space = space;
        result.devices = devices;
        return result;
    }

    // The constructor body already writes into this directory; it is removed together with the
    // machine.
    QTemporaryDir dir;
    std::shared_ptr<FakeFileSystemSpace> space = std::make_shared<FakeFileSystemSpace>();
    std::shared_ptr<FakeBlockDevices> devices = std::make_shared<FakeBlockDevices>();
};

using TestSupport::spinUntil;

class DiskMonitorTest : public ::testing::Test
{
protected:
    // The common starting point: sda at 100 reads and 50 writes, the root with 400 of 1000 bytes
    // free, the stick with 32 of 64. The rate steps and space checks below count from these
    // numbers.
    void SetUp() override
    {
        machine.diskstats({{"sda", 100, 50}});
        machine.space->spaces[QStringLiteral("/")] = {1000, 400};
        machine.space->spaces[QStringLiteral("/media/u/Stick")] = {64, 32};
        machine.devices->devices[QStringLiteral("/dev/sdb1")] = BlockDeviceFacts{false, false, false, false, {}};
    }

    // The health lambda captures nothing and gets the shared counter and record as its argument,
    // so it never touches the fixture itself, which may be gone when a late read runs.
    std::unique_ptr<DiskMonitor> makeMonitor()
    {
        return std::make_unique<DiskMonitor>(clock, machine.sources(),
                                             DiskMonitor::HealthReader::bind([](const std::shared_ptr<HealthReads> &reads) {
                                                 ++reads->count;
                                                 return reads->health;
                                             }, reads));
    }

    // Each round that reads the external volumes asks for the stick's space once, so the number of
    // requests for its path tells how many rounds there were.
    int stickReads() const { return int(machine.space->asked.count(QStringLiteral("/media/u/Stick"))); }
    // The counters, the space, the volumes and the root's name are read off the event loop.
    static void settle(const DiskMonitor &monitor)
    {
        // Waiting on this one flag is enough for the values of a tick; drive health arrives on its
        // own, and the tests spin for it separately.
        ASSERT_TRUE(spinUntil([&] { return !monitor.isReadingVolumes(); }));
    }

    Machine machine;
    FakeClock clock;
    // What the drive's health reads give; shared with a read a monitor may leave running.
    struct HealthReads
    {
        std::atomic<int> count = 0;
        std::optional<SSDHealth> health = SSDHealth{0, 40.0, 100, 10, 2, 1, 2, 3};
    };
    // Has to stay above the two references, which bind to fields of this object when the fixture
    // is built.
    const std::shared_ptr<HealthReads> reads = std::make_shared<HealthReads>();
    std::atomic<int> &healthReads = reads->count;
    std::optional<SSDHealth> &health = reads->health;
};

} // namespace

TEST(DiskStatistics, SumsWholeDisksOnly)
{
    const auto statistics = DiskActivity::blockStorageStatistics(SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine"))));
    ASSERT_TRUE(statistics);
    // nvme0n1, sda, sdb and mmcblk0: no partitions, loop, zram, dm or md devices.
    EXPECT_EQ(statistics->drivers, 4);
    // The reads add up to 835745. A virtual device or a partition counted by mistake would raise
    // this sum, since a disk's own row already includes its partitions.
    EXPECT_EQ(statistics->readOperations, 812345u + 20000u + 3000u + 400u);
    EXPECT_EQ(statistics->writeOperations, 1523342u + 5000u + 1500u);
    EXPECT_EQ(DiskActivity::openFiles(SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine")))), 1824);
    // Without a diskstats file there is no value at all, so a failed read cannot pass for a
    // machine with idle disks.
    EXPECT_FALSE(DiskActivity::blockStorageStatistics(SysRoot(QStringLiteral("/nonexistent"))));
}

// Whether a name is a hardware disk is looked up once while it stays listed: a
// disk plugged in is looked up when it appears, and a name that went away and
// came back is looked up again, whatever it was before.
TEST(DiskStatistics, KnownDisksFollowDevicesThatComeAndGo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto write = [&](const QString &path, const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root.filePath(path)).path()));
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    const QByteArray sda = "   8       0 sda 100 0 0 0 10 0 0 0 0 0 0\n";
    const QByteArray sdb = "   8      16 sdb 20 0 0 0 2 0 0 0 0 0 0\n";
    const QByteArray loop = "   7       0 loop0 5 0 0 0 1 0 0 0 0 0 0\n";
    write(QStringLiteral("sys/block/sda/device/vendor"), "ATA\n");
    write(QStringLiteral("sys/block/sdb/device/vendor"), "USB\n");
    const SysRoot sys(root.path());
    // Carries what earlier calls found out about each name into the next one. All the reads below
    // share this object, as the test is about what stays in it and what is dropped.
    DiskActivity::HardwareDisks known;

    write(QStringLiteral("proc/diskstats"), sda + loop);
    // The 5 reads of loop0 are left out, giving 100 and not 105.
    EXPECT_EQ(DiskActivity::blockStorageStatistics(sys, &known)->readOperations, 100u);
    write(QStringLiteral("proc/diskstats"), sda + sdb + loop);
    // sdb was not listed in the first call, so it is looked up now: 100 + 20 = 120.
    EXPECT_EQ(DiskActivity::blockStorageStatistics(sys, &known)->readOperations, 120u) << "plugged in";
    write(QStringLiteral("proc/diskstats"), sda + loop);
    // Removing the directory changes what a new lookup of sdb would answer. The next read no
    // longer lists sdb, which is when its remembered answer has to go.
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("sys/block/sdb"))).removeRecursively());
    EXPECT_EQ(DiskActivity::blockStorageStatistics(sys, &known)->readOperations, 100u) << "unplugged";
    write(QStringLiteral("proc/diskstats"), sda + sdb + loop);
    const auto back = DiskActivity::blockStorageStatistics(sys, &known);
    // A remembered answer would count sdb's 20 reads again and give 120; a new lookup finds no
    // directory and leaves sda alone with 100.
    EXPECT_EQ(back->readOperations, 100u) << "the name came back as no hardware disk";
    EXPECT_EQ(back->drivers, 1);
}

TEST(DiskStatistics, RootVolumeLabel)
{
    StorageSources sources;
    sources.root = SysRoot(TestSupport::fixturePath(QStringLiteral("disk-machine")));
    // Uses the sysfs source on the fixture tree in place of the fake, so the label is worked out
    // from files under the same root as everything else.
    sources.devices = std::make_shared<SysfsBlockDevices>(sources.root);
    EXPECT_EQ(RootVolume::rootVolumeLabel(sources), QStringLiteral("Orlicat Root"));
}

TEST_F(DiskMonitorTest, FirstTickReadsEverythingButPublishesNoRate)
{
    auto monitor = makeMonitor();
    EXPECT_EQ(monitor->root().volumeName(), QStringLiteral("Disk"));
    EXPECT_FALSE(monitor->root().availableBytes());
    monitor->start(1000);
    settle(*monitor);

    // One reading of the counters has nothing to be compared with, so the rate stays 0 and the
    // history stays empty; a zero sample would look like a measured idle disk. The open file count
    // is a level, not a rate, and is there from the first tick.
    EXPECT_EQ(monitor->activity().readIOPS(), 0);
    EXPECT_TRUE(monitor->activity().readHistory().isEmpty());
    EXPECT_EQ(monitor->activity().openFileCount(), 1824);
    EXPECT_EQ(monitor->root().availableBytes(), 400u);
    EXPECT_EQ(monitor->root().totalBytes(), 1000u);
    EXPECT_EQ(monitor->root().purgeableBytes(), 0u);
    EXPECT_EQ(monitor->root().availableHistory().samples().size(), 1);
    EXPECT_EQ(monitor->root().volumeName(), QStringLiteral("Disk")); // no label anywhere
    EXPECT_TRUE(monitor->externalVolumes().volumes().isEmpty());        // nobody wants them
    EXPECT_TRUE(spinUntil([&] { return monitor->ssd().health().has_value(); }));
    EXPECT_EQ(monitor->ssd().health(), health);

    const DiskReading reading = monitor->reading();
    EXPECT_EQ(reading.availableBytes, 400u);
    EXPECT_EQ(reading.availableHistory.size(), 1);
    EXPECT_EQ(reading.ssdHealth, health);
}

TEST_F(DiskMonitorTest, RatesOnlyBetweenComparableTicks)
{
    auto monitor = makeMonitor();
    monitor->start(1000);
    settle(*monitor);

    // One tick: the seconds since the previous one, the new disk table, and the expected read and
    // write rates, or nothing where the two ticks cannot be compared.
    struct Step
    {
        const char *what;
        double seconds;
        std::initializer_list<std::tuple<const char *, int, int>> disks;
        std::optional<std::pair<double, double>> rates;
    };
    // Rates come from sums over the disks. First (120 - 100) / 2 = 10 reads and (60 - 50) / 2 = 5
    // writes a second. A new drive brings in its whole past count, so that tick only sets a base
    // of 135 and 66; the next has 145 and 70, giving 10 and 4. A falling counter or zero elapsed
    // time gives no rate either, but still moves the base: the last step is (45 - 25) / 4 = 5, not
    // (45 - 15) / 4 = 7.5.
    const Step steps[] = {
        {"normal", 2, {{"sda", 120, 60}}, std::pair{10.0, 5.0}},
        {"a drive appeared", 1, {{"sda", 130, 61}, {"sdb", 5, 5}}, std::nullopt},
        {"after the drive appeared", 1, {{"sda", 140, 62}, {"sdb", 5, 8}}, std::pair{10.0, 4.0}},
        {"a counter went back", 1, {{"sda", 10, 70}, {"sdb", 5, 8}}, std::nullopt},
        {"same timestamp", 0, {{"sda", 20, 80}, {"sdb", 5, 8}}, std::nullopt},
        {"after the same timestamp", 4, {{"sda", 40, 80}, {"sdb", 5, 8}}, std::pair{5.0, 0.0}},
    };
    // The expected length of both histories. It grows only in steps with a rate, so a tick without
    // one must not add a point.
    int samples = 0;
    for (const Step &step : steps) {
        machine.diskstats(step.disks);
        clock.advance(step.seconds);
        monitor->tick();
        settle(*monitor);
        if (step.rates) {
            ++samples;
            EXPECT_DOUBLE_EQ(monitor->activity().readIOPS(), step.rates->first) << step.what;
            EXPECT_DOUBLE_EQ(monitor->activity().writeIOPS(), step.rates->second) << step.what;
        }
        EXPECT_EQ(monitor->activity().readHistory().samples().size(), samples) << step.what;
        EXPECT_EQ(monitor->activity().writeHistory().samples().size(), samples) << step.what;
    }
}

TEST_F(DiskMonitorTest, SpaceIsReadEveryTwentyNineAndAHalfSeconds)
{
    auto monitor = makeMonitor();
    monitor->start(1000);
    settle(*monitor);
    machine.space->spaces[QStringLiteral("/")] = {1000, 300};
    // Just short of the period: the disk already has 300 bytes free, but the monitor still shows
    // 400. The further 0.1 s completes 29.5 s and brings the new value.
    clock.advance(29.4);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(monitor->root().availableBytes(), 400u);
    clock.advance(0.1);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(monitor->root().availableBytes(), 300u);
    EXPECT_EQ(monitor->root().availableHistory().samples().size(), 2);

    // A failed read keeps the values and waits a whole period.
    machine.space->spaces.clear();
    clock.advance(29.5);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(monitor->root().availableBytes(), 300u);
    EXPECT_EQ(monitor->root().availableHistory().samples().size(), 2);
}

TEST_F(DiskMonitorTest, ExternalVolumeCadenceFollowsWhoWantsThem)
{
    auto monitor = makeMonitor();
    // Watching is switched on before the start, so the first round already includes the volumes
    // although no list is open.
    monitor->externalVolumes().setWatches(true);
    monitor->start(1000);
    settle(*monitor);
    ASSERT_EQ(monitor->externalVolumes().volumes().size(), 1);
    EXPECT_FALSE(monitor->externalVolumes().volumes().constFirst().isEjectable); // no list open
    EXPECT_EQ(stickReads(), 1);

    // With watching alone the volumes are due after 59.5 s: at 59.4 s the count stays at 1, and
    // 0.1 s later it becomes 2.
    clock.advance(59.4);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(stickReads(), 1);
    clock.advance(0.1);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(stickReads(), 2);

    // A list opens: read at once, with ejectability, then every 4.5 s.
    monitor->externalVolumes().beginListing();
    settle(*monitor);
    EXPECT_EQ(stickReads(), 3);
    EXPECT_TRUE(monitor->externalVolumes().volumes().constFirst().isEjectable);
    // A second viewer opens and one closes, leaving one. Opening reads again, which is read four;
    // the 4.5 s that follow make it five.
    monitor->externalVolumes().beginListing();
    monitor->externalVolumes().endListing(false);
    settle(*monitor);
    EXPECT_EQ(monitor->externalVolumes().listViewers(), 1);
    clock.advance(4.5);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(stickReads(), 5); // the second begin read once more

    // Closing every list keeps the volumes while alerts watch them.
    monitor->externalVolumes().endListing(true);
    EXPECT_EQ(monitor->externalVolumes().listViewers(), 0);
    EXPECT_EQ(monitor->externalVolumes().volumes().size(), 1);
    // With no list open the slower period is back, so 4.5 s no longer bring a read and the count
    // stays at 5.
    clock.advance(4.5);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(stickReads(), 5);
}

TEST_F(DiskMonitorTest, VolumesLiveOnlyWhileWanted)
{
    auto monitor = makeMonitor();
    monitor->start(1000);
    settle(*monitor);
    EXPECT_EQ(stickReads(), 0);

    monitor->externalVolumes().beginListing();
    settle(*monitor);
    EXPECT_EQ(monitor->externalVolumes().volumes().size(), 1);
    int changed = 0;
    // Connected after the list was filled, so only the signals from emptying it are counted.
    QObject::connect(&monitor->externalVolumes(), &ExternalVolumeList::volumesChanged, [&changed] { ++changed; });
    monitor->externalVolumes().endListing(true);
    EXPECT_TRUE(monitor->externalVolumes().volumes().isEmpty());
    EXPECT_EQ(changed, 1);
    // One end too many: the viewer count stays at zero, and a list that is already empty sends no
    // second signal.
    monitor->externalVolumes().endListing(false);
    EXPECT_EQ(monitor->externalVolumes().listViewers(), 0);
    EXPECT_EQ(changed, 1);

    // Switching watching on reads at the next refresh, whatever the last read.
    monitor->externalVolumes().setWatches(true);
    // One second is far less than either period, so the read on this tick is owed to switching the
    // watch on.
    clock.advance(1);
    monitor->tick();
    settle(*monitor);
    EXPECT_EQ(monitor->externalVolumes().volumes().size(), 1);
    // Nobody is left who wants the volumes, so the list empties at once without waiting for a
    // tick.
    monitor->externalVolumes().setWatches(false);
    EXPECT_TRUE(monitor->externalVolumes().volumes().isEmpty());
}

TEST_F(DiskMonitorTest, HealthIsReadOncePerHourAndAnAbsentRecordReplacesTheOld)
{
    auto monitor = makeMonitor();
    monitor->start(1000);
    ASSERT_TRUE(spinUntil([&] { return monitor->ssd().health().has_value(); }));

    // No privileges: nothing, and no retry on every sample.
    health.reset();
    // Ten steps of 300 s make 3000 s, still within the hour, so the count stays at 1. The 600 s
    // after the loop complete 3600 s and allow the second read, whose empty result replaces the
    // old record.
    for (int i = 0; i < 10; ++i) {
        clock.advance(300);
        monitor->tick();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(healthReads, 1);
    clock.advance(600);
    monitor->tick();
    EXPECT_TRUE(spinUntil([&] { return !monitor->ssd().health().has_value(); }));
    EXPECT_EQ(healthReads, 2);
}

TEST_F(DiskMonitorTest, RestartKeepsGatesAndMeasuresOverThePause)
{
    auto monitor = makeMonitor();
    monitor->start(1000);
    settle(*monitor);
    monitor->stop();
    // 100 more reads over the 10 s pause give 10 a second: the base taken before stop() is still
    // used after the restart.
    machine.diskstats({{"sda", 200, 50}});
    clock.advance(10);
    monitor->start(1000);
    settle(*monitor);
    EXPECT_DOUBLE_EQ(monitor->activity().readIOPS(), 10.0);
    EXPECT_EQ(monitor->root().availableHistory().samples().size(), 1); // space not due again
}

// Runs on the real /proc, /sys and mounts of the host, so it can only ask for plausible values,
// such as a total above zero. The wait is longer because real services answer in their own time.
TEST(DiskMonitorOnThisMachine, SamplesTheRealDisks)
{
    DiskMonitor monitor(Clock::system(), StorageSources::system(), [] { return std::optional<SSDHealth>(); });
    monitor.start(1000);
    ASSERT_TRUE(spinUntil([&] { return !monitor.isReadingVolumes(); }, 10000));
    EXPECT_GT(monitor.activity().openFileCount(), 0);
    ASSERT_TRUE(monitor.root().totalBytes());
    EXPECT_GT(*monitor.root().totalBytes(), 0u);
    EXPECT_TRUE(DiskActivity::blockStorageStatistics(SysRoot()));
    EXPECT_FALSE(monitor.root().volumeName().isEmpty());
}

TEST_F(DiskMonitorTest, DefaultVolumeNameFollowsTheLanguageInForce)
{
    auto monitor = makeMonitor();
    {
        // The same monitor, never started, answers in two languages, so the default name is
        // translated when asked for and not stored. The block's end brings the previous language
        // back.
        TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
        EXPECT_EQ(monitor->root().volumeName(), QStringLiteral("Disco"));
    }
    EXPECT_EQ(monitor->root().volumeName(), QStringLiteral("Disk"));
}

// A block device source that does not answer until the test lets it, as a stalled UDisks2.
class StalledBlockDevices final : public BlockDeviceSource
{
public:
    // Gives the same facts for every path, which is why the root volume ends up named Stick as
    // well.
    std::optional<BlockDeviceFacts> facts(const QString &) const override
    {
        // Counted before the wait, so the test can see that a read has arrived here and is now
        // held.
        ++asked;
        while (!released)
            QThread::msleep(5);
        return BlockDeviceFacts{false, true, true, false, QStringLiteral("Stick")};
    }

    // Atomic because the reading thread and the test thread both use these two; the counter is
    // mutable because facts() is const.
    mutable std::atomic<int> asked = 0;
    std::atomic<bool> released = false;
};

TEST_F(DiskMonitorTest, AStalledStorageServiceNeverHoldsTheEventLoop)
{
    auto stalled = std::make_shared<StalledBlockDevices>();
    StorageSources sources = machine.sources();
    sources.devices = stalled;
    {
        auto monitor = std::make_unique<DiskMonitor>(clock, sources, [] { return std::optional<SSDHealth>(); });
        monitor->externalVolumes().setWatches(true);
        QElapsedTimer timer;
        timer.start();
        monitor->start(1000); // the root's name and the volumes both ask the service
        monitor->externalVolumes().beginListing();
        monitor->tick();
        // Each of the three calls above would hang if it waited for the service, as nothing
        // releases it until further down.
        EXPECT_LT(timer.elapsed(), 500);
        ASSERT_TRUE(spinUntil([&] { return stalled->asked > 0; }));
        EXPECT_TRUE(monitor->isReadingVolumes());
        EXPECT_TRUE(monitor->externalVolumes().volumes().isEmpty());

        stalled->released = true;
        settle(*monitor);
        ASSERT_EQ(monitor->externalVolumes().volumes().size(), 1);
        EXPECT_TRUE(monitor->externalVolumes().volumes().constFirst().isEjectable);
        EXPECT_EQ(monitor->root().volumeName(), QStringLiteral("Stick"));
        // Stalls the service again before the refresh, so the next read is certain to be held when
        // the monitor goes.
        stalled->released = false;

        // Going away while the service still stalls abandons the read. The count is taken
        // first: the read may reach the service before this thread runs again.
        const int before = stalled->asked;
        monitor->externalVolumes().refresh();
        ASSERT_TRUE(spinUntil([&] { return stalled->asked > before; }));
        timer.restart();
        monitor.reset();
        EXPECT_LT(timer.elapsed(), 1000);
    }
    // Lets the abandoned read leave its loop; without this it would go on sleeping and checking on
    // its thread.
    stalled->released = true;
}
