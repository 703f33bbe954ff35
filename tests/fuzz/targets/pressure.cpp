// /proc/pressure/memory.
#include "FuzzTarget.h"
#include "Platform/CpuMemory/MemoryPressure.h"

namespace Orlicat::Fuzz {
namespace {

// The pressure level is derived only from input that parses; a failed parse ends the run here.
void run(Input input)
{
    if (const std::optional<MemoryPsi> psi = parseMemoryPsi(bytes(input)))
        pressureFromPsi(*psi);
}

const Registration registration{"pressure", run};

} // namespace
} // namespace Orlicat::Fuzz
