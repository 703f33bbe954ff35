/*
 * Derives a pressure level from either the kernel's stall averages, once parsed, or the available
 * share of memory. Both level functions test the critical limit before the warning one, since a
 * critical reading usually meets both.
 */
#include "Platform/CpuMemory/MemoryPressure.h"

#include "Core/MachineFormat.h"

#include <string_view>

namespace Orlicat {
namespace {

// "avg10=0.12 avg60=0.05 avg300=0.00 total=12345"
std::optional<PsiLine> parseLine(std::string_view fields)
{
    PsiLine line;
    int found = 0;
    while (const std::optional<std::string_view> field = MachineFormat::takeField(fields)) {
        const std::string_view item = *field;
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = item.substr(0, equals);
        const auto value = MachineFormat::parseDouble(item.substr(equals + 1));
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too. A
        // total normally exceeds 100 and passes through the exception below.
        if (!value || !(*value >= 0 && *value <= 100)) {
            if (key == "total")
                continue; // a total is not used; its size is no reason to fail
            return std::nullopt;
        }
        if (key == "avg10")
            line.avg10 = *value, found |= 1;
        else if (key == "avg60")
            line.avg60 = *value, found |= 2;
        else if (key == "avg300")
            line.avg300 = *value, found |= 4;
    }
    // The bits 1, 2 and 4 add up to 7 only when all three averages were read; a repeated key sets
    // its bit again and the last value wins.
    if (found != 7)
        return std::nullopt;
    return line;
}

// In percent, matching the 200000 of 2000000 µs in psiTriggers.
constexpr double stallThreshold = 10.0;

} // namespace

std::optional<MemoryPsi> parseMemoryPsi(QByteArrayView text)
{
    std::optional<PsiLine> some;
    std::optional<PsiLine> full;
    const std::string_view all(text.data(), size_t(text.size()));
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t newline = all.find('\n', pos);
        // An unterminated line may be cut inside a number, so it is dropped and its half of the
        // pair counts as missing.
        if (newline == std::string_view::npos)
            break;
        const std::string_view line = all.substr(pos, newline - pos);
        pos = newline + 1;
        if (line.starts_with("some "))
            some = parseLine(line.substr(5));
        else if (line.starts_with("full "))
            full = parseLine(line.substr(5));
    }
    if (!some || !full)
        return std::nullopt;
    return MemoryPsi{*some, *full};
}

MemoryPressure pressureFromPsi(const MemoryPsi &psi)
{
    if (psi.full.avg10 >= stallThreshold)
        return MemoryPressure::critical;
    if (psi.some.avg10 >= stallThreshold)
        return MemoryPressure::warning;
    return MemoryPressure::normal;
}

MemoryPressure pressureFromAvailable(const MemInfo &info)
{
    // Without a total there is no share to compute, and no alarm is raised.
    if (info.memTotal == 0)
        return MemoryPressure::normal;
    // With 700 of 8000 available the share is 0.0875, which is a warning.
    const double share = double(info.memAvailable) / double(info.memTotal);
    if (share < 0.05)
        return MemoryPressure::critical;
    if (share < 0.10)
        return MemoryPressure::warning;
    return MemoryPressure::normal;
}

} // namespace Orlicat
