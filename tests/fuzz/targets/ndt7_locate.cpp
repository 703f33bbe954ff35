// The reply of M-Lab's locate service (the ndt7 servers to use).
#include "FuzzTarget.h"
#include "Monitors/SpeedTest/NDT7.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    NDT7::parseLocate(bytes(input));
}

const Registration registration{"ndt7_locate", run};

} // namespace
} // namespace Orlicat::Fuzz
