#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace Orlicat {

// A USB storage drive as the peripheral tips need it.
struct USBDrive
{
    QString id;
    QString name;
    int vendorID = 0;
    int productID = 0;
    std::optional<double> speedMbps; // link speed, none when unknown
};

// The mode a display is driven at.
struct DisplayModeInfo
{
    int width = 0; // logical size
    int height = 0;
    int pixelWidth = 0; // rendered size
    int pixelHeight = 0;
    std::uint32_t ioFlags = 0;
};

// A connected display as the peripheral tips need it.
struct DisplayInfo
{
    QString id;
    QString name;
    bool isBuiltIn = false;
    DisplayModeInfo current;
    std::optional<int> nativeWidth;
    std::optional<int> nativeHeight;
    std::optional<double> refreshRate;
};

// The attached hardware the heartbeat hands to the peripheral tips.
struct PeripheralReading
{
    QList<USBDrive> drives;
    QList<DisplayInfo> displays;
};

} // namespace Orlicat
