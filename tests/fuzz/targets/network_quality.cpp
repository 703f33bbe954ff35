// The JSON the network-quality tool prints.
#include "FuzzTarget.h"
#include "Monitors/SpeedTest/AppleSpeedTest.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    AppleSpeedTest::parse(bytes(input));
}

const Registration registration{"network_quality", run};

} // namespace
} // namespace Orlicat::Fuzz
