// The cost of one processor and one memory sample on this machine, as the
// monitors' timers take them: read /proc on their queues, compute, publish,
// append to the histories (which are kept full, as after an hour of sampling).

#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemorySource.h"


#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Orlicat;

// One sample of each monitor, read on its queue and published here.
template <typename... Monitors>
static void sample(Monitors &...monitors)
{
    (monitors.refresh(), ...);
    while ((monitors.isSampling() || ...))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

static void fillHistories(CPUMonitor &cpu, MemoryMonitor &memory)
{
    for (int i = 0; i < 3600; ++i)
        sample(cpu, memory);
}

static void BM_CpuMemorySample(benchmark::State &state)
{
    CPUMonitor cpu;
    MemoryMonitor memory;
    fillHistories(cpu, memory);
    for (auto _ : state)
        sample(cpu, memory);
    benchmark::DoNotOptimize(cpu.totalUsage());
    benchmark::DoNotOptimize(memory.usedBytes());
}
BENCHMARK(BM_CpuMemorySample)->Unit(benchmark::kMicrosecond);

static void BM_CpuSample(benchmark::State &state)
{
    CPUMonitor cpu;
    for (int i = 0; i < 3600; ++i)
        sample(cpu);
    for (auto _ : state)
        sample(cpu);
}
BENCHMARK(BM_CpuSample)->Unit(benchmark::kMicrosecond);

static void BM_MemorySample(benchmark::State &state)
{
    MemoryMonitor memory;
    for (int i = 0; i < 3600; ++i)
        sample(memory);
    for (auto _ : state)
        sample(memory);
}
BENCHMARK(BM_MemorySample)->Unit(benchmark::kMicrosecond);

// The reads alone, without the monitors' bookkeeping.
static void BM_ProcReads(benchmark::State &state)
{
    ProcStatCpuLoadSource cpu;
    ProcMemorySource memory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cpu.read());
        benchmark::DoNotOptimize(memory.read());
    }
}
BENCHMARK(BM_ProcReads)->Unit(benchmark::kMicrosecond);
