#pragma once

#include "Platform/CpuMemory/CpuLoadSource.h"

namespace Orlicat {

// Hands out whatever the test put in `next`, on every read.
class FakeCpuLoadSource final : public CpuLoadSource
{
public:
    CpuLoad read() override
    {
        ++reads;
        return next;
    }

    CpuLoad next;
    int reads = 0;
};

} // namespace Orlicat
