/*
 * Parses the processor lines at the top of /proc/stat into cumulative counters, and turns two such
 * readings into differences per state. The machine line and the list of cores are judged
 * separately, so one can be delivered without the other. Nothing is remembered here: the caller
 * supplies both the newer and the older reading.
 */
#include "Platform/CpuMemory/ProcStat.h"

#include "Core/MachineFormat.h"

#include <string_view>

namespace Orlicat {
namespace {

// Parses the numbers after a "cpu" label. At least user, nice, system and
// idle must be there (older kernels print fewer columns than today's ten).
std::optional<CpuTicks> parseTicks(std::string_view fields)
{
    CpuTicks ticks;
    int count = 0;
    while (const std::optional<std::string_view> field = MachineFormat::takeField(fields)) {
        const auto value = MachineFormat::parseUInt(*field);
        if (!value)
            return std::nullopt;
        // Columns past the stored eight must still be numbers but are then dropped; with only four
        // columns, the other counters stay 0.
        if (count < CpuTicks::columnCount)
            ticks.columns[size_t(count)] = *value;
        ++count;
    }
    if (count < 4)
        return std::nullopt;
    return ticks;
}

} // namespace

CpuLoad parseProcStat(QByteArrayView text)
{
    CpuLoad load;
    QList<CoreTicks> cores;
    bool coresValid = true;
    // Stays false when the text ends right after a processor line, because more of them might have
    // followed; the core list is then withheld.
    bool blockEnded = false;
    const std::string_view all(text.data(), size_t(text.size()));
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t newline = all.find('\n', pos);
        if (newline == std::string_view::npos)
            break; // a line without its end was cut short: ignore it
        const std::string_view line = all.substr(pos, newline - pos);
        pos = newline + 1;
        if (!line.starts_with("cpu")) {
            blockEnded = true; // "intr", "ctxt"… always follow the processor lines
            break;
        }
        const std::string_view rest = line.substr(3);
        // "cpu  10 20" leaves a rest that starts with a space, the machine line; "cpu0 10 20"
        // leaves "0 10 20", a core.
        if (rest.starts_with(' ')) {
            if (!load.machine)
                load.machine = parseTicks(rest);
            continue;
        }
        const size_t space = rest.find(' ');
        const auto id = MachineFormat::parseUInt(rest.substr(0, space));
        const auto ticks = space == std::string_view::npos ? std::nullopt : parseTicks(rest.substr(space));
        // One bad line rejects the whole core list, but the loop goes on so the block's end and
        // the machine line are still found. The upper bound also keeps the id within int.
        if (!id || !ticks || *id > 1u << 20) {
            coresValid = false;
            continue;
        }
        cores.append(CoreTicks{int(*id), *ticks});
    }
    if (coresValid && blockEnded && !cores.isEmpty())
        load.cores = std::move(cores);
    return load;
}

CpuStateDeltas cpuStatesBetween(const CpuTicks &current, const CpuTicks &previous)
{
    const auto d = [&](CpuTicks::Column c) {
        return double(tickDelta(current.columns[c], previous.columns[c]));
    };
    return CpuStateDeltas{
        .user = d(CpuTicks::user),
        .system = d(CpuTicks::system) + d(CpuTicks::irq) + d(CpuTicks::softirq),
        .idle = d(CpuTicks::idle) + d(CpuTicks::iowait) + d(CpuTicks::steal),
        .nice = d(CpuTicks::nice),
    };
}

} // namespace Orlicat
