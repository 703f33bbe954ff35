// The disk pillar's evaluation: startup volume, external volumes and the SSD's health.
#include "Alerts/DiskEvaluator.h"

#include "Alerts/AnomalyDetector.h"
#include "Core/Format.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace Orlicat {

namespace {

// These limits are in seconds and match slopePerSecond, whose slope is in bytes per second.
constexpr double projectionWindow = 3600;
constexpr int projectionSamples = 20;
constexpr double projectionHorizon = 21600; // six hours
// The projection counts down to this share rather than to zero. The message says "under 5% free",
// so the two have to change together.
constexpr double reserveShare = 0.05;
constexpr std::uint64_t purgeableWorthNaming = 5000000000;
constexpr int wornPercent = 80;
// Spare below threshold, reliability degraded, read-only, volatile backup
// failed; the temperature bit alone is no trouble.
constexpr std::uint8_t troubleBits = 0x1d;

const QString emDash = QStringLiteral("\u2014");

// Both diskStatus and driveHealth ask this, so the pillar and the drive-health texts agree on what
// counts as trouble. Spare equal to its threshold still passes: with a threshold of 10, a spare of
// 10 is fine and 9 is trouble.
bool hasTrouble(const SSDHealth &health)
{
    return (health.criticalWarning & troubleBits) != 0 || health.availableSparePercent < health.availableSpareThreshold;
}

// A volume that reports no total counts as entirely free, which avoids dividing by zero and sorts
// it behind fuller volumes.
double freePercent(const ExternalVolume &volume)
{
    return volume.totalBytes == 0 ? 100 : double(volume.availableBytes) * 100 / double(volume.totalBytes);
}

QString percentText(double percent)
{
    return Format::number(percent, 0) + QLatin1Char('%');
}

PillarStatus diskBase(AlertLevel level)
{
    PillarStatus status;
    status.pillar = Pillar::disk;
    status.level = level;
    return status;
}

} // namespace

// Sets the level from the free share against the setting: with a limit of 10, 10% free or less is
// a warning and 5% or less is critical. Only a disk still at the normal level goes on to the
// projection, which can raise it to a warning before the limit is reached.
PillarStatus DiskEvaluator::systemDiskStatus(const DiskReading &disk) const
{
    // Both sizes must be present and the total above zero. Otherwise the level stays normal
    // whatever the limit, and the percentage is shown as a dash.
    const bool known = disk.availableBytes && disk.totalBytes && *disk.totalBytes > 0;
    const double free = known ? double(*disk.availableBytes) * 100 / double(*disk.totalBytes) : 0;
    const double limit = m_defaults.doubleValue(SettingsKey::diskFreeLimit);
    AlertLevel level = AlertLevel::normal;
    if (known) {
        if (free <= 0.5 * limit)
            level = AlertLevel::critical;
        else if (free <= limit)
            level = AlertLevel::warning;
    }

    const QString freeText = disk.availableBytes ? m_freeText(*disk.availableBytes, Format::bytes) : emDash;
    QString adviceText = tr("Open the Disk page and use Space by folder to see what takes up the most room.");
    if (disk.purgeableBytes >= purgeableWorthNaming)
        adviceText += QLatin1Char(' ')
            + tr("The system also holds %1 of temporary space it can reclaim when needed.")
                  .arg(m_purgeableText(disk.purgeableBytes, Format::bytes));

    PillarStatus status = diskBase(level);
    if (level == AlertLevel::critical) {
        status.summary = tr("Almost full · %1 free").arg(freeText);
    } else if (level == AlertLevel::warning) {
        status.summary = tr("Getting full · %1 free").arg(freeText);
    } else if (disk.totalBytes) {
        // This branch has checked totalBytes, which the reserve below dereferences.
        const std::optional<double> slope =
            AnomalyDetector::slopePerSecond(disk.availableHistory, projectionWindow, projectionSamples, m_clock);
        // Only a falling trend can be projected. The strict test also keeps the division below
        // away from zero, and the history must hold a sample for last() to be valid.
        if (slope && *slope < 0 && !disk.availableHistory.isEmpty()) {
            const double latest = disk.availableHistory.last().value;
            const double reserve = reserveShare * double(*disk.totalBytes);
            // With 1000 GB in total the reserve is 50 GB. At 122 GB free and falling by 4 MB a
            // second, the remaining 72 GB last 18000 seconds, which is inside the horizon and is
            // shown as 300 minutes.
            const double seconds = (latest - reserve) / -*slope;
            // At or below the reserve the time would come out zero or negative and pass the
            // horizon test, so that case is excluded here.
            if (latest > reserve && seconds <= projectionHorizon) {
                // Whole minutes, but at least one: 45 seconds left would otherwise read as zero.
                const int minutes = std::max(1, int(seconds / 60));
                status.level = AlertLevel::warning;
                status.summary = tr("Filling up · %1 free").arg(freeText);
                status.title = tr("Disk is filling up");
                status.message = tr("At this pace, under 5% free in about %1 on %2.")
                                     .arg(Format::duration(minutes), disk.volumeName);
                status.advice = adviceText;
                return status;
            }
        }
        status.summary = tr("Plenty of space · %1 free").arg(freeText);
    } else {
        status.summary = tr("Plenty of space · %1 free").arg(freeText);
    }

    status.title = tr("Disk is almost full");
    // One arg call fills all three places in a single pass, so a volume name that contains "%1" is
    // not taken for a placeholder.
    status.message = tr("Only %1 free (%2) on %3.").arg(freeText, known ? m_freePercentText(free, percentText) : emDash, disk.volumeName);
    // Advice stays empty at the normal level, and diskStatus relies on that to add its note about
    // wear.
    if (level > AlertLevel::normal)
        status.advice = adviceText;
    return status;
}

// Speaks only while the startup volume is at the normal level, so a warning about that volume is
// never replaced by one about an external disk. Returns nothing when no volume is low, and the
// caller then keeps the startup volume's status.
std::optional<PillarStatus> DiskEvaluator::externalDiskStatus(const QList<ExternalVolume> &volumes,
                                                              AlertLevel above) const
{
    if (above != AlertLevel::normal)
        return std::nullopt;
    QList<ExternalVolume> kept;
    for (const ExternalVolume &volume : volumes) {
        if (level(volume) > AlertLevel::normal)
            kept.append(volume);
    }
    if (kept.isEmpty())
        return std::nullopt;
    // The fullest volume comes first in the message. The stable sort leaves volumes with equal
    // shares in the order they were given.
    std::stable_sort(kept.begin(), kept.end(), [](const ExternalVolume &a, const ExternalVolume &b) {
        return freePercent(a) < freePercent(b);
    });

    PillarStatus status = diskBase(AlertLevel::warning);
    status.summary = kept.size() == 1
        ? tr("\u201C%1\u201D is almost full · %2 free").arg(kept.first().name, Format::bytes(kept.first().availableBytes))
        : tr("%1 external disks are almost full").arg(Format::number(double(kept.size()), 0));
    QStringList sentences;
    for (const ExternalVolume &volume : kept)
        sentences.append(tr("Only %1 free (%2) on %3.")
                             .arg(Format::bytes(volume.availableBytes), percentText(freePercent(volume)), volume.name));
    status.message = sentences.join(QLatin1Char(' '));
    status.title = tr("An external disk is almost full");
    status.advice = tr("Make room on it before copying more. To stop these warnings, turn off external disk alerts "
                       "in Settings → Alert thresholds.");
    return status;
}

// Picks one status for the pillar: drive trouble first, then the startup volume if it is above
// normal, then low external volumes, else the startup volume's normal status. `system` supplies
// both the level that holds external warnings back and the fallback.
PillarStatus DiskEvaluator::diskStatus(const PillarStatus &system, const DiskReading &disk) const
{
    // Returns before space is considered, so a failing drive hides even a critical lack of room.
    if (disk.ssdHealth && hasTrouble(*disk.ssdHealth)) {
        PillarStatus status = diskBase(AlertLevel::critical);
        status.summary = tr("Drive problem · back up your files");
        status.title = tr("Your computer's SSD reported a problem");
        status.message = tr("Your computer's SSD reported a hardware warning. Back up your files right away.");
        status.advice = tr("Back up your files right away, then have the drive checked.");
        return status;
    }
    PillarStatus base = externalDiskStatus(disk.externalVolumes, system.level).value_or(system);
    // Wear only fills an empty advice and leaves the level alone. A space warning already carries
    // advice, so it keeps its own.
    if (!base.advice && disk.ssdHealth && disk.ssdHealth->percentageUsed >= wornPercent)
        base.advice = tr("Your SSD has used %1% of its rated lifespan. Keep your backups up to date.")
                          .arg(Format::number(disk.ssdHealth->percentageUsed, 0));
    return base;
}

// The limit itself counts as low, and an external volume never goes beyond a warning. With the
// alerts turned off every volume is normal, so externalDiskStatus keeps none.
AlertLevel DiskEvaluator::level(const ExternalVolume &volume) const
{
    // Read for each volume, so that a changed setting counts at once.
    if (m_defaults.boolValue(SettingsKey::externalDiskAlerts)
        && freePercent(volume) <= m_defaults.doubleValue(SettingsKey::externalDiskFreeLimit))
        return AlertLevel::warning;
    return AlertLevel::normal;
}

// Trouble is tested before wear, so a worn drive with a hardware warning shows the warning. Wear
// changes the wording from 80% used on (79 is still healthy) but keeps the level normal, as
// diskStatus does.
DiskEvaluator::DriveHealth DiskEvaluator::driveHealth(const SSDHealth &health)
{
    if (hasTrouble(health))
        return {tr("Hardware warning · back up your files right away"), tr("Hardware warning"), AlertLevel::critical};
    const QString used = Format::number(health.percentageUsed, 0);
    if (health.percentageUsed < wornPercent)
        return {tr("Healthy · %1% of estimated lifespan used · %2 written").arg(used, Format::bytes(health.bytesWritten)),
                tr("Healthy · %1% used").arg(used), AlertLevel::normal};
    return {tr("Showing wear · %1% of estimated lifespan used · %2 written").arg(used, Format::bytes(health.bytesWritten)),
            tr("Showing wear · %1% used").arg(used), AlertLevel::normal};
}

} // namespace Orlicat
