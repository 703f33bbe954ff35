#include "Monitors/System/DiskMonitor.h"

#include "Core/Clock.h"
#include "Core/MachineFormat.h"
#include "Core/Observable.h"
#include "Core/SamplingTimer.h"

#include <QCoreApplication>
#include <QTimer>

namespace Orlicat {
namespace {

// A stage is due when it never ran or its period has passed (monotonic seconds).
bool isDue(const std::optional<double> &last, double uptime, double period)
{
    return !last || uptime - *last >= period;
}

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

} // namespace

DiskMonitor::DiskMonitor(const Clock &clock, StorageSources sources, HealthReader readHealth, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sources(std::move(sources))
    , m_readHealth(std::move(readHealth))
    , m_healthQueue(QStringLiteral("me.orlicat.ssd-health"), SerialQueue::Priority::Utility)
    , m_volumeQueue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.volumes"), SerialQueue::Priority::Utility,
                                                   SerialQueue::Thread::Gathered))
{
    if (!m_readHealth) {
        const SysRoot root = m_sources.root;
        m_readHealth = [root] { return NVMeSMART::readInternal(root); };
    }
}

DiskMonitor::~DiskMonitor()
{
    // A read waiting on a stalled storage service or drive is left to end by itself; it owns what it uses.
    m_volumeQueue->abandon();
    m_healthQueue.abandon();
}

QString DiskMonitor::volumeName() const
{
    return m_volumeName.isEmpty() ? QCoreApplication::translate("DiskMonitor", "Disk") : m_volumeName;
}

void DiskMonitor::start(double interval)
{
    stop();
    m_timer = startSamplingTimer(this, interval, [this] { tick(); });
    tick();
}

void DiskMonitor::stop()
{
    delete m_timer.data();
}

void DiskMonitor::tick()
{
    requestActivity();
    refreshVolume();
    refreshHealth();
}

void DiskMonitor::beginListingVolumes()
{
    ++m_volumeListViewers;
    m_lastExternalRead.reset();
    refreshVolume();
}

void DiskMonitor::endListingVolumes(bool all)
{
    m_volumeListViewers = all ? 0 : std::max(0, m_volumeListViewers - 1);
    if (!m_watchesExternalVolumes && m_volumeListViewers < 1)
        setExternalVolumes({});
}

void DiskMonitor::refreshExternalVolumes()
{
    m_lastExternalRead.reset();
    refreshVolume();
}

void DiskMonitor::setWatchesExternalVolumes(bool watches)
{
    if (watches == m_watchesExternalVolumes)
        return;
    m_watchesExternalVolumes = watches;
    Q_EMIT watchesExternalVolumesChanged();
    m_lastExternalRead.reset();
    if (!watches && m_volumeListViewers < 1)
        setExternalVolumes({});
}

std::optional<DiskMonitor::BlockStatistics> DiskMonitor::blockStorageStatistics(const SysRoot &root,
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
        if (fields.size() < 8)
            continue;
        QString name = QString::fromLatin1(fields.at(2));
        name.replace(QLatin1Char('/'), QLatin1Char('!'));
        const auto answered = known ? known->constFind(name) : HardwareDisks::const_iterator();
        const bool hardware = known && answered != known->cend() ? *answered : isHardware(name);
        seen.insert(name, hardware);
        if (!hardware)
            continue;
        const auto reads = MachineFormat::parseUInt(view(fields.at(3)));
        const auto writes = MachineFormat::parseUInt(view(fields.at(7)));
        if (!reads || !writes)
            continue;
        statistics.readOperations += *reads;
        statistics.writeOperations += *writes;
        ++statistics.drivers;
    }
    // A device that went away is looked up again should its name come back.
    if (known)
        *known = std::move(seen);
    return statistics;
}

std::optional<qint64> DiskMonitor::openFiles(const SysRoot &root)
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

void DiskMonitor::requestActivity()
{
    // One read at a time: a tick while one still runs (a stalled file system) is skipped.
    if (m_activityReadInFlight)
        return;
    // Stamped when asked for: the fake clocks of tests are read on this thread only.
    const double uptime = m_clock.monotonicSeconds();
    const QDateTime now = m_clock.now();
    const bool withSpace = isDue(m_lastSpaceRead, uptime, spacePeriod);
    if (withSpace)
        m_lastSpaceRead = uptime;
    m_activityReadInFlight = true;
    m_volumeQueue->async(
        this,
        [sources = m_sources, known = m_hardwareDisks, withSpace]() mutable {
            Activity activity;
            activity.statistics = blockStorageStatistics(sources.root, &known);
            activity.hardwareDisks = std::move(known);
            activity.openFiles = openFiles(sources.root);
            // The root may be a network file system, as other mounts: it gets the same deadline.
            if (withSpace)
                activity.space = spaceWithin(sources.space, QStringLiteral("/"), rootSpaceWait);
            return activity;
        },
        [this, uptime, now](const Activity &activity) {
            m_activityReadInFlight = false;
            applyActivity(activity, uptime, now);
        });
}

void DiskMonitor::applyActivity(const Activity &activity, double uptime, const QDateTime &now)
{
    m_hardwareDisks = activity.hardwareDisks;
    if (activity.statistics)
        applyStatistics(*activity.statistics, uptime, now);
    if (activity.openFiles)
        assignIfChanged(m_openFileCount, *activity.openFiles, [this] { Q_EMIT openFileCountChanged(); });
    if (activity.space)
        applySpace(*activity.space, now);
}

void DiskMonitor::applyStatistics(const BlockStatistics &statistics, double uptime, const QDateTime &now)
{
    if (m_previousReadOps && m_previousWriteOps && m_previousTimestamp
        && statistics.drivers == m_previousDriverCount && statistics.readOperations >= *m_previousReadOps
        && statistics.writeOperations >= *m_previousWriteOps) {
        const double elapsed = uptime - *m_previousTimestamp;
        if (elapsed > 0) {
            const double reads = double(statistics.readOperations - *m_previousReadOps) / elapsed;
            const double writes = double(statistics.writeOperations - *m_previousWriteOps) / elapsed;
            assignIfChanged(m_readIOPS, reads, [this] { Q_EMIT readIOPSChanged(); });
            assignIfChanged(m_writeIOPS, writes, [this] { Q_EMIT writeIOPSChanged(); });
            m_readHistory.append(reads, now);
            Q_EMIT readHistoryChanged();
            m_writeHistory.append(writes, now);
            Q_EMIT writeHistoryChanged();
        }
    }
    m_previousReadOps = statistics.readOperations;
    m_previousWriteOps = statistics.writeOperations;
    m_previousTimestamp = uptime;
    m_previousDriverCount = statistics.drivers;
}

void DiskMonitor::applySpace(const FileSystemSpace &space, const QDateTime &now)
{
    assignIfChanged(m_availableBytes, std::optional(space.availableBytes), [this] { Q_EMIT availableBytesChanged(); });
    m_availableHistory.append(double(space.availableBytes), now);
    Q_EMIT availableHistoryChanged();
    assignIfChanged(m_totalBytes, std::optional(space.totalBytes), [this] { Q_EMIT totalBytesChanged(); });
}

void DiskMonitor::refreshVolume()
{
    const double uptime = m_clock.monotonicSeconds();
    if (isDue(m_lastNameRead, uptime, namePeriod) && !m_nameReadInFlight) {
        m_lastNameRead = uptime;
        m_nameReadInFlight = true;
        m_volumeQueue->async(
            this, [sources = m_sources] { return rootVolumeLabel(sources); },
            [this](const QString &label) {
                m_nameReadInFlight = false;
                if (!label.isEmpty() && label != m_volumeName) {
                    m_volumeName = label;
                    Q_EMIT volumeNameChanged();
                }
            });
    }

    if (!m_watchesExternalVolumes && m_volumeListViewers < 1)
        return;
    const double period = m_volumeListViewers >= 1 ? listedVolumesPeriod : watchedVolumesPeriod;
    if (!isDue(m_lastExternalRead, uptime, period))
        return;
    requestExternalVolumes();
}

void DiskMonitor::requestExternalVolumes()
{
    // One read at a time; a read asked for meanwhile runs once afterwards.
    if (m_externalReadInFlight) {
        m_externalReadAgain = true;
        return;
    }
    m_lastExternalRead = m_clock.monotonicSeconds();
    m_externalReadInFlight = true;
    m_externalReadAgain = false;
    const bool withEjectability = m_volumeListViewers >= 1;
    m_volumeQueue->async(
        this,
        [sources = m_sources, withEjectability] {
            QList<ExternalVolume> volumes = externalVolumes(readMounts(sources));
            if (withEjectability && sources.devices) {
                for (ExternalVolume &volume : volumes)
                    volume.isEjectable = isEjectable(volume, *sources.devices);
            }
            return volumes;
        },
        [this](QList<ExternalVolume> volumes) {
            m_externalReadInFlight = false;
            // Nobody may want them any more: the list closed and alerts stopped watching meanwhile.
            if (!m_watchesExternalVolumes && m_volumeListViewers < 1)
                return;
            setExternalVolumes(std::move(volumes));
            if (m_externalReadAgain)
                requestExternalVolumes();
        });
}

void DiskMonitor::refreshHealth()
{
    const double uptime = m_clock.monotonicSeconds();
    if (!isDue(m_lastHealthRead, uptime, healthPeriod))
        return;
    m_lastHealthRead = uptime;
    // The read blocks while the drive answers; the result comes back on the main thread.
    m_healthQueue.async(this, m_readHealth, [this](std::optional<SSDHealth> health) {
        assignIfChanged(m_ssdHealth, std::move(health), [this] { Q_EMIT ssdHealthChanged(); });
    });
}

void DiskMonitor::setExternalVolumes(QList<ExternalVolume> volumes)
{
    assignIfChanged(m_externalVolumes, std::move(volumes), [this] { Q_EMIT externalVolumesChanged(); });
}

DiskReading::DiskReading(const DiskMonitor &monitor)
    : volumeName(monitor.volumeName())
    , availableBytes(monitor.availableBytes())
    , totalBytes(monitor.totalBytes())
    , availableHistory(monitor.availableHistory().samples())
    , purgeableBytes(monitor.purgeableBytes())
    , externalVolumes(monitor.externalVolumes())
    , ssdHealth(monitor.ssdHealth())
{
}

} // namespace Orlicat
