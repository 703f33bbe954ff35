#pragma once

#include "Readings/AccessoryBattery.h"
#include "Readings/DisplayInfo.h"
#include "Readings/Mounts.h"
#include "Readings/USBDrive.h"
#include "Platform/Devices/AudioInventory.h"
#include "Platform/Devices/BluetoothInventory.h"
#include "Platform/Devices/USBInventory.h"
#include "Platform/Devices/VolumeInventory.h"

#include <QList>
#include <QString>

#include <optional>

namespace Orlicat {

// One row of the devices page: a symbol, the name, a second line and a value
// at the trailing edge (orange when it warns), with a tooltip.
struct DeviceRowModel
{
    QString id;
    QString symbol;
    QString name;
    std::optional<QString> detail;
    std::optional<QString> value;
    bool valueWarns = false;
    QString tooltip;
    // The external volume an eject control acts on; storage rows only.
    std::optional<ExternalVolume> ejectable;

    bool operator==(const DeviceRowModel &) const = default;
};

// One titled group of the devices page.
struct DeviceGroupModel
{
    QString title;
    QList<DeviceRowModel> rows;

    bool operator==(const DeviceGroupModel &) const = default;
};

// What the devices page lists, copied out of the monitors.
struct DeviceLists
{
    QList<USBDevice> usb;
    QList<DisplayInfo> displays;
    QList<BluetoothDevice> bluetooth;
    QList<AccessoryBattery> accessories;
    QList<AudioDevice> audio;
    QList<VolumeInfo> volumes;
    QList<USBDrive> drives; // for the slow links
    QList<ExternalVolume> externalVolumes; // for the eject controls

    bool operator==(const DeviceLists &) const = default;
};

// The texts and symbols of the devices page.
namespace DeviceTexts {

// "Looks like 1440 × 900", with " · scaled" when the mode is drawn smaller than the panel.
QString resolutionText(const DisplayInfo &display);
// "Rendered at 2880 × 1800 for a 3024 × 1964 panel" for a scaled mode; none otherwise.
std::optional<QString> renderingText(const DisplayInfo &display);
QString kindLabel(BluetoothKind kind);
QString kindSymbol(BluetoothKind kind);
// "Input and output", "Input" or "Output".
QString directionLabel(const AudioDevice &device);
// How the device connects: "Bluetooth", "USB", "Built-in" …
QString connectionLabel(AudioTransport transport);
QString audioSymbol(const AudioDevice &device);
QString locationLabel(VolumeLocation location);

} // namespace DeviceTexts

// The six groups in their order: USB, Displays, Bluetooth, Accessory
// batteries, Audio, Storage. A USB device whose drive runs at 480 Mb/s or
// less is marked as a slow drive.
QList<DeviceGroupModel> deviceGroups(const DeviceLists &lists);

} // namespace Orlicat
