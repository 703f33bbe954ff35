#pragma once

#include "Platform/CpuMemory/CpuLoadSource.h"

#include <atomic>

namespace Orlicat {

// Hands out whatever the test put in `next`, on every read (made on the
// monitor's queue, between the test's own steps).
class FakeCpuLoadSource final : public CpuLoadSource
{
public:
    CpuLoad read() override
    {
        ++reads;
        return next;
    }

    CpuLoad next;
    std::atomic<int> reads = 0;
};

} // namespace Orlicat
