#include "Monitors/System/MemoryMonitor.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"

#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/FakeClock.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::fixtureBytes;
using TestSupport::fixtureRoot;

namespace {

std::unique_ptr<MemoryMonitor> monitorOn(const SysRoot &root, const Clock &clock)
{
    auto monitor = std::make_unique<MemoryMonitor>(std::make_unique<ProcMemorySource>(root),
                                                   std::make_unique<FakeMemoryPressureEventSource>(), clock);
    EXPECT_TRUE(TestSupport::sampled(*monitor)); // the first look
    return monitor;
}

constexpr std::uint64_t KiB = 1024;

} // namespace

TEST(MemoryReaders, LaptopWithPressureStallInformation)
{
    FakeClock clock;
    const auto monitor = monitorOn(fixtureRoot(QStringLiteral("cpumem-laptop-psi")), clock);
    EXPECT_EQ(monitor->totalBytes(), 17'179'869'184u);
    EXPECT_EQ(monitor->pressure().level(), MemoryPressure::warning); // some avg10 12.5 %
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    EXPECT_EQ(monitor->reading().appBytes, 1'310'720'000u);
    EXPECT_EQ(monitor->reading().wiredBytes, 491'520'000u);
    EXPECT_EQ(monitor->reading().compressedBytes, 163'840'000u); // zswap pool
    EXPECT_EQ(monitor->usedBytes(), 1'966'080'000u);
    EXPECT_EQ(monitor->reading().freeBytes, 15'213'789'184u);
    EXPECT_EQ(monitor->reading().swapTotalBytes, 8'388'604 * KiB);
    EXPECT_EQ(monitor->swapUsedBytes(), (8'388'604 - 7'340'028) * KiB);
    // MemAvailable 12 000 000 of 16 777 216 kB: 71 % available.
    EXPECT_EQ(monitor->histories().pressureHistory().lastValue(), 29.0);
}

TEST(MemoryReaders, OldKernelWithoutPressureStallInformation)
{
    const auto info = parseMemInfo(fixtureBytes(QStringLiteral("cpumem-nopsi/proc/meminfo")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hugetlb, 0u);
    EXPECT_EQ(info->zswap, 0u);

    ProcMemorySource source(fixtureRoot(QStringLiteral("cpumem-nopsi")));
    EXPECT_EQ(source.physicalMemory(), 2'040'100 * KiB);
    const MemorySnapshot snapshot = source.read();
    ASSERT_TRUE(snapshot.composition);
    EXPECT_EQ(snapshot.composition->appBytes, (1'270'104 + 12'004) * KiB);
    EXPECT_EQ(snapshot.composition->wiredBytes, (58'000 + 4'200 + 16'100 + 900) * KiB);
    EXPECT_EQ(snapshot.composition->compressedBytes, 140'509'184u); // zram swap device
    EXPECT_EQ(snapshot.composition->cachedBytes, (10'220 + 330'104 - 12'004) * KiB);
    EXPECT_EQ(snapshot.availablePercent, 6);
    // Without PSI, MemAvailable at 6 % of the total is a warning.
    EXPECT_EQ(snapshot.pressure, MemoryPressure::warning);
    EXPECT_EQ(source.pressureLevel(), MemoryPressure::warning);
}

TEST(MemoryReaders, ManyCoreDesktopWithoutSwap)
{
    ProcMemorySource source(fixtureRoot(QStringLiteral("cpumem-hybrid-many")));
    const MemorySnapshot snapshot = source.read();
    ASSERT_TRUE(snapshot.composition);
    EXPECT_EQ(snapshot.swap, (SwapUsage{0, 0}));
    EXPECT_EQ(snapshot.composition->compressedBytes, 0u);
    EXPECT_EQ(snapshot.pressure, MemoryPressure::normal);
    EXPECT_EQ(snapshot.availablePercent, 89);
}

TEST(MemoryReaders, HugePagesOfOlderKernelsCountAsWired)
{
    const QByteArray text = "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 500 kB\nBuffers: 10 kB\n"
                            "Cached: 300 kB\nAnonPages: 200 kB\nShmem: 50 kB\nSUnreclaim: 20 kB\n"
                            "KernelStack: 4 kB\nPageTables: 6 kB\nVmallocUsed: 0 kB\n"
                            "HugePages_Total: 3\nHugepagesize: 2048 kB\n";
    const auto info = parseMemInfo(text);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hugetlb, 3 * 2048 * KiB);
    EXPECT_FALSE(info->swapTotal);
    const MemoryComposition c = memoryComposition(*info);
    EXPECT_EQ(c.appBytes, 250 * KiB);
    EXPECT_EQ(c.wiredBytes, (20 + 4 + 6 + 3 * 2048) * KiB);
    EXPECT_EQ(c.cachedBytes, 260 * KiB);

    // Kernels built without huge pages print none of their lines: they count as none.
    ProcMemorySource withoutHugePages(fixtureRoot(QStringLiteral("cpumem-nohugetlb")));
    EXPECT_EQ(withoutHugePages.physicalMemory(), 3'885'396 * KiB);
    const MemorySnapshot small = withoutHugePages.read();
    ASSERT_TRUE(small.composition);
    EXPECT_EQ(small.composition->appBytes, (251'028 + 23'136) * KiB);
    EXPECT_EQ(small.composition->wiredBytes, (25'028 + 2'344 + 6'100 + 7'816 + 528) * KiB);
    EXPECT_EQ(small.availablePercent, 84);
    // One of the pair without the other is a file cut short.
    EXPECT_FALSE(parseMemInfo(text.left(text.indexOf("Hugepagesize"))));

    ProcMemorySource absent(fixtureRoot(QStringLiteral("cpumem-arm-biglittle")));
    EXPECT_EQ(absent.physicalMemory(), 0u);
    const MemorySnapshot nothing = absent.read();
    EXPECT_FALSE(nothing.composition);
    EXPECT_FALSE(nothing.swap);
    EXPECT_FALSE(nothing.pressure);
}

TEST(MemoryReaders, PressureStallTableAndMalformedFiles)
{
    struct Case
    {
        const char *text;
        std::optional<MemoryPressure> level;
    };
    const Case cases[] = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         MemoryPressure::normal},
        {"some avg10=9.99 avg60=30.00 avg300=0.00 total=1\nfull avg10=9.99 avg60=0.00 avg300=0.00 total=1\n",
         MemoryPressure::normal},
        {"some avg10=10.00 avg60=0.00 avg300=0.00 total=1\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=1\n",
         MemoryPressure::warning},
        {"some avg10=55.10 avg60=20.00 avg300=3.00 total=9\nfull avg10=10.00 avg60=1.00 avg300=0.10 total=5\n",
         MemoryPressure::critical},
        // The total may outgrow any number type: it is not used.
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=999999999999999999999999\n"
         "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         MemoryPressure::normal},
        {"some avg10=12.00 avg60=0.00 avg300=0.00 total=1\n", std::nullopt},
        {"some avg10=12.00 avg60=0.00 avg300=0.00 total=1\nfull avg10=1", std::nullopt},
        {"some avg10=nan avg60=0.00 avg300=0.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         std::nullopt},
        {"some avg10=120 avg60=0.00 avg300=0.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         std::nullopt},
        {"some avg60=0.00 avg300=0.00 total=1\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto psi = parseMemoryPsi(QByteArrayView(c.text));
        EXPECT_EQ(psi ? std::optional(pressureFromPsi(*psi)) : std::nullopt, c.level);
    }
}

TEST(MemoryReaders, AvailableMemoryTableWithoutPressureStallInformation)
{
    struct Case
    {
        std::uint64_t available;
        MemoryPressure level;
    };
    const Case cases[] = {
        {0, MemoryPressure::critical},  {49, MemoryPressure::critical}, {50, MemoryPressure::warning},
        {99, MemoryPressure::warning},  {100, MemoryPressure::normal},  {1000, MemoryPressure::normal},
    };
    for (const Case &c : cases) {
        MemInfo info;
        info.memTotal = 1000;
        info.memAvailable = c.available;
        EXPECT_EQ(pressureFromAvailable(info), c.level) << c.available;
    }
    EXPECT_EQ(pressureFromAvailable(MemInfo{}), MemoryPressure::normal);
}

TEST(MemoryReaders, RandomCutsKeepTheLastValues)
{
    const QByteArray meminfo = fixtureBytes(QStringLiteral("cpumem-laptop-psi/proc/meminfo"));
    const QByteArray pressure = fixtureBytes(QStringLiteral("cpumem-laptop-psi/proc/pressure/memory"));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("proc/pressure")));
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile file(root.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write("proc/meminfo", meminfo);
    write("proc/pressure/memory", pressure);

    FakeClock clock;
    const auto monitor = monitorOn(SysRoot(root.path()), clock);
    ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
    std::uint64_t used = monitor->usedBytes();
    const std::uint64_t swap = monitor->swapUsedBytes();
    ASSERT_EQ(used, 1'966'080'000u);
    ASSERT_EQ(monitor->pressure().level(), MemoryPressure::warning);

    std::mt19937 random(1214);
    for (int round = 0; round < 200; ++round) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, meminfo.size() - 1)(random);
        const QByteArray kept = meminfo.left(at);
        // A cut after the huge-page size loses nothing this program reads; one after
        // the last required line and before the huge-page lines reads as a kernel
        // without huge pages. Any other cut is refused and the last values stay.
        const bool whole = kept.contains("Hugepagesize:       2048 kB\n");
        const bool withoutHugePages
            = kept.contains("VmallocUsed:       49040 kB\n") && !kept.contains("HugePages_Total:      20\n");
        write("proc/meminfo", kept);
        write("proc/pressure/memory",
              pressure.left(std::uniform_int_distribution<qsizetype>(0, pressure.size() - 1)(random)));
        ASSERT_TRUE(TestSupport::sampleOnce(*monitor));
        if (whole || withoutHugePages) {
            EXPECT_LE(monitor->usedBytes(), 1'966'080'000u) << at;
            used = monitor->usedBytes();
        } else {
            EXPECT_EQ(monitor->usedBytes(), used) << at;
        }
        EXPECT_EQ(monitor->swapUsedBytes(), swap) << at;
        EXPECT_EQ(monitor->pressure().level(), MemoryPressure::warning);
    }
}

TEST(MemoryPressureEvents, NeverArmsTriggersOutsideProcfs)
{
    const QString file = TestSupport::fixturePath(QStringLiteral("cpumem-laptop-psi/proc/pressure/memory"));
    const QByteArray before = fixtureBytes(QStringLiteral("cpumem-laptop-psi/proc/pressure/memory"));
    {
        const PsiPressureEventSource events(fixtureRoot(QStringLiteral("cpumem-laptop-psi")));
        EXPECT_FALSE(events.isArmed());
    }
    EXPECT_EQ(fixtureBytes(QStringLiteral("cpumem-laptop-psi/proc/pressure/memory")), before);
    EXPECT_FALSE(PsiPressureEventSource(fixtureRoot(QStringLiteral("cpumem-nopsi"))).isArmed());
}

TEST(MemoryPressureEvents, ArmsTriggersOnThisMachine)
{
    if (::access("/proc/pressure/memory", W_OK) != 0)
        GTEST_SKIP() << "no writable /proc/pressure/memory here";
    const PsiPressureEventSource events;
    EXPECT_TRUE(events.isArmed());
}

TEST(MemorySmoke, ReadsThisMachine)
{
    ProcMemorySource source;
    const std::uint64_t total = source.physicalMemory();
    EXPECT_GT(total, 0u);
    const MemorySnapshot snapshot = source.read();
    ASSERT_TRUE(snapshot.composition);
    EXPECT_GT(snapshot.composition->appBytes + snapshot.composition->wiredBytes, 0u);
    EXPECT_LT(snapshot.composition->appBytes, total);
    ASSERT_TRUE(snapshot.availablePercent);
    EXPECT_GE(*snapshot.availablePercent, 0);
    EXPECT_LE(*snapshot.availablePercent, 100);
    EXPECT_TRUE(snapshot.swap);
    EXPECT_TRUE(snapshot.pressure);

    MemoryMonitor monitor;
    ASSERT_TRUE(TestSupport::sampled(monitor));
    ASSERT_TRUE(TestSupport::sampleOnce(monitor));
    EXPECT_EQ(monitor.totalBytes(), total);
    const MemoryReading reading = monitor.reading();
    EXPECT_EQ(monitor.usedBytes(), reading.appBytes + reading.wiredBytes + reading.compressedBytes);
    EXPECT_EQ(monitor.histories().usedHistory().samples().size(), 1);
}
