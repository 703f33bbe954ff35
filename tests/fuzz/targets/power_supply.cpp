// /sys/class/power_supply: batteries and chargers, read through the reader
// and turned into the battery monitor's reading.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Readings/BatteryExtras.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Platform/Power/PowerSupplies.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    const QList<PowerSupply> supplies = SysfsPowerSupplyReader(root.root()).read();
    PowerSourceReading::fromSupplies(supplies);
    adapterWattsFromSupplies(supplies);
    extrasFromSupplies(supplies);
    for (const PowerSupply &supply : supplies)
        BatteryExtras::fromPowerSupply(supply);
}

const Registration registration{"power_supply", run};

} // namespace
} // namespace Orlicat::Fuzz
