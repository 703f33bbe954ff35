#pragma once

#include "Platform/CpuMemory/MemInfo.h"
#include "Platform/CpuMemory/MemoryPressure.h"
#include "Platform/SysRoot.h"

#include <cstdint>
#include <optional>

namespace Orlicat {

// Swap in use and allocated, in bytes.
struct SwapUsage
{
    std::uint64_t totalBytes = 0;
    std::uint64_t usedBytes = 0;

    bool operator==(const SwapUsage &) const = default;
};

// What one memory sample reads. Each field is none when it could not be read.
struct MemorySnapshot
{
    std::optional<MemoryComposition> composition;
    std::optional<SwapUsage> swap;
    // Memory still available, as a percentage of the total (0…100).
    std::optional<int> availablePercent;
    std::optional<MemoryPressure> pressure;
};

// Where the memory monitor gets its figures from.
class MemorySource
{
public:
    virtual ~MemorySource() = default;
    // Physical memory in bytes (0 when unknown).
    virtual std::uint64_t physicalMemory() = 0;
    virtual MemorySnapshot read() = 0;
    // The pressure level alone.
    virtual std::optional<MemoryPressure> pressureLevel() = 0;
};

// Reads /proc/meminfo, /proc/pressure/memory and zram devices under a root.
class ProcMemorySource final : public MemorySource
{
public:
    explicit ProcMemorySource(SysRoot root = SysRoot::system()) : m_root(std::move(root)) {}

    std::uint64_t physicalMemory() override;
    MemorySnapshot read() override;
    std::optional<MemoryPressure> pressureLevel() override;

private:
    std::optional<MemInfo> readMemInfo() const;
    // From pressure-stall information when the kernel has it, else from
    // `info` (read here when not given); none when nothing could be read.
    std::optional<MemoryPressure> readPressure(const std::optional<MemInfo> &info) const;
    // RAM held by zram swap devices.
    std::uint64_t zramBytes() const;

    SysRoot m_root;
};

} // namespace Orlicat
