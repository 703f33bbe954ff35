#pragma once

#include "Core/TimeSeries.h"

#include <array>
#include <cstddef>
#include <functional>

namespace Orlicat {

// The kept histories that charts draw, one place for all of them on the main
// thread: a chart reads a series here by const reference when it redraws, and
// never reaches for the monitor that keeps it.
class ChartSeries final
{
public:
    enum class Measure {
        cpuUser,
        cpuSystem,
        memoryPressure,
        memoryUsed,
        memorySwap,
        diskRead,
        diskWrite,
        networkDownload,
        networkUpload,
        // The primary ping target's round trips; none while no target is set.
        networkLatency,
        wifiSignal,
        gpuUsage,
        gpuMemory,
        batteryPercent,
        batteryWatts,
        batterySystemWatts,
        batteryTemperature,
        thermalCPU,
        thermalGPU,
        thermalFan,
    };
    static constexpr std::size_t measureCount = std::size_t(Measure::thermalFan) + 1;

    // Where a measure's series is found at the moment a chart asks: the
    // series may be replaced between beats (a new ping target), so it is
    // looked up each time rather than held.
    using Source = std::function<const TimeSeries *()>;

    void keep(Measure measure, Source source);
    // The series of `measure`; none where this machine keeps none.
    const TimeSeries *of(Measure measure) const;
    // The series of `measure`; an empty one where none is kept.
    const TimeSeries &at(Measure measure) const;
    // Whether `measure` is kept at all.
    bool has(Measure measure) const { return of(measure) != nullptr; }

private:
    std::array<Source, measureCount> m_sources;
};

} // namespace Orlicat
