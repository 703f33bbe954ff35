/*
 * Turns the device lists into groups of display rows, in the fixed order USB, displays, Bluetooth,
 * accessory batteries, audio, storage. A group is appended even when its list is empty, so callers
 * must expect groups without rows. The DeviceTexts functions supply the labels and symbol names
 * and depend on nothing but their argument and the current translation. Rows are filled by
 * position, so a change to the row type's field order must be followed in every append.
 */
#include "UI/Window/Computer/DeviceGroups.h"

#include "Core/Format.h"

#include <QCoreApplication>
#include <QSet>

namespace Orlicat {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");
const QString times = QStringLiteral(" \u00D7 ");
// The bound itself counts as slow: a drive at 480 is marked, one at 5000 is not, and one without a
// known speed is not judged.
constexpr double slowDriveMbps = 480;

// Scaled means that more pixels are rendered across than the panel has: 3840 on a 2560 panel is
// scaled, while 1920 or 2560 on it is not. An unknown native width counts as not scaled, and
// heights are not compared.
bool isScaled(const DisplayInfo &display)
{
    return display.nativeWidth && *display.nativeWidth < display.current.pixelWidth;
}

QString whole(double value)
{
    return Format::number(value, 0);
}

} // namespace

namespace DeviceTexts {

QString resolutionText(const DisplayInfo &display)
{
    // A mode of 1920 by 1080 gives "Looks like 1920 × 1080", with " · scaled" added when more
    // pixels are rendered than the panel has.
    QString text = QCoreApplication::translate("DevicesPage", "Looks like %1")
                       .arg(QString::number(display.current.width) + times + QString::number(display.current.height));
    if (isScaled(display))
        //: A display drawn at a lower resolution than its panel's
        text += separator + QCoreApplication::translate("DevicesPage", "scaled");
    return text;
}

std::optional<QString> renderingText(const DisplayInfo &display)
{
    // isScaled already guarantees a native width, so only the height needs its own check before
    // both are dereferenced below.
    if (!isScaled(display) || !display.nativeHeight)
        return std::nullopt;
    // For example "Rendered at 3840 × 2160 for a 2560 × 1440 panel". Both texts go into one arg()
    // call, which fills the two places in a single pass.
    return QCoreApplication::translate("DevicesPage", "Rendered at %1 for a %2 panel")
        .arg(QString::number(display.current.pixelWidth) + times + QString::number(display.current.pixelHeight),
            QString::number(*display.nativeWidth) + times + QString::number(*display.nativeHeight));
}

QString kindLabel(BluetoothKind kind)
{
    // There is no default case, so compilers can warn when a new kind lacks a label; the empty
    // string below serves values outside the enum.
    switch (kind) {
    case BluetoothKind::keyboard: return QCoreApplication::translate("DevicesPage", "Keyboard");
    case BluetoothKind::mouse: return QCoreApplication::translate("DevicesPage", "Mouse");
    case BluetoothKind::trackpad: return QStringLiteral("Trackpad");
    case BluetoothKind::gameController: return QCoreApplication::translate("DevicesPage", "Game controller");
    case BluetoothKind::audio: return QCoreApplication::translate("DevicesPage", "Audio");
    case BluetoothKind::accessory: return QCoreApplication::translate("DevicesPage", "Accessory");
    }
    return {};
}

QString kindSymbol(BluetoothKind kind)
{
    // These names are keys that ComputerSymbols::ensure() adds to the Symbols table; rename one in
    // both places or the lookup no longer matches.
    switch (kind) {
    case BluetoothKind::keyboard: return QStringLiteral("keyboard");
    case BluetoothKind::mouse: return QStringLiteral("computermouse");
    case BluetoothKind::trackpad: return QStringLiteral("rectangle.and.hand.point.up.left");
    case BluetoothKind::gameController: return QStringLiteral("gamecontroller");
    case BluetoothKind::audio: return QStringLiteral("headphones");
    case BluetoothKind::accessory: return QStringLiteral("dot.radiowaves.left.and.right");
    }
    return {};
}

QString directionLabel(const AudioDevice &device)
{
    if (device.hasInput && device.hasOutput)
        return QCoreApplication::translate("DevicesPage", "Input and output");
    if (device.hasInput)
        return QCoreApplication::translate("DevicesPage", "Input");
    // Reached without an input, so a device that reports neither direction is also labelled as
    // output.
    return QCoreApplication::translate("DevicesPage", "Output");
}

QString connectionLabel(AudioTransport transport)
{
    switch (transport) {
    case AudioTransport::bluetooth:
    case AudioTransport::bluetoothLowEnergy: return QStringLiteral("Bluetooth");
    //: An audio device inside the computer
    case AudioTransport::builtIn: return QCoreApplication::translate("DevicesPage", "Built-in");
    case AudioTransport::hdmi: return QStringLiteral("HDMI");
    case AudioTransport::usb: return QStringLiteral("USB");
    case AudioTransport::virtualDevice: return QStringLiteral("Virtual");
    // Leaves the switch instead of returning, so that unknown and any value outside the enum share
    // the label below.
    case AudioTransport::unknown: break;
    }
    //: An audio device connected some other way
    return QCoreApplication::translate("DevicesPage", "Other");
}

QString audioSymbol(const AudioDevice &device)
{
    // The order of the checks decides: a Bluetooth microphone shows headphones, since the
    // transport is asked before the direction. A USB device with both input and output passes
    // every check and gets the speaker.
    if (device.transport == AudioTransport::bluetooth || device.transport == AudioTransport::bluetoothLowEnergy)
        return QStringLiteral("headphones");
    if (device.hasInput && !device.hasOutput)
        return QStringLiteral("mic");
    if (device.transport == AudioTransport::hdmi)
        return QStringLiteral("display");
    return QStringLiteral("speaker.wave.2");
}

QString locationLabel(VolumeLocation location)
{
    switch (location) {
    case VolumeLocation::internal: return QCoreApplication::translate("DevicesPage", "Internal");
    case VolumeLocation::external: return QCoreApplication::translate("DevicesPage", "External");
    case VolumeLocation::network: return QCoreApplication::translate("DevicesPage", "Network");
    }
    return {};
}

} // namespace DeviceTexts

QList<DeviceGroupModel> deviceGroups(const DeviceLists &lists)
{
    using namespace DeviceTexts;
    QList<DeviceGroupModel> groups;

    // Speeds in Mbps come with the drives, while the rows are made from the USB devices. The slow
    // drives' ids are collected first, so each device can be looked up by the id both lists share.
    QSet<std::uint64_t> slowDrives;
    for (const USBDrive &drive : lists.drives) {
        if (drive.speedMbps && *drive.speedMbps <= slowDriveMbps)
            slowDrives.insert(drive.id);
    }
    DeviceGroupModel usb{QStringLiteral("USB"), {}};
    for (const USBDevice &device : lists.usb) {
        // A slow drive shows the notice in place of its vendor. The flag after the speed text is
        // set only if there is such a text: a slow drive without one gets the notice but no flag.
        const bool slow = slowDrives.contains(device.id);
        usb.rows.append({QString::number(device.id), QStringLiteral("cable.connector"), device.name,
            slow ? std::optional(QCoreApplication::translate("DevicesPage", "Drive on a USB 2 connection"))
                 : device.vendor,
            device.speed, slow && device.speed, {}, {}});
    }
    groups.append(usb);

    DeviceGroupModel displays{QCoreApplication::translate("DevicesPage", "Displays"), {}};
    for (const DisplayInfo &display : lists.displays) {
        // Optional facts stay optional: without a refresh rate the value is empty, and a display
        // that is not scaled passes an empty rendering text.
        displays.rows.append({QString::number(display.id),
            display.isBuiltIn ? QStringLiteral("laptopcomputer") : QStringLiteral("display"), display.name,
            resolutionText(display),
            display.refreshRate ? std::optional(whole(*display.refreshRate) + QStringLiteral(" Hz")) : std::nullopt,
            false, renderingText(display).value_or(QString()), {}});
    }
    groups.append(displays);

    DeviceGroupModel bluetooth{QStringLiteral("Bluetooth"), {}};
    for (const BluetoothDevice &device : lists.bluetooth) {
        // The value reads like "Battery 80%", or is missing when the device reports no charge.
        bluetooth.rows.append({device.id, kindSymbol(device.kind), device.name, kindLabel(device.kind),
            device.batteryPercent ? std::optional(QCoreApplication::translate("DevicesPage", "Battery")
                + QLatin1Char(' ') + whole(*device.batteryPercent) + QLatin1Char('%'))
                                  : std::nullopt,
            false, {}, {}});
    }
    groups.append(bluetooth);

    DeviceGroupModel accessories{QCoreApplication::translate("DevicesPage", "Accessory batteries"), {}};
    for (const AccessoryBattery &battery : lists.accessories) {
        accessories.rows.append({battery.id(), QStringLiteral("battery.75percent"), battery.name,
            battery.isCharging ? std::optional(QCoreApplication::translate("DevicesPage", "Charging")) : std::nullopt,
            whole(battery.percent) + QLatin1Char('%'), false, {}, {}});
    }
    groups.append(accessories);

    DeviceGroupModel audio{QCoreApplication::translate("DevicesPage", "Audio"), {}};
    for (const AudioDevice &device : lists.audio) {
        audio.rows.append({device.id(), audioSymbol(device), device.name, directionLabel(device),
            connectionLabel(device.transport), false, {}, {}});
    }
    groups.append(audio);

    DeviceGroupModel storage{QCoreApplication::translate("DevicesPage", "Storage"), {}};
    for (const VolumeInfo &volume : lists.volumes) {
        // An external ext4 volume reads "ext4 · External · " and its total size; with no format,
        // or an empty one, the text starts at the location.
        QStringList detail;
        if (volume.format && !volume.format->isEmpty())
            detail.append(*volume.format);
        detail.append(locationLabel(volume.location));
        detail.append(Format::bytes(volume.totalBytes));
        // The row carries a copy of the matching external volume, found by comparing its path with
        // this volume's id. It stays empty when nothing matches or the match cannot be ejected.
        std::optional<ExternalVolume> ejectable;
        for (const ExternalVolume &external : lists.externalVolumes) {
            if (external.path == volume.id && external.isEjectable) {
                ejectable = external;
                break;
            }
        }
        // Network volumes share the external drive's symbol, as only internal ones are told apart
        // here.
        storage.rows.append({volume.id,
            volume.location == VolumeLocation::internal ? QStringLiteral("internaldrive")
                                                        : QStringLiteral("externaldrive"),
            volume.name, detail.join(separator),
            //: Free space of a volume, e.g. "12 GB free"
            QCoreApplication::translate("DevicesPage", "%1 free").arg(Format::bytes(volume.freeBytes)), false, {},
            ejectable});
    }
    groups.append(storage);
    return groups;
}

} // namespace Orlicat
