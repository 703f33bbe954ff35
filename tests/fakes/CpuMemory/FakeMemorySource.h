#pragma once

#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"

#include <atomic>

namespace Orlicat {

// Hands out whatever the test put in its fields (read on the monitor's
// queue, between the test's own steps).
class FakeMemorySource final : public MemorySource
{
public:
    std::uint64_t physicalMemory() override { return physical; }
    MemorySnapshot read() override
    {
        ++reads;
        return next;
    }
    std::optional<MemoryPressure> pressureLevel() override { return next.pressure; }

    std::uint64_t physical = 0;
    MemorySnapshot next;
    std::atomic<int> reads = 0;
};

// Pressure events sent by hand.
class FakeMemoryPressureEventSource final : public MemoryPressureEventSource
{
public:
    void send(MemoryPressureEvents events) { Q_EMIT pressureEvent(events); }
};

} // namespace Orlicat
