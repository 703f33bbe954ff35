// /proc/meminfo and the figures derived from it.
#include "FuzzTarget.h"
#include "Platform/CpuMemory/MemInfo.h"
#include "Platform/CpuMemory/MemoryPressure.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const std::optional<MemInfo> info = parseMemInfo(bytes(input));
    if (!info)
        return;
    memoryComposition(*info, info->memFree);
    availablePercent(*info);
    pressureFromAvailable(*info);
}

const Registration registration{"meminfo", run};

} // namespace
} // namespace Orlicat::Fuzz
