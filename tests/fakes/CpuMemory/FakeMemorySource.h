#pragma once

#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"

namespace Orlicat {

// Hands out whatever the test put in its fields.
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
    int reads = 0;
};

// Pressure events sent by hand.
class FakeMemoryPressureEventSource final : public MemoryPressureEventSource
{
public:
    void send(MemoryPressureEvents events) { Q_EMIT pressureEvent(events); }
};

} // namespace Orlicat
