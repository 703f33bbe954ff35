#pragma once

#include "Alerts/Advice.h"
#include "Readings/PeripheralReading.h"
#include "Alerts/PillarStatus.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

#include <optional>

namespace Orlicat {

// Tips about attached hardware: a USB drive at USB 2 speed for the disk
// status, scaled external displays for a busy graphics chip or a warm computer.
class PeripheralTips
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    static void addPeripheralTips(PillarStatuses &statuses, const PeripheralReading &peripherals,
                                  const QSet<QString> &muted);
    static std::optional<Advice> slowDriveAdvice(const QList<USBDrive> &drives, const QSet<QString> &muted);
    static std::optional<QString> scaledDisplayAdvice(const QList<DisplayInfo> &displays);
    // "<vendorID>:<productID>" in plain decimals.
    static QString driveKey(const USBDrive &drive);
};

} // namespace Orlicat
