// The system monitors read the kernel's files off the event loop: a read that
// does not answer (an embedded controller or a driver stuck in the kernel)
// holds up neither the event loop nor the monitor's first sample once it
// answers.

#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"
#include "Platform/Graphics/GPUStatistics.h"
#include "Platform/Power/PowerSupplies.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/FakeClock.h"
#include "fakes/Reads/StuckReads.h"
#include "support/SystemSampling.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
    std::function<Started(StuckReads &, const Clock &)> start;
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
                 return TestSupport::sampleOnce(*cpu) && cpu->perCoreUsage().size() == 8;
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
                     && memory->pressure() == MemoryPressure::warning;
             });
         }},
        {"graphics",
         [](StuckReads &stuck, const Clock &clock) {
             auto source = std::make_shared<HeldGPU>(
                 fixture("sensors-drm"), TestSupport::fixturePath(QStringLiteral("sensors-drm/pci.ids")), stuck);
             auto gpu = std::make_shared<GPUMonitor>(*source, clock);
             gpu->start(3600);
             return started(source, gpu, [gpu] { return gpu->isAvailable() && gpu->usage() > 0; });
         }},
        {"battery",
         [](StuckReads &stuck, const Clock &clock) {
             auto supplies = std::make_shared<HeldSupplies>(fixture("sensors-battery-charging"), stuck);
             auto battery = std::make_shared<BatteryMonitor>(
                 *supplies, nullptr, nullptr, [] { return std::optional<QList<AccessoryBattery>>(); }, clock);
             battery->start(3600);
             return started(supplies, battery, [battery] {
                 return battery->hasBattery() && battery->isCharging() && battery->percentHistory().samples().size() == 1;
             });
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
