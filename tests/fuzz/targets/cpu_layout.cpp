// /sys/devices/system/cpu: CPU lists, thread siblings and capacities.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/CpuMemory/CpuLayout.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    parseCpuList(bytes(input));
    static FuzzRoot root;
    root.write(input);
    readCpuLayout(root.root());
}

const Registration registration{"cpu_layout", run};

} // namespace
} // namespace Orlicat::Fuzz
