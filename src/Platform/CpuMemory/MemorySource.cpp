/*
 * Samples memory by reading kernel text files under a root and passing them to parsers; no reading
 * is kept between calls. A full sample parses /proc/meminfo once, derives composition, swap and
 * available percentage from it, and hands the same parse to the pressure step. Pressure comes from
 * the kernel's stall file, and from meminfo only when that file cannot be read.
 */
#include "Platform/CpuMemory/MemorySource.h"

#include "Core/MachineFormat.h"

#include <string_view>

namespace Orlicat {

std::uint64_t ProcMemorySource::physicalMemory()
{
    const auto info = readMemInfo();
    return info ? info->memTotal : 0;
}

MemorySnapshot ProcMemorySource::read()
{
    MemorySnapshot snapshot;
    const auto info = readMemInfo();
    if (info) {
        // A missing swap total counts as zero, and without swap the walk over the block devices is
        // skipped.
        const bool swapping = info->swapTotal.value_or(0) > 0;
        snapshot.composition = memoryComposition(*info, swapping ? zramBytes() : 0);
        if (info->swapTotal && info->swapFree) {
            const std::uint64_t total = *info->swapTotal;
            // Capped because the subtraction is unsigned: a total of 100 with 120 free gives 0
            // used, not a huge wrapped number.
            const std::uint64_t free = std::min(*info->swapFree, total);
            snapshot.swap = SwapUsage{total, total - free};
        }
        snapshot.availablePercent = availablePercent(*info);
    }
    snapshot.pressure = readPressure(info);
    return snapshot;
}

std::optional<MemoryPressure> ProcMemorySource::pressureLevel()
{
    // With no parse passed in, meminfo is read only if the stall file cannot be.
    return readPressure(std::nullopt);
}

std::optional<MemInfo> ProcMemorySource::readMemInfo() const
{
    const auto text = m_root.read(QStringLiteral("/proc/meminfo"));
    if (!text)
        return std::nullopt;
    return parseMemInfo(*text);
}

std::optional<MemoryPressure> ProcMemorySource::readPressure(const std::optional<MemInfo> &info) const
{
    if (const auto text = m_root.read(QStringLiteral("/proc/pressure/memory"))) {
        // The file is there: a malformed read is no reason to switch methods.
        if (const auto psi = parseMemoryPsi(*text))
            return pressureFromPsi(*psi);
        return std::nullopt;
    }
    const auto fallback = info ? info : readMemInfo();
    if (!fallback)
        return std::nullopt;
    return pressureFromAvailable(*fallback);
}

std::uint64_t ProcMemorySource::zramBytes() const
{
    std::uint64_t total = 0;
    const QString block = QStringLiteral("/sys/block");
    for (const QString &name : m_root.list(block)) {
        if (!name.startsWith(QLatin1String("zram")))
            continue;
        // mm_stat: orig_data_size compr_data_size mem_used_total …
        const auto line = m_root.readLine(block + QLatin1Char('/') + name + QStringLiteral("/mm_stat"));
        if (!line)
            continue;
        // Collapsing the padding between columns first keeps empty fields out, so index 2 really
        // is the third column.
        const QList<QByteArray> fields = line->simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray &used = fields[2];
        if (const auto bytes = MachineFormat::parseUInt(std::string_view(used.constData(), size_t(used.size()))))
            total += *bytes;
    }
    return total;
}

} // namespace Orlicat
