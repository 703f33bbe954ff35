#pragma once

#include "Platform/CpuMemory/ProcStat.h"
#include "Platform/SysRoot.h"

namespace Orlicat {

// Where the processor monitor gets its tick counters from.
class CpuLoadSource
{
public:
    virtual ~CpuLoadSource() = default;
    // The machine-wide and per-processor counters of this moment.
    virtual CpuLoad read() = 0;
};

// Reads the counters from /proc/stat under a root folder.
class ProcStatCpuLoadSource final : public CpuLoadSource
{
public:
    explicit ProcStatCpuLoadSource(SysRoot root = SysRoot::system()) : m_root(std::move(root)) {}
    CpuLoad read() override;

private:
    SysRoot m_root;
};

} // namespace Orlicat
