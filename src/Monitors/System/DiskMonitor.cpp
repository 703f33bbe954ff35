#include "Monitors/System/DiskMonitor.h"

#include "Core/Clock.h"

namespace Orlicat {
namespace {

// A stage is due when it never ran or its period has passed (monotonic seconds).
bool isDue(const std::optional<double> &last, double uptime, double period)
{
    return !last || uptime - *last >= period;
}

SSDHealthWatch::Reader internalDriveReader(SSDHealthWatch::Reader given, const SysRoot &root)
{
    if (given)
        return given;
    return SSDHealthWatch::Reader::bind([](const SysRoot &root) { return NVMeSMART::readInternal(root); }, root);
}

} // namespace

DiskMonitor::DiskMonitor(const Clock &clock, StorageSources sources, HealthReader readHealth, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sources(std::move(sources))
    , m_counterRoot(std::make_shared<const SysRoot>(m_sources.root))
    , m_volumeQueue(std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.volumes")))
    , m_externalVolumes(clock, m_sources, *m_volumeQueue)
    , m_ssd(clock, internalDriveReader(std::move(readHealth), m_sources.root))
{
    // A list opened or a refresh asked for reads the root's name too, when due, before the volumes.
    connect(&m_externalVolumes, &ExternalVolumeList::readAsked, this, &DiskMonitor::requestNameIfDue);
}

DiskMonitor::~DiskMonitor()
{
    // A read waiting on a stalled storage service is left to end by itself; it owns what it uses.
    m_volumeQueue->abandon();
}

void DiskMonitor::start(double interval)
{
    m_reads.start(interval, [this] { tick(); });
    tick();
}

void DiskMonitor::stop()
{
    m_reads.stop();
}

void DiskMonitor::tick()
{
    requestActivity();
    requestNameIfDue();
    m_externalVolumes.refreshIfDue();
    m_ssd.refreshIfDue();
}

void DiskMonitor::requestActivity()
{
    // Stamped when asked for: the fake clocks of tests are read on this thread only.
    const double uptime = m_clock.monotonicSeconds();
    const QDateTime now = m_clock.now();
    // One read at a time: a tick while one still runs is skipped.
    if (!m_activityReadInFlight) {
        m_activityReadInFlight = true;
        m_reads.async(
            this, m_counterRoot,
            [](const SysRoot &root, DiskActivity::HardwareDisks known) {
                Activity activity;
                activity.statistics = DiskActivity::blockStorageStatistics(root, &known);
                activity.hardwareDisks = std::move(known);
                activity.openFiles = DiskActivity::openFiles(root);
                return activity;
            },
            [this, uptime, now](const Activity &activity) {
                m_activityReadInFlight = false;
                m_activity.apply(activity.statistics, activity.hardwareDisks, activity.openFiles, uptime, now);
            },
            m_activity.hardwareDisks());
    }
    // The root may be a network file system, as other mounts: its space is
    // read on the volumes' queue with the same deadline, never in the pass.
    if (m_spaceReadInFlight || !isDue(m_lastSpaceRead, uptime, spacePeriod))
        return;
    m_lastSpaceRead = uptime;
    m_spaceReadInFlight = true;
    m_volumeQueue->async(
        this,
        [](std::shared_ptr<const FileSystemSpaceSource> space) {
            return spaceWithin(std::move(space), QStringLiteral("/"), RootVolume::rootSpaceWait);
        },
        [this, now](const std::optional<FileSystemSpace> &space) {
            m_spaceReadInFlight = false;
            if (space)
                m_root.applySpace(*space, now);
        },
        m_sources.space);
}

void DiskMonitor::requestNameIfDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (!isDue(m_lastNameRead, uptime, namePeriod) || m_nameReadInFlight)
        return;
    m_lastNameRead = uptime;
    m_nameReadInFlight = true;
    m_volumeQueue->async(
        this, [](const StorageSources &sources) { return RootVolume::rootVolumeLabel(sources); },
        [this](const QString &label) {
            m_nameReadInFlight = false;
            m_root.applyLabel(label);
        },
        m_sources);
}

DiskReading DiskMonitor::reading() const
{
    return {.volumeName = m_root.volumeName(),
            .availableBytes = m_root.availableBytes(),
            .totalBytes = m_root.totalBytes(),
            .availableHistory = m_root.availableHistory().samples(),
            .purgeableBytes = m_root.purgeableBytes(),
            .externalVolumes = m_externalVolumes.volumes(),
            .ssdHealth = m_ssd.health(),
            .readIOPS = m_activity.readIOPS(),
            .writeIOPS = m_activity.writeIOPS(),
            .openFiles = m_activity.openFileCount()};
}

} // namespace Orlicat
