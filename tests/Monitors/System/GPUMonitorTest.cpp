/*
 * Checks how a GPU monitor turns the figures of graphics devices into one usage, memory sums, a
 * name and histories, and how a DRM source gets those figures from sysfs. Most tests fill a fake
 * source, take one sample and compare the published values. When no device reports utilisation,
 * the monitor turns unavailable, keeps its last values and looks at the source only once a minute.
 * The later tests run the DRM source on fixture trees, on a temporary tree and on the host, and
 * cover the lookup of device names in the PCI database.
 */
#include "Monitors/System/GPUMonitor.h"

#include "Platform/Graphics/GPUStatistics.h"
#include "fakes/FakeClock.h"
#include "fakes/Graphics/FakeGPUStatisticsSource.h"
#include "support/SystemSampling.h"
#include "support/Borrowed.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// A device with statistics, where only the utilisation may be absent. Tests that need a device
// without any statistics write it out as an id and std::nullopt.
GPUAccelerator device(const QString &id, std::optional<double> percent, std::uint64_t used,
                      std::uint64_t allocated)
{
    return {id, GPUPerformanceStatistics{percent, used, allocated}};
}

} // namespace

TEST(GPUMonitor, AveragesUtilisationAndSumsMemoryOverDevices)
{
    FakeGPUStatisticsSource source;
    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), 30, 100, 1000),
                                           device(QStringLiteral("b"), 50, 200, 2000)};
    // The explicit length of 7 keeps the closing zero byte in the array; the published name has to
    // come out without it.
    source.models[QStringLiteral("a")] = QByteArray("Radeon\0", 7);
    FakeClock clock;
    // The source is a local declared before the monitor, so it is destroyed after it.
    GPUMonitor monitor(TestSupport::borrowed(source), clock);

    // Available before any sample was taken: a monitor counts as present until a look finds no
    // utilisation.
    EXPECT_TRUE(monitor.isAvailable());
    EXPECT_EQ(monitor.usage(), 0);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));

    EXPECT_TRUE(monitor.isAvailable());
    // Usage is the mean as a fraction, (30 + 50) / 2 = 40 percent or 0.4, while memory is added
    // up: 100 + 200 = 300 in use and 1000 + 2000 = 3000 allocated.
    EXPECT_DOUBLE_EQ(monitor.usage(), 0.4);
    EXPECT_EQ(monitor.usedMemoryBytes(), 300u);
    EXPECT_EQ(monitor.reading().allocatedMemoryBytes, 3000u);
    EXPECT_EQ(monitor.reading().name, QStringLiteral("Radeon"));
    EXPECT_EQ(source.modelRequests, QStringList{QStringLiteral("a")}); // found on the first device
    ASSERT_EQ(monitor.usageHistory().samples().size(), 1);
    EXPECT_EQ(monitor.usageHistory().samples().first().date, clock.now());
    EXPECT_EQ(monitor.memoryHistory().lastValue(), 300.0);
}

TEST(GPUMonitor, ClampsUsage)
{
    // Percent in, fraction out, held between 0 and 1: 250 would be 2.5 and becomes 1, -5 becomes
    // 0, and 12.5 passes through as 0.125.
    const struct
    {
        double percent;
        double usage;
    } cases[] = {{250, 1}, {0, 0}, {-5, 0}, {100, 1}, {12.5, 0.125}};
    for (const auto &c : cases) {
        FakeGPUStatisticsSource source;
        source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), c.percent, 0, 0)};
        FakeClock clock;
        GPUMonitor monitor(TestSupport::borrowed(source), clock);
        ASSERT_TRUE(TestSupport::sampleOnce(monitor));
        EXPECT_DOUBLE_EQ(monitor.usage(), c.usage) << c.percent;
    }
}

TEST(GPUMonitor, WithoutUtilisationTurnsUnavailableAndKeepsLastValues)
{
    FakeGPUStatisticsSource source;
    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), 20, 10, 20)};
    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));

    // Memory but no utilisation: the sums are discarded.
    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), std::nullopt, 999, 999),
                                           {QStringLiteral("b"), std::nullopt}};
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_FALSE(monitor.isAvailable());
    // Still the 10 bytes of the first sample and not 999: without a utilisation the whole reading
    // is dropped, so usage, memory and both histories stay in step.
    EXPECT_EQ(monitor.usedMemoryBytes(), 10u);
    EXPECT_DOUBLE_EQ(monitor.usage(), 0.2);
    EXPECT_EQ(monitor.usageHistory().samples().size(), 1);
    EXPECT_EQ(monitor.memoryHistory().samples().size(), 1);

    // A failed lookup likewise; a later utilisation makes it available again
    // at the next look, a minute on.
    clock.advance(GPUMonitor::absentRecheckSeconds);
    source.devices = std::nullopt;
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_FALSE(monitor.isAvailable());
    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), 60, 10, 20)};
    // An unavailable monitor does not look at the source before this time has passed, so without
    // the advance the new device would go unnoticed.
    clock.advance(GPUMonitor::absentRecheckSeconds);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_TRUE(monitor.isAvailable());
    // One point from the first sample and one from the last; the two samples without utilisation
    // added none.
    EXPECT_EQ(monitor.usageHistory().samples().size(), 2);
}

// A machine without graphics figures is not read at every tick: once a
// minute, until a device appears.
TEST(GPUMonitor, AbsentHardwareIsLookedForOnceAMinute)
{
    FakeGPUStatisticsSource source;
    source.devices = std::nullopt;
    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(source.lookups.load(), 1);
    // Stops one second short of the recheck time: a sample is taken at each second, but none of
    // them asks the source.
    for (int second = 1; second < GPUMonitor::absentRecheckSeconds; ++second) {
        clock.advance(1);
        ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    }
    EXPECT_EQ(source.lookups.load(), 1);

    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), 25, 0, 0)};
    // This second completes the recheck time, so the sample makes the second lookup and finds the
    // device.
    clock.advance(1);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(source.lookups.load(), 2);
    EXPECT_TRUE(monitor.isAvailable());
    // Present: read at every tick again.
    clock.advance(1);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(source.lookups.load(), 3);

    // A clock set back does not hold the look for long.
    source.devices = std::nullopt;
    clock.advance(1);
    // The fourth lookup; it finds nothing, so the waiting time starts from here.
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    // The last look now lies an hour ahead of the clock. Waiting for the clock to catch up would
    // take more than an hour, so the monitor looks at once, which is the fifth lookup.
    clock.advance(-3600);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(source.lookups.load(), 5);
}

TEST(GPUMonitor, TakesTheNameFromTheFirstDeviceThatGivesOne)
{
    FakeGPUStatisticsSource source;
    source.devices = QList<GPUAccelerator>{{QStringLiteral("none"), std::nullopt},
                                           device(QStringLiteral("a"), 10, 0, 0),
                                           device(QStringLiteral("b"), 10, 0, 0),
                                           device(QStringLiteral("c"), 10, 0, 0)};
    // Bytes that do not decode give no name, so the search moves on to the next device.
    source.models[QStringLiteral("a")] = QByteArray("\xff\xfe", 2); // not UTF-8
    source.models[QStringLiteral("b")] = QStringLiteral("\tNavi 21\n");
    source.models[QStringLiteral("c")] = QStringLiteral("Other");
    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(monitor.reading().name, QStringLiteral("Navi 21"));
    // The device without statistics is never asked for its model, and c is not asked because b has
    // already given a name.
    EXPECT_EQ(source.modelRequests, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(GPUMonitor, StartSamplesAtOnce)
{
    FakeGPUStatisticsSource source;
    source.devices = QList<GPUAccelerator>{device(QStringLiteral("a"), 10, 0, 0)};
    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    monitor.start(3600);
    // No sample is asked for here, so the one that arrives comes from start() itself.
    ASSERT_TRUE(TestSupport::sampled(monitor));
    EXPECT_EQ(monitor.usageHistory().samples().size(), 1);
    monitor.stop();
}

TEST(DrmGPUStatisticsSource, ReadsAmdgpuBusyPercentAndMemory)
{
    const DrmGPUStatisticsSource source(SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-drm"))),
                                        TestSupport::fixturePath(QStringLiteral("sensors-drm/pci.ids")));
    const auto devices = source.accelerators();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2); // card0 and card1; connectors and render nodes are not devices
    const GPUAccelerator &amd = devices->at(0);
    ASSERT_TRUE(amd.statistics);
    EXPECT_EQ(amd.statistics->utilizationPercent, 37.0);
    // Memory in use is the sum of two figures, 1 GiB and 50 MiB.
    EXPECT_EQ(amd.statistics->inUseMemoryBytes, 1073741824u + 52428800u);
    EXPECT_EQ(amd.statistics->allocatedMemoryBytes, 8589934592u);
    EXPECT_EQ(std::get<QString>(source.model(amd.id)), QStringLiteral("Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]"));

    // i915 publishes nothing unprivileged: no statistics, named by the database.
    const GPUAccelerator &intel = devices->at(1);
    EXPECT_FALSE(intel.statistics);
    EXPECT_EQ(std::get<QString>(source.model(intel.id)), QStringLiteral("TigerLake-LP GT2 [Iris Xe Graphics]"));

    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_TRUE(monitor.isAvailable());
    // Only devices with a utilisation enter the mean: 37 / 1 gives 0.37. Counting the Intel device
    // as zero would give 0.185.
    EXPECT_DOUBLE_EQ(monitor.usage(), 0.37);
}

// Reading gpu_busy_percent may wake a discrete GPU that runtime power
// management put to sleep: asleep, it counts as idle without being asked.
TEST(DrmGPUStatisticsSource, ASleepingDeviceIsIdleWithoutBeingAsked)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("sys/class/drm/card0/device"));
    ASSERT_TRUE(QDir().mkpath(device + QStringLiteral("/power")));
    const auto write = [&](const QString &file, const QByteArray &text) {
        QFile out(device + QLatin1Char('/') + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    // The file says 87 in all three cases, so a utilisation of 0 can only come from the power
    // status.
    write(QStringLiteral("gpu_busy_percent"), "87\n");
    write(QStringLiteral("mem_info_vram_total"), "4294967296\n");
    const DrmGPUStatisticsSource source(SysRoot(dir.path()), QStringLiteral("/nonexistent/pci.ids"));
    // Only the suspended status counts as idle. An empty status says nothing about sleep, so the
    // busy percentage is used as for an active device.
    for (const auto &[status, busy] : {std::pair{"suspended", 0.0}, {"active", 87.0}, {"", 87.0}}) {
        write(QStringLiteral("power/runtime_status"), QByteArray(status) + '\n');
        const auto devices = source.accelerators();
        ASSERT_TRUE(devices && devices->size() == 1 && devices->first().statistics);
        EXPECT_EQ(devices->first().statistics->utilizationPercent, busy) << status;
    }
}

TEST(DrmGPUStatisticsSource, FallsBackToTheDriverName)
{
    // The same tree as above but with a database path that does not exist, so the name has to come
    // from the driver.
    const DrmGPUStatisticsSource source(SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-drm"))),
                                        QStringLiteral("/nonexistent/pci.ids"));
    const auto devices = source.accelerators();
    ASSERT_TRUE(devices);
    EXPECT_EQ(std::get<QString>(source.model(devices->at(0).id)), QStringLiteral("amdgpu"));
}

TEST(PciIds, LooksUpDevicesUnderTheirVendorOnly)
{
    // Vendors start at the line's beginning, their devices are indented by one tab, and subsystems
    // by two.
    const QByteArray database = "1002  AMD\n\t73bf  Navi\n\t\t1da2 e438  Sub\n10de  NVIDIA\n\t1234  GeForce\n";
    EXPECT_EQ(pciDeviceName(database, "1002", "73bf"), QStringLiteral("Navi"));
    EXPECT_EQ(pciDeviceName(database, "10de", "1234"), QStringLiteral("GeForce"));
    // Device 1234 exists, but under 10de, so the search has to end where the next vendor begins.
    EXPECT_FALSE(pciDeviceName(database, "1002", "1234"));
    // These two numbers stand on a subsystem line, which must be read neither as a vendor nor as a
    // device.
    EXPECT_FALSE(pciDeviceName(database, "1da2", "e438"));
    // A vendor has to match in full: 100 is only the beginning of 1002.
    EXPECT_FALSE(pciDeviceName(database, "100", "73bf"));
}

TEST(DrmGPUStatisticsSource, ThisMachineHasNoGraphicsFigures)
{
    // Reads the host's own /sys, so the expectation holds only where no graphics driver publishes
    // a utilisation.
    const DrmGPUStatisticsSource source;
    FakeClock clock;
    GPUMonitor monitor(TestSupport::borrowed(source), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_FALSE(monitor.isAvailable());
}
