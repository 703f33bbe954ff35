#pragma once

#include "Alerts/PillarStatus.h"
#include "Core/TextMemo.h"
#include "Readings/DiskReading.h"

#include <QCoreApplication>
#include <QList>

#include <optional>

namespace Orlicat {

class Clock;
class UserDefaults;

// The disk pillar's evaluation: the startup volume, the external volumes and
// the SSD's health.
class DiskEvaluator
{
    // The texts keep the engine's translation context.
    Q_DECLARE_TR_FUNCTIONS(Orlicat::AlertEngine)

public:
    // What the drive-health blocks show of an SSD's record.
    struct DriveHealth
    {
        QString summary;
        QString brief;
        AlertLevel level = AlertLevel::normal;
    };

    DiskEvaluator(const UserDefaults &defaults, const Clock &clock) : m_defaults(defaults), m_clock(clock) {}

    PillarStatus systemDiskStatus(const DiskReading &disk) const;
    PillarStatus diskStatus(const PillarStatus &system, const DiskReading &disk) const;
    // One external volume's level under the current settings.
    AlertLevel level(const ExternalVolume &volume) const;
    static DriveHealth driveHealth(const SSDHealth &health);

private:
    std::optional<PillarStatus> externalDiskStatus(const QList<ExternalVolume> &volumes, AlertLevel above) const;

    const UserDefaults &m_defaults;
    const Clock &m_clock;
    // The free and reclaimable sizes change far less often than they are shown.
    mutable TextMemo<std::uint64_t> m_freeText;
    mutable TextMemo<std::uint64_t> m_purgeableText;
    mutable TextMemo<double> m_freePercentText;
};

} // namespace Orlicat
