// The system monitors read the kernel's files off the event loop: a read that
// does not answer (an embedded controller or a driver stuck in the kernel)
// holds up neither the event loop nor the monitor's first sample once it
// answers, and a monitor that goes away does not wait for it.

#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"
#include "Platform/Graphics/GPUStatistics.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Storage/BlockDevices.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "fakes/Usb/FakeUsbEventSource.h"
#include "fakes/Reads/StuckReads.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using namespace Orlicat;

namespace {

SysRoot fixture(const char *name)
{
    return SysRoot(TestSupport::fixturePath(QString::fromLatin1(name)));
}

// The readers of a fixture tree, each read held by `stuck` first.
class HeldCpuLoad final : public CpuLoadSource
{
public:
    HeldCpuLoad(SysRoot root, StuckReads &stuck) : m_real(std::move(root)), m_stuck(stuck) {}
    CpuLoad read() override
    {
        m_stuck.wait();
        return m_real.read();
    }

private:
    ProcStatCpuLoadSource m_real;
    StuckReads &m_stuck;
};

class HeldMemory final : public MemorySource
{
public:
    HeldMemory(SysRoot root, StuckReads &stuck) : m_real(std::move(root)), m_stuck(stuck) {}
    std::uint64_t physicalMemory() override
    {
        m_stuck.wait();
        return m_real.physicalMemory();
    }
    MemorySnapshot read() override
    {
        m_stuck.wait();
        return m_real.read();
    }
    std::optional<MemoryPressure> pressureLevel() override
    {
        m_stuck.wait();
        return m_real.pressureLevel();
    }

private:
    ProcMemorySource m_real;
    StuckReads &m_stuck;
};

class HeldGPU final : public GPUStatisticsSource
{
public:
    HeldGPU(SysRoot root, const QString &pciIds, StuckReads &stuck) : m_real(std::move(root), pciIds), m_stuck(stuck)
    {
    }
    std::optional<QList<GPUAccelerator>> accelerators() const override
    {
        m_stuck.wait();
        return m_real.accelerators();
    }
    GPUModelValue model(const QString &id) const override { return m_real.model(id); }

private:
    DrmGPUStatisticsSource m_real;
    StuckReads &m_stuck;
};

class HeldSupplies final : public PowerSupplyReader
{
public:
    HeldSupplies(SysRoot root, StuckReads &stuck) : m_real(std::move(root)), m_stuck(stuck) {}
    QList<PowerSupply> read() const override
    {
        m_stuck.wait();
        return m_real.read();
    }

private:
    SysfsPowerSupplyReader m_real;
    StuckReads &m_stuck;
};

// The root file system's space, held as a server that does not answer (a network root).
class HeldSpace final : public FileSystemSpaceSource
{
public:
    explicit HeldSpace(StuckReads &stuck) : m_stuck(stuck) {}
    std::optional<FileSystemSpace> space(const QString &) const override
    {
        m_stuck.wait();
        return FileSystemSpace{1000, 400};
    }

private:
    StuckReads &m_stuck;
};

// A read held as a drive that does not answer; `over` once it ends.
class HeldRead final
{
public:
    HeldRead(StuckReads &stuck, std::shared_ptr<std::atomic<bool>> over) : m_stuck(stuck), m_over(std::move(over)) {}
    void pass() const
    {
        m_stuck.wait();
        *m_over = true;
    }

private:
    StuckReads &m_stuck;
    const std::shared_ptr<std::atomic<bool>> m_over;
};

// The interfaces' byte counters, held.
class HeldCounters final : public CounterSource
{
public:
    HeldCounters(std::shared_ptr<const CounterSource> real, StuckReads &stuck) : m_real(std::move(real)), m_stuck(stuck) {}
    std::optional<KernelNetwork::Counters> wideCounters(const QString &interface) const override
    {
        m_stuck.wait();
        return m_real->wideCounters(interface);
    }
    std::optional<KernelNetwork::Counters> narrowCounters(const QString &interface) const override
    {
        m_stuck.wait();
        return m_real->narrowCounters(interface);
    }

private:
    std::shared_ptr<const CounterSource> m_real;
    StuckReads &m_stuck;
};

// What a source whose read is left running by the monitor that went away
// sees: whether it was destroyed before its read ended (nothing else than
// the read holds it then).
struct LeftRead
{
    std::atomic<bool> destroyed = false;
    std::atomic<bool> ended = false;
    std::atomic<bool> usedAfterDestruction = false;

    void end()
    {
        usedAfterDestruction = destroyed.load();
        ended = true;
    }
};

// Graphics, sensors and power supplies whose first read does not answer until released.
class LeftGPU final : public GPUStatisticsSource
{
public:
    LeftGPU(StuckReads &stuck, std::shared_ptr<LeftRead> trace) : m_stuck(stuck), m_trace(std::move(trace)) {}
    ~LeftGPU() override { m_trace->destroyed = true; }
    std::optional<QList<GPUAccelerator>> accelerators() const override
    {
        m_stuck.wait();
        m_trace->end();
        return std::nullopt;
    }
    GPUModelValue model(const QString &) const override { return {}; }

private:
    StuckReads &m_stuck;
    std::shared_ptr<LeftRead> m_trace;
};

class LeftSensors final : public ThermalSensorSource
{
public:
    LeftSensors(StuckReads &stuck, std::shared_ptr<LeftRead> trace) : m_stuck(stuck), m_trace(std::move(trace)) {}
    ~LeftSensors() override { m_trace->destroyed = true; }
    std::optional<ThermalSensorSet> discover() override
    {
        m_stuck.wait();
        m_trace->end();
        return std::nullopt;
    }
    std::optional<double> read(const SensorKey &) override { return std::nullopt; }

private:
    StuckReads &m_stuck;
    std::shared_ptr<LeftRead> m_trace;
};

class LeftSupplies final : public PowerSupplyReader
{
public:
    LeftSupplies(StuckReads &stuck, std::shared_ptr<LeftRead> trace) : m_stuck(stuck), m_trace(std::move(trace)) {}
    ~LeftSupplies() override { m_trace->destroyed = true; }
    QList<PowerSupply> read() const override
    {
        m_stuck.wait();
        m_trace->end();
        return {};
    }

private:
    StuckReads &m_stuck;
    std::shared_ptr<LeftRead> m_trace;
};

// A started monitor over held readers, and what it shows once they answer.
struct Started
{
    std::shared_ptr<void> readers; // outlives the monitor
    std::shared_ptr<QObject> monitor;
    std::function<bool()> isSampling;
    std::function<bool()> shows;
};

struct Case
{
    const char *name;
    std::function<Started(StuckReads &, FakeClock &)> start;
};

template <typename Monitor>
Started started(std::shared_ptr<void> readers, std::shared_ptr<Monitor> monitor, std::function<bool()> shows)
{
    Monitor *m = monitor.get();
    return {std::move(readers), std::move(monitor), [m] { return m->isSampling(); }, std::move(shows)};
}

} // namespace

TEST(SystemMonitors, AReadThatDoesNotAnswerHoldsUpNeitherTheEventLoopNorTheSample)
{
    const Case cases[] = {
        {"processor",
         [](StuckReads &stuck, const Clock &clock) {
             auto cpu = std::make_shared<CPUMonitor>(
                 std::make_unique<HeldCpuLoad>(fixture("cpumem-laptop-psi"), stuck), clock);
             cpu->start(3600);
             // The first sample is the baseline; the second shows each processor.
             return started(nullptr, cpu, [cpu] {
                 return TestSupport::sampleOnce(*cpu) && cpu->reading().perCore.size() == 8;
             });
         }},
        {"memory",
         [](StuckReads &stuck, const Clock &clock) {
             auto memory = std::make_shared<MemoryMonitor>(
                 std::make_unique<HeldMemory>(fixture("cpumem-laptop-psi"), stuck),
                 std::make_unique<FakeMemoryPressureEventSource>(), clock);
             memory->start(3600);
             return started(nullptr, memory, [memory] {
                 return memory->totalBytes() == 17'179'869'184u && memory->usedBytes() == 1'966'080'000u
                     && memory->pressure().level() == MemoryPressure::warning;
             });
         }},
        {"graphics",
         [](StuckReads &stuck, const Clock &clock) {
             auto source = std::make_shared<HeldGPU>(
                 fixture("sensors-drm"), TestSupport::fixturePath(QStringLiteral("sensors-drm/pci.ids")), stuck);
             auto gpu = std::make_shared<GPUMonitor>(source, clock);
             gpu->start(3600);
             return started(source, gpu, [gpu] { return gpu->isAvailable() && gpu->usage() > 0; });
         }},
        {"battery",
         [](StuckReads &stuck, const Clock &clock) {
             auto supplies = std::make_shared<HeldSupplies>(fixture("sensors-battery-charging"), stuck);
             auto battery = std::make_shared<BatteryMonitor>(
                 supplies, nullptr, nullptr, [] { return std::optional<QList<AccessoryBattery>>(); }, clock);
             battery->start(3600);
             return started(supplies, battery, [battery] {
                 return battery->powerSource().hasBattery() && battery->powerSource().isCharging() && battery->histories().percentHistory().samples().size() == 1;
             });
         }},
        {"disk",
         [](StuckReads &stuck, const Clock &clock) {
             // The kernel's counters come from the fixture; the root's space does not answer
             // (whether it comes late or never, the counters do not wait for it).
             StorageSources sources;
             sources.root = fixture("disk-machine");
             sources.space = std::make_shared<HeldSpace>(stuck);
             auto disk = std::make_shared<DiskMonitor>(clock, sources, [] { return std::optional<SSDHealth>(); });
             disk->start(3600);
             DiskMonitor *d = disk.get();
             return Started{nullptr, disk, [d] { return d->isReadingVolumes(); },
                            [d] { return d->activity().openFileCount() == 1824; }};
         }},
        {"network counters",
         [](StuckReads &stuck, FakeClock &clock) {
             auto fakes = std::make_shared<Fakes::FakeNetwork>();
             fakes->counters->wide.insert(QStringLiteral("eth0"), {1000, 1000});
             NetworkMonitor::Platform platform = fakes->platform();
             platform.counters = std::make_shared<HeldCounters>(fakes->counters, stuck);
             auto network = std::make_shared<NetworkMonitor>(clock, std::move(platform));
             // The first path read comes back before the test's path is put in place.
             bool applied = false;
             network->onMeteredKind = [&applied](std::optional<MeteredKind>) { applied = true; };
             EXPECT_TRUE(TestSupport::spinUntil([&applied] { return applied; }));
             network->onMeteredKind = nullptr;
             network->apply(ConnectionPath(PathSnapshot{true, {{QStringLiteral("eth0"), InterfaceType::wiredEthernet}},
                                                        false, false, UnsatisfiedReason::notAvailable}));
             network->throughput().refresh();
             NetworkMonitor *n = network.get();
             // Once the first counters are back, the next reading gives a rate.
             return Started{fakes, network, [n] { return n->throughput().isReading(); }, [n, fakes, &clock] {
                                clock.advance(1);
                                fakes->counters->wide[QStringLiteral("eth0")] = {3000, 1500};
                                n->throughput().refresh();
                                return TestSupport::spinUntil([n] { return !n->throughput().isReading(); })
                                    && n->throughput().downloadBytesPerSecond() == 2000 && n->throughput().uploadBytesPerSecond() == 500;
                            }};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        StuckReads stuck;
        int turnsWhileHeld = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (stuck.isHolding())
                ++turnsWhileHeld;
        });
        ticker.start();

        // Made and started while every read waits: both return at once.
        const Started subject = c.start(stuck, clock);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return turnsWhileHeld >= 3; }));

        stuck.release();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !subject.isSampling(); }));
        EXPECT_TRUE(subject.shows());
        EXPECT_GE(stuck.enteredSoFar(), 1);
    }
}

// The root's space on a network file system whose server does not answer:
// the disk's counters, read with it, come on the space's own deadline while
// its read still waits, and the space stays unknown.
TEST(SystemMonitors, TheRootsSpaceThatDoesNotAnswerHoldsUpNotTheDisksCounters)
{
    FakeClock clock;
    StuckReads stuck;
    StorageSources sources;
    sources.root = fixture("disk-machine");
    sources.space = std::make_shared<HeldSpace>(stuck);
    {
        DiskMonitor disk(clock, sources, [] { return std::optional<SSDHealth>(); });
        disk.start(3600);
        // The space's read runs beside the counters' and may begin after them.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return stuck.isHolding(); }));
        // Well before the held read gives up by itself.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return disk.activity().openFileCount() == 1824; }, 8000));
        EXPECT_TRUE(stuck.isHolding()) << "the counters came only once the root's space had answered";
        EXPECT_EQ(disk.root().availableBytes(), std::nullopt);
    }
    stuck.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !stuck.isHolding(); }));
}

// The root's space that does not answer holds the volumes' queue only for its
// deadline: the read queued behind it on that queue (the root's name) comes
// back while the space's read still waits, and so does every later one.
TEST(SystemMonitors, TheRootsSpaceThatDoesNotAnswerHoldsTheVolumesQueueOnlyForItsDeadline)
{
    FakeClock clock;
    StuckReads stuck;
    StorageSources sources;
    sources.root = fixture("disk-machine");
    sources.devices = std::make_shared<SysfsBlockDevices>(sources.root);
    sources.space = std::make_shared<HeldSpace>(stuck);
    {
        DiskMonitor disk(clock, sources, [] { return std::optional<SSDHealth>(); });
        disk.start(3600);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return stuck.isHolding(); }));
        // Well before the held read gives up by itself.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !disk.isReadingVolumes(); }, 8000));
        EXPECT_EQ(disk.root().volumeName(), QStringLiteral("Orlicat Root"));
        EXPECT_TRUE(stuck.isHolding()) << "the root's name came only once the root's space had answered";
        EXPECT_EQ(disk.root().availableBytes(), std::nullopt);
    }
    stuck.release();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !stuck.isHolding(); }));
}

// A monitor that goes away while one of its reads does not answer leaves the
// read to end by itself: the read still waits once the destructor has returned.
TEST(SystemMonitors, GoingAwayDoesNotWaitForAReadThatDoesNotAnswer)
{
    struct Leaving
    {
        const char *name;
        // Makes the monitor with its read held; done() tells when the read is over.
        std::function<std::shared_ptr<QObject>(StuckReads &, FakeClock &, std::function<bool()> &done)> make;
    };
    const Leaving cases[] = {
        // The sources are the monitors' alone, as the application's are: a
        // read left running keeps its own share and ends on a source still there.
        {"thermal sensors",
         [](StuckReads &stuck, FakeClock &clock, std::function<bool()> &done) {
             auto trace = std::make_shared<LeftRead>();
             auto thermal = std::make_shared<ThermalMonitor>(std::make_shared<LeftSensors>(stuck, trace),
                                                             std::make_shared<FakeThermalStateSource>(), clock);
             thermal->start(3600);
             done = [trace] { return trace->ended && !trace->usedAfterDestruction; };
             return std::shared_ptr<QObject>(thermal);
         }},
        {"graphics",
         [](StuckReads &stuck, FakeClock &clock, std::function<bool()> &done) {
             auto trace = std::make_shared<LeftRead>();
             auto gpu = std::make_shared<GPUMonitor>(std::make_shared<LeftGPU>(stuck, trace), clock);
             gpu->start(3600);
             done = [trace] { return trace->ended && !trace->usedAfterDestruction; };
             return std::shared_ptr<QObject>(gpu);
         }},
        {"battery",
         [](StuckReads &stuck, FakeClock &clock, std::function<bool()> &done) {
             auto trace = std::make_shared<LeftRead>();
             auto battery = std::make_shared<BatteryMonitor>(
                 std::make_shared<LeftSupplies>(stuck, trace), nullptr, nullptr,
                 [] { return std::optional<QList<AccessoryBattery>>(); }, clock);
             battery->start(3600);
             done = [trace] { return trace->ended && !trace->usedAfterDestruction; };
             return std::shared_ptr<QObject>(battery);
         }},
        {"drive health",
         [](StuckReads &stuck, FakeClock &clock, std::function<bool()> &done) {
             auto over = std::make_shared<std::atomic<bool>>(false);
             StorageSources sources;
             sources.root = fixture("disk-machine");
             auto disk = std::make_shared<DiskMonitor>(
                 clock, sources, DiskMonitor::HealthReader::bind([](const std::shared_ptr<HeldRead> &held) {
                     held->pass();
                     return std::optional<SSDHealth>();
                 }, std::make_shared<HeldRead>(stuck, over)));
             disk->start(3600);
             done = [over] { return over->load(); };
             return std::shared_ptr<QObject>(disk);
         }},
        {"USB drives",
         [](StuckReads &stuck, FakeClock &, std::function<bool()> &done) {
             auto over = std::make_shared<std::atomic<bool>>(false);
             auto usb = std::make_shared<USBDriveWatcher>(
                 std::make_unique<FakeUsbEventSource>(), SysRoot(), 0,
                 USBDriveWatcher::Scanner::bind([](const std::shared_ptr<HeldRead> &held) {
                     held->pass();
                     return QList<USBDrive>();
                 }, std::make_shared<HeldRead>(stuck, over)));
             usb->start();
             done = [over] { return over->load(); };
             return std::shared_ptr<QObject>(usb);
         }},
    };
    for (const Leaving &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        StuckReads stuck;
        std::function<bool()> done;
        std::shared_ptr<QObject> monitor = c.make(stuck, clock, done);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return stuck.isHolding(); }));

        monitor.reset();
        EXPECT_TRUE(stuck.isHolding()) << "the destructor waited for the read";

        stuck.release();
        EXPECT_TRUE(TestSupport::spinUntil(done));
    }
}
