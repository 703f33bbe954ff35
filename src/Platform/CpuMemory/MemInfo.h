#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace Orlicat {

// The /proc/meminfo figures this program uses, in bytes.
struct MemInfo
{
    std::uint64_t memTotal = 0;
    std::uint64_t memFree = 0;
    std::uint64_t memAvailable = 0;
    std::uint64_t buffers = 0;
    std::uint64_t cached = 0;
    std::uint64_t anonPages = 0;
    std::uint64_t shmem = 0;
    std::uint64_t sUnreclaim = 0;
    std::uint64_t kernelStack = 0;
    std::uint64_t pageTables = 0;
    std::uint64_t secPageTables = 0; // since Linux 6.0
    std::uint64_t percpu = 0;        // since Linux 4.16
    std::uint64_t vmallocUsed = 0;
    std::uint64_t hugetlb = 0;       // every huge page size; older kernels: HugePages_Total × Hugepagesize
    std::uint64_t zswap = 0;         // since Linux 6.5
    // None when the kernel printed no swap lines.
    std::optional<std::uint64_t> swapTotal;
    std::optional<std::uint64_t> swapFree;

    bool operator==(const MemInfo &) const = default;
};

// None unless every line that all supported kernels print is there and whole:
// a file cut short would otherwise read as a machine with less memory in use.
std::optional<MemInfo> parseMemInfo(QByteArrayView text);

// Memory by kind, in the terms the memory monitor shows.
struct MemoryComposition
{
    std::uint64_t appBytes = 0;
    std::uint64_t wiredBytes = 0;
    std::uint64_t compressedBytes = 0;
    std::uint64_t cachedBytes = 0; // part of free memory, never of used

    bool operator==(const MemoryComposition &) const = default;
};

// The one mapping from Linux's figures onto app, wired, compressed and cached
// memory; every figure of used memory in the program comes from here.
//   app        = AnonPages + Shmem: process memory that only swapping can
//                free (shared memory and tmpfs included, which Linux books
//                under Cached but cannot drop)
//   wired      = SUnreclaim + KernelStack + PageTables + SecPageTables +
//                Percpu + VmallocUsed + Hugetlb: what the kernel holds and
//                never pages out
//   compressed = Zswap + `zramBytes`: RAM taken by compressed swapped pages
//   cached     = Buffers + Cached − Shmem: file cache, dropped on demand,
//                therefore counted as free
// Used memory is app + wired + compressed; free is the rest of MemTotal.
MemoryComposition memoryComposition(const MemInfo &info, std::uint64_t zramBytes = 0);

// MemAvailable as a whole percentage of MemTotal (0…100); none without a total.
std::optional<int> availablePercent(const MemInfo &info);

} // namespace Orlicat
