/*
 * Turns the text of /proc/meminfo into byte counts, then derives the breakdown by kind and the
 * available percentage from them. The parser is driven by a table that ties a line name to a
 * member and says whether the line is required, while a bit mask records which entries were seen.
 * Missing required lines fail the whole parse, so the later sums do not mistake an absent figure
 * for zero.
 */
#include "Platform/CpuMemory/MemInfo.h"

#include "Core/MachineFormat.h"

#include <algorithm>
#include <string_view>

namespace Orlicat {
namespace {

struct Field
{
    std::string_view name;
    std::uint64_t MemInfo::*member;
    bool required;
};

// An entry's index is also its bit in `seen`, so the table must not outgrow the bits of an
// unsigned. Optional entries that are absent leave their member at zero.
constexpr Field fields[] = {
    {"MemTotal", &MemInfo::memTotal, true},
    {"MemFree", &MemInfo::memFree, true},
    {"MemAvailable", &MemInfo::memAvailable, true},
    {"Buffers", &MemInfo::buffers, true},
    {"Cached", &MemInfo::cached, true},
    {"AnonPages", &MemInfo::anonPages, true},
    {"Shmem", &MemInfo::shmem, true},
    {"SUnreclaim", &MemInfo::sUnreclaim, true},
    {"KernelStack", &MemInfo::kernelStack, true},
    {"PageTables", &MemInfo::pageTables, true},
    {"SecPageTables", &MemInfo::secPageTables, false},
    {"Percpu", &MemInfo::percpu, false},
    {"VmallocUsed", &MemInfo::vmallocUsed, true},
    {"Hugetlb", &MemInfo::hugetlb, false},
    {"Zswap", &MemInfo::zswap, false},
};

constexpr std::uint64_t kib = 1024;

} // namespace

std::optional<MemInfo> parseMemInfo(QByteArrayView text)
{
    MemInfo info;
    unsigned seen = 0;
    constexpr unsigned fieldCount = std::size(fields);
    std::optional<std::uint64_t> hugePagesTotal;
    std::optional<std::uint64_t> hugePageSize;
    bool hugetlbSeen = false;

    const std::string_view all(text.data(), size_t(text.size()));
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t newline = all.find('\n', pos);
        if (newline == std::string_view::npos)
            break; // the last line was cut: ignore it
        const std::string_view line = all.substr(pos, newline - pos);
        pos = newline + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        // Lines without the kB suffix, such as HugePages_Total, are plain counts and keep a unit
        // of 1.
        std::uint64_t unit = 1;
        if (value.ends_with(" kB")) {
            value.remove_suffix(3);
            unit = kib;
        }
        const auto number = MachineFormat::parseUInt(value);
        // A required line with an unreadable number stays unmarked in `seen`, so the check after
        // the loop rejects the text.
        if (!number)
            continue;
        // The product below would wrap past this limit, which is 2^54 - 1 for a kB line.
        if (*number > UINT64_MAX / unit)
            return std::nullopt;
        const std::uint64_t amount = *number * unit;

        if (name == "SwapTotal")
            info.swapTotal = amount;
        else if (name == "SwapFree")
            info.swapFree = amount;
        else if (name == "HugePages_Total")
            hugePagesTotal = *number;
        else if (name == "Hugepagesize")
            hugePageSize = amount;
        for (unsigned i = 0; i < fieldCount; ++i) {
            if (fields[i].name == name) {
                info.*fields[i].member = amount;
                seen |= 1u << i;
                // A flag is needed because a printed Hugetlb of 0 is a real value and must not be
                // replaced by the product computed later.
                if (fields[i].member == &MemInfo::hugetlb)
                    hugetlbSeen = true;
                break;
            }
        }
    }

    for (unsigned i = 0; i < fieldCount; ++i) {
        if (fields[i].required && !(seen & (1u << i)))
            return std::nullopt;
    }
    // Kernels without huge-page support print neither line; one without the
    // other is a file cut short.
    if (hugePagesTotal.has_value() != hugePageSize.has_value())
        return std::nullopt;
    // For example, 4 pages of 2048 kB give 4 × 2097152 = 8388608 bytes.
    if (!hugetlbSeen && hugePagesTotal)
        info.hugetlb = *hugePagesTotal * *hugePageSize;
    // Callers find either both swap figures or neither; one alone could not give the swap in use.
    if (info.swapTotal.has_value() != info.swapFree.has_value()) {
        info.swapTotal.reset();
        info.swapFree.reset();
    }
    return info;
}

MemoryComposition memoryComposition(const MemInfo &info, std::uint64_t zramBytes)
{
    MemoryComposition c;
    c.appBytes = info.anonPages + info.shmem;
    c.wiredBytes = info.sUnreclaim + info.kernelStack + info.pageTables + info.secPageTables + info.percpu
                   + info.vmallocUsed + info.hugetlb;
    c.compressedBytes = info.zswap + zramBytes;
    const std::uint64_t fileCache = info.buffers + info.cached;
    // Shmem is already in appBytes, so it is taken out here. Buffers 100, cached 900 and shmem 300
    // leave 700; the comparison stops the unsigned subtraction from wrapping when shmem is larger.
    c.cachedBytes = fileCache > info.shmem ? fileCache - info.shmem : 0;
    return c;
}

std::optional<int> availablePercent(const MemInfo &info)
{
    if (info.memTotal == 0)
        return std::nullopt;
    const std::uint64_t available = std::min(info.memAvailable, info.memTotal);
    // Floating point avoids a 64-bit overflow from multiplying by 100. The cast rounds down, so
    // 999 of 1000 gives 99.
    return int((long double)(available) * 100.0L / (long double)(info.memTotal));
}

} // namespace Orlicat
