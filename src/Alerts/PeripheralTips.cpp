// The heartbeat's peripheral tips.
#include "Alerts/PeripheralTips.h"

#include "Core/Format.h"

namespace Orlicat {

namespace {

// The limit is inclusive: a drive at exactly 480 counts as slow.
constexpr double usb2Mbps = 480;

// Scaled means that more pixels are drawn across than the panel has: a 3840-wide display driven at
// 5120 counts, one driven at 1920 does not. Built-in displays and those of unknown native width
// are left out.
bool isScaled(const DisplayInfo &display)
{
    return !display.isBuiltIn && display.nativeWidth && *display.nativeWidth < display.current.pixelWidth;
}

} // namespace

// Two drives of the same model share a key, so muting one mutes both.
QString PeripheralTips::driveKey(const USBDrive &drive)
{
    return QString::number(drive.vendorID) + QLatin1Char(':') + QString::number(drive.productID);
}

std::optional<Advice> PeripheralTips::slowDriveAdvice(const QList<USBDrive> &drives,
                                                      const QSet<QString> &muted)
{
    // The first drive in list order that qualifies gets the tip; one of unknown speed is passed
    // over.
    for (const USBDrive &drive : drives) {
        if (!drive.speedMbps || *drive.speedMbps > usb2Mbps || muted.contains(driveKey(drive)))
            continue;
        return Advice{tr("“%1” is connected at USB 2 speed, the slowest in use today. If it's a fast drive, another "
                         "cable, port, or hub can make it many times faster.")
                          .arg(drive.name),
                      AdviceAction::muteUSBDrive(driveKey(drive))};
    }
    return std::nullopt;
}

std::optional<QString> PeripheralTips::scaledDisplayAdvice(const QList<DisplayInfo> &displays)
{
    // The pointers refer into `displays`, which outlives them and is not changed here.
    QList<const DisplayInfo *> scaled;
    for (const DisplayInfo &display : displays) {
        if (isScaled(display))
            scaled.append(&display);
    }
    if (scaled.isEmpty())
        return std::nullopt;
    if (scaled.size() == 1)
        return tr("“%1” uses a scaled resolution, which adds work for the graphics chip. Its “Default” resolution in "
                  "Settings → Displays lightens the load.")
            .arg(scaled.first()->name);
    return tr("%1 external displays use scaled resolutions, which adds work for the graphics chip. Their “Default” "
              "resolution in Settings → Displays lightens the load.")
        .arg(Format::number(double(scaled.size()), 0));
}

void PeripheralTips::addPeripheralTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                                       const QSet<QString> &muted)
{
    // The drive tip only fills a gap: a disk status that already has advice keeps it, along with
    // its action.
    if (auto disk = statuses.find(Pillar::disk); disk != statuses.end() && !disk->advice) {
        if (const std::optional<Advice> tip = slowDriveAdvice(peripherals.drives, muted)) {
            disk->advice = tip->text;
            disk->action = tip->action;
        }
    }

    const std::optional<QString> tip = scaledDisplayAdvice(peripherals.displays);
    if (!tip)
        return;
    // Graphics comes before thermal, and the return after the first match keeps the tip from
    // appearing twice. With graphics normal and thermal raised, the thermal status gets it.
    for (const Pillar pillar : {Pillar::gpu, Pillar::thermal}) {
        auto status = statuses.find(pillar);
        if (status == statuses.end() || status->level == AlertLevel::normal)
            continue;
        // Unlike the drive tip, this one is added after existing advice, and the status's action
        // stays untouched.
        status->advice = status->advice ? *status->advice + QLatin1Char(' ') + *tip : *tip;
        return;
    }
}

} // namespace Orlicat
