/*
 * Turns the kernel's running block-device totals into reads and writes per second, and reads how
 * many file handles are allocated. The two static readers use just the given root and the caller's
 * cache of names, so they can run on another thread; apply() then brings their findings into the
 * object's members. A rate needs two successive samples, so the first one sets the baseline and
 * gives no rate.
 */
#include "Monitors/System/DiskActivity.h"

#include "Core/MachineFormat.h"

namespace Orlicat {
namespace {

// The view borrows the array's bytes, so it is valid only while that array lives and is unchanged.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

std::optional<DiskActivity::BlockStatistics> DiskActivity::blockStorageStatistics(const SysRoot &root,
                                                                                 HardwareDisks *known)
{
    const auto text = root.read(QStringLiteral("/proc/diskstats"));
    if (!text)
        return std::nullopt;
    // Only whole disks backed by hardware have a "device" link; partitions,
    // loop, ram, zram, device-mapper and md devices do not.
    const auto isHardware = [&root](const QString &name) {
        return !name.contains(QLatin1String("..")) && root.exists(QStringLiteral("/sys/block/") + name + QStringLiteral("/device"));
    };
    HardwareDisks seen;
    BlockStatistics statistics;
    for (const QByteArray &line : text->split('\n')) {
        // major minor name reads merged sectors ms writes …
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Index 7 is the last one read below; the empty piece after the final newline is dropped
        // here too.
        if (fields.size() < 8)
            continue;
        QString name = QString::fromLatin1(fields.at(2));
        // sysfs writes a slash in a device name as an exclamation mark: cciss/c0d0 is found as
        // cciss!c0d0.
        name.replace(QLatin1Char('/'), QLatin1Char('!'));
        const auto answered = known ? known->constFind(name) : HardwareDisks::const_iterator();
        const bool hardware = known && answered != known->cend() ? *answered : isHardware(name);
        // Negative answers are kept as well, so partitions and loop devices are not looked up
        // again on each read.
        seen.insert(name, hardware);
        if (!hardware)
            continue;
        const auto reads = MachineFormat::parseUInt(view(fields.at(3)));
        const auto writes = MachineFormat::parseUInt(view(fields.at(7)));
        if (!reads || !writes)
            continue;
        statistics.readOperations += *reads;
        statistics.writeOperations += *writes;
        // Counted only once both numbers parsed, so the count matches the disks in the sums.
        ++statistics.drivers;
    }
    // A device that went away is looked up again should its name come back.
    if (known)
        *known = std::move(seen);
    return statistics;
}

std::optional<qint64> DiskActivity::openFiles(const SysRoot &root)
{
    const auto line = root.readLine(QStringLiteral("/proc/sys/fs/file-nr"));
    if (!line)
        return std::nullopt;
    // allocated, free (always 0 since 2.6), maximum
    const QList<QByteArray> fields = line->simplified().split(' ');
    const auto allocated = MachineFormat::parseInt(view(fields.constFirst()));
    if (!allocated)
        return std::nullopt;
    return *allocated;
}

// A failed read leaves the earlier figures in place rather than setting them to zero.
void DiskActivity::apply(const std::optional<BlockStatistics> &statistics, const HardwareDisks &hardwareDisks,
                         const std::optional<qint64> &openFiles, double uptime, const QDateTime &now)
{
    m_hardwareDisks = hardwareDisks;
    if (statistics)
        applyStatistics(*statistics, uptime, now);
    if (openFiles)
        m_openFileCount = *openFiles;
}

void DiskActivity::applyStatistics(const BlockStatistics &statistics, double uptime, const QDateTime &now)
{
    // The totals are unsigned, so a smaller new one would wrap round to a huge difference. A
    // changed number of disks would pass a disk's whole past off as a burst. With 1000 reads at 10
    // s and 1300 at 13 s, the rate is 300 / 3 = 100 per second.
    if (m_previousReadOps && m_previousWriteOps && m_previousTimestamp
        && statistics.drivers == m_previousDriverCount && statistics.readOperations >= *m_previousReadOps
        && statistics.writeOperations >= *m_previousWriteOps) {
        const double elapsed = uptime - *m_previousTimestamp;
        if (elapsed > 0) {
            const double reads = double(statistics.readOperations - *m_previousReadOps) / elapsed;
            const double writes = double(statistics.writeOperations - *m_previousWriteOps) / elapsed;
            m_readIOPS = reads;
            m_writeIOPS = writes;
            m_readHistory.append(reads, now);
            m_writeHistory.append(writes, now);
        }
    }
    // The baseline moves even when no rate was worked out, so the sample after a skipped one can
    // be compared again.
    m_previousReadOps = statistics.readOperations;
    m_previousWriteOps = statistics.writeOperations;
    m_previousTimestamp = uptime;
    m_previousDriverCount = statistics.drivers;
}

} // namespace Orlicat
