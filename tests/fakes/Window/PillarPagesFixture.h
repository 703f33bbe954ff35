#pragma once

#include "App/MonitorSeries.h"
#include "History/HistoryStore.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/PillarPageParts.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/CpuMemory/FakeMemorySource.h"
#include "fakes/Graphics/FakeGPUStatisticsSource.h"
#include "support/Borrowed.h"
#include "support/SystemSampling.h"

#include <QList>

#include <cmath>
#include <memory>

namespace Orlicat {

// The processor, memory and graphics monitors on fakes, with an engine and a
// history store of their own, and the frame their pages sit in.
struct PillarPagesFixture
{
    // Lets a monitor own a source the fixture keeps feeding.
    class CpuSourceHandle final : public CpuLoadSource
    {
    public:
        explicit CpuSourceHandle(FakeCpuLoadSource &source) : m_source(source) {}
        CpuLoad read() override { return m_source.read(); }

    private:
        FakeCpuLoadSource &m_source;
    };

    PillarPagesFixture()
        : history(std::make_unique<HistoryStore>(f.dir.filePath(QStringLiteral("history.sqlite")),
                                                 f.dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                 std::nullopt, *f.defaults, f.clock))
        , cpu(std::make_unique<CpuSourceHandle>(cpuSource), f.clock)
        , gpu(TestSupport::borrowed(gpuSource), f.clock)
    {
        auto source = std::make_unique<FakeMemorySource>();
        memorySource = source.get();
        memorySource->physical = 16ull << 30;
        memory = std::make_unique<MemoryMonitor>(std::move(source), std::make_unique<FakeMemoryPressureEventSource>(),
                                                 f.clock);
        TestSupport::sampled(*memory); // its first look
        series = monitorSeries({.cpu = &cpu, .memory = memory.get(), .gpu = &gpu});
    }

    PillarPageSources sources()
    {
        return {f.engine.get(), history.get(), &f.clock,  f.defaults.get(), ProcessActions::Environment::system(nullptr),
                nullptr,        &feed};
    }

    // The monitors' readings as the beat's, as the heartbeat publishes them.
    void publishReadings()
    {
        BeatReadings readings;
        readings.takenAt = f.clock.now();
        readings.cpu = cpu.reading();
        readings.memory = memory->reading();
        readings.gpu = gpu.reading();
        feed.publish(readings);
    }

    // One processor sample 2 s on, each core busy by the given fraction
    // (a third of it in the system), published unless `publishes` is false;
    // the first call only sets the baseline.
    void sampleCpu(const QList<double> &cores, bool publishes = true)
    {
        f.clock.advance(2);
        CpuTicks machine;
        QList<CoreTicks> perCore;
        for (qsizetype i = 0; i < cores.size(); ++i) {
            CpuTicks &ticks = m_cores.size() > i ? m_cores[i] : m_cores.emplace_back();
            const double busy = std::round(std::clamp(cores.at(i), 0.0, 1.0) * 300);
            ticks.columns[CpuTicks::user] += std::uint64_t(busy * 2 / 3);
            ticks.columns[CpuTicks::system] += std::uint64_t(busy / 3);
            ticks.columns[CpuTicks::idle] += std::uint64_t(300 - busy);
            perCore.append({int(i), ticks});
            for (int c = 0; c < CpuTicks::columnCount; ++c)
                machine.columns[c] += ticks.columns[c];
        }
        cpuSource.next = {machine, perCore};
        TestSupport::sampleOnce(cpu);
        if (publishes)
            publishReadings();
    }

    // One memory sample 2 s on, published.
    void sampleMemory(std::uint64_t app, std::uint64_t wired, std::uint64_t compressed,
                      std::optional<SwapUsage> swap = std::nullopt, MemoryPressure pressure = MemoryPressure::normal,
                      bool publishes = true)
    {
        f.clock.advance(2);
        memorySource->next.composition = MemoryComposition{app, wired, compressed, 0};
        memorySource->next.swap = swap;
        memorySource->next.pressure = pressure;
        TestSupport::sampleOnce(*memory);
        if (publishes)
            publishReadings();
    }

    // One graphics sample 2 s on, published; no utilisation: the driver publishes none.
    void sampleGpu(std::optional<double> percent, std::uint64_t used, std::uint64_t allocated,
                   GPUModelValue model = QStringLiteral("AMD Radeon RX 6600"), bool publishes = true)
    {
        f.clock.advance(2);
        gpuSource.devices = QList<GPUAccelerator>{{QStringLiteral("card0"), GPUPerformanceStatistics{percent, used, allocated}}};
        gpuSource.models.insert(QStringLiteral("card0"), model);
        TestSupport::sampleOnce(gpu);
        if (publishes)
            publishReadings();
    }

    // A page of `Page` in a frame of the pillar; the frame owns the page.
    template <typename Page>
    std::pair<std::unique_ptr<PillarPage>, Page *> page(Pillar pillar)
    {
        Page *made = nullptr;
        auto frame = std::make_unique<PillarPage>(pillar, *f.defaults, [&](PillarPage &frame) {
            made = new Page(series, sources(), frame);
            return made;
        });
        return {std::move(frame), made};
    }

    EngineFixture f;
    ReadingsFeed feed;
    std::unique_ptr<HistoryStore> history;
    FakeCpuLoadSource cpuSource;
    CPUMonitor cpu;
    FakeMemorySource *memorySource = nullptr;
    std::unique_ptr<MemoryMonitor> memory;
    FakeGPUStatisticsSource gpuSource;
    GPUMonitor gpu;
    // The monitors' kept histories, as the pages chart them.
    ChartSeries series;

private:
    QList<CpuTicks> m_cores;
};

} // namespace Orlicat
