// The figures of one beat come from one pass: the processor's and the
// memory's readings are both in when the beat's pass is, even when the
// processor's read is slow.

#include "Core/Collector.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemorySource.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>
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

TEST(OneBeat, TheProcessorsAndTheMemorysReadingsOfABeatAreAppliedInOnePass)
{
    Collector collector(Collector::Role::Shared);
    FakeClock clock;
    CPUMonitor cpu(std::make_unique<SlowCpu>(), clock);
    MemoryMonitor memory(std::make_unique<GrowingMemory>(), std::make_unique<FakeMemoryPressureEventSource>(), clock);

    cpu.start(3600);
    memory.start(3600);
    ASSERT_TRUE(spinUntil([&] { return !cpu.isSampling() && !memory.isSampling(); }));

    // What the readings were when the last pass was in, as the beat's steps read them.
    struct Seen
    {
        qsizetype cpuSamples = 0;
        std::uint64_t usedBytes = 0;
        bool operator==(const Seen &) const = default;
    };
    const auto seenNow = [&] { return Seen{cpu.userHistory().samples().size(), memory.reading().usedBytes}; };
    Seen last = seenNow();
    // Per beat: whether the processor's and the memory's readings each moved on by one sample in its pass.
    std::vector<std::pair<bool, bool>> passes;
    QObject::connect(&collector, &Collector::passApplied, [&] {
        const Seen now = seenNow();
        passes.emplace_back(now.cpuSamples == last.cpuSamples + 1, now.usedBytes == last.usedBytes + 4096);
        last = now;
    });

    for (int beat = 0; beat < 2; ++beat) {
        EXPECT_EQ(seenNow(), last) << "a reading came in outside a beat's pass";
        collector.beat();
        ASSERT_TRUE(spinUntil([&] { return !collector.isPassUnderWay(); }));
    }
    EXPECT_EQ(passes, (std::vector<std::pair<bool, bool>>{{true, true}, {true, true}}));
}
