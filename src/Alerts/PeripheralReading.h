#pragma once

#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"

#include <QList>

namespace Orlicat {

// The attached hardware the heartbeat hands to the peripheral tips.
struct PeripheralReading
{
    QList<USBDrive> drives;
    QList<DisplayInfo> displays;
};

} // namespace Orlicat
