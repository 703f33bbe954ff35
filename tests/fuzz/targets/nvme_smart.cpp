// The NVMe SMART / Health Information log page.
#include "FuzzTarget.h"
#include "Monitors/System/SSDHealth.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    NVMeSMART::decode(input);
}

const Registration registration{"nvme_smart", run};

} // namespace
} // namespace Orlicat::Fuzz
