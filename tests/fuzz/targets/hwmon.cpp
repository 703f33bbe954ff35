// /sys/class/hwmon chips (temperatures and fans), the processor's thermal
// zone and the batteries' temperatures: the sensors found, then read.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Thermal/ThermalSensors.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot root;
    root.write(input);
    HwmonSensorSource source(root.root());
    const std::optional<ThermalSensorSet> set = source.discover();
    if (!set)
        return;
    for (const QList<SensorKey> *keys : {&set->cpu, &set->gpu, &set->battery}) {
        for (const SensorKey &key : *keys)
            source.read(key);
    }
    for (const FanKeys &fan : set->fans) {
        source.read(fan.current);
        if (fan.min)
            source.read(*fan.min);
        if (fan.max)
            source.read(*fan.max);
    }
}

const Registration registration{"hwmon", run};

} // namespace
} // namespace Orlicat::Fuzz
