#pragma once

#include "Readings/BatteryReading.h"
#include "Readings/CPUReading.h"
#include "Readings/DiskReading.h"
#include "Readings/GPUReading.h"
#include "Readings/MemoryReading.h"
#include "Readings/NetworkReading.h"
#include "Readings/PeripheralReading.h"
#include "Readings/ProcessesReading.h"
#include "Readings/ThermalReading.h"

#include <QDateTime>

namespace Orlicat {

// Every pillar's reading taken at one moment of one beat: what the alert
// engine evaluates and what the tray and the windows show of that beat.
struct BeatReadings
{
    QDateTime takenAt;
    CPUReading cpu;
    MemoryReading memory;
    DiskReading disk;
    GPUReading gpu;
    BatteryReading battery;
    ThermalReading thermal;
    NetworkReading network;
    PeripheralReading peripherals;
    ProcessesReading processes;
};

} // namespace Orlicat
