// The text messages of an ndt7 speed-test server.
#include "FuzzTarget.h"
#include "Monitors/SpeedTest/NDT7Measurement.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    NDT7::parseMeasurement(text(input));
}

const Registration registration{"ndt7_measurement", run};

} // namespace
} // namespace Orlicat::Fuzz
