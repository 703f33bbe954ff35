// /sys/class/thermal zones with their trip points, and the processors'
// throttle counters: the thermal state derived from them.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Thermal/ThermalState.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    ThermalZoneStateSource source(root.root());
    source.current();
    source.current();
    thermalStateFrom(source.zones(), false);
}

const Registration registration{"thermal_zones", run};

} // namespace
} // namespace Orlicat::Fuzz
