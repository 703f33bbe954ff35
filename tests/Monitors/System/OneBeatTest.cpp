// The figures of one beat come from one pass: the processor's and the
// memory's readings are applied together, in one turn of the event loop,
// even when the processor's read is slow.

#include "Core/Collector.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemorySource.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// A processor whose counters take longer to read than a tick may be held
// (a busy machine), and move on at every read.
class SlowCpu final : public CpuLoadSource
{
public:
    CpuLoad read() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_ticks.columns[CpuTicks::user] += 10;
        m_ticks.columns[CpuTicks::idle] += 90;
        return {m_ticks, std::nullopt};
    }

private:
    CpuTicks m_ticks;
};

// Memory whose use grows at every read, so that each sample changes a figure.
class GrowingMemory final : public MemorySource
{
public:
    std::uint64_t physicalMemory() override { return 1u << 30; }
    MemorySnapshot read() override
    {
        m_composition.appBytes += 4096;
        return {m_composition, std::nullopt, std::nullopt, std::nullopt};
    }
    std::optional<MemoryPressure> pressureLevel() override { return std::nullopt; }

private:
    MemoryComposition m_composition;
};

} // namespace

TEST(OneBeat, TheProcessorsAndTheMemorysReadingsOfABeatAreAppliedInOneTurn)
{
    Collector collector(Collector::Role::Shared);
    FakeClock clock;
    CPUMonitor cpu(std::make_unique<SlowCpu>(), clock);
    MemoryMonitor memory(std::make_unique<GrowingMemory>(), std::make_unique<FakeMemoryPressureEventSource>(), clock);

    // Whether the processor's reading was applied in the turn that applies the memory's.
    bool cpuThisTurn = false;
    std::vector<bool> together;
    QObject::connect(&cpu, &CPUMonitor::userHistoryChanged, [&] {
        cpuThisTurn = true;
        QMetaObject::invokeMethod(qApp, [&] { cpuThisTurn = false; }, Qt::QueuedConnection);
    });
    QObject::connect(&memory, &MemoryMonitor::usedBytesChanged, [&] { together.push_back(cpuThisTurn); });

    cpu.start(3600);
    memory.start(3600);
    ASSERT_TRUE(spinUntil([&] { return !cpu.isSampling() && !memory.isSampling(); }));
    together.clear();

    for (int beat = 0; beat < 2; ++beat) {
        collector.beat();
        ASSERT_TRUE(spinUntil([&] { return !collector.isPassUnderWay(); }));
    }
    EXPECT_EQ(together, (std::vector<bool>{true, true}));
}
