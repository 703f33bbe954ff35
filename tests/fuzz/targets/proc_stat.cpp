// /proc/stat: processor tick counters and the boot time.
#include "FuzzTarget.h"
#include "Platform/CpuMemory/ProcStat.h"
#include "Platform/Proc/BootTime.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray text = bytes(input);
    const CpuLoad load = parseProcStat(text);
    // The machine total and the core list are separate optionals, so each is tested before it is
    // dereferenced.
    if (load.machine)
        cpuStatesBetween(*load.machine, CpuTicks{});
    if (load.cores) {
        // The argument order is the reverse of the machine call's, so empty ticks are tried on
        // both sides.
        for (const CoreTicks &core : *load.cores)
            cpuStatesBetween(CpuTicks{}, core.ticks);
    }
    parseBootTime(text);
}

const Registration registration{"proc_stat", run};

} // namespace
} // namespace Orlicat::Fuzz
