#pragma once

#include "Readings/DisplayInfo.h"
#include "Readings/USBDrive.h"

#include <QList>

namespace Orlicat {

// The attached hardware at one moment: USB drives and displays.
struct PeripheralReading
{
    QList<USBDrive> drives;
    QList<DisplayInfo> displays;
};

} // namespace Orlicat
