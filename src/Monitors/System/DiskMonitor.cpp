#include "Monitors/System/DiskMonitor.h"

#include "Core/Clock.h"
#include "Core/SamplingTimer.h"

#include <QTimer>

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
    return [root] { return NVMeSMART::readInternal(root); };
}

} // namespace

DiskMonitor::DiskMonitor(const Clock &clock, StorageSources sources, HealthReader readHealth, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sources(std::move(sources))
    , m_volumeQueue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.volumes"), SerialQueue::Priority::Utility,
                                                   SerialQueue::Thread::Gathered))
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
    requestNameIfDue();
    m_externalVolumes.refreshIfDue();
    m_ssd.refreshIfDue();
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
        [sources = m_sources, known = m_activity.hardwareDisks(), withSpace]() mutable {
            Activity activity;
            activity.statistics = DiskActivity::blockStorageStatistics(sources.root, &known);
            activity.hardwareDisks = std::move(known);
            activity.openFiles = DiskActivity::openFiles(sources.root);
            // The root may be a network file system, as other mounts: it gets the same deadline.
            if (withSpace)
                activity.space = spaceWithin(sources.space, QStringLiteral("/"), RootVolume::rootSpaceWait);
            return activity;
        },
        [this, uptime, now](const Activity &activity) {
            m_activityReadInFlight = false;
            m_activity.apply(activity.statistics, activity.hardwareDisks, activity.openFiles, uptime, now);
            if (activity.space)
                m_root.applySpace(*activity.space, now);
        });
}

void DiskMonitor::requestNameIfDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (!isDue(m_lastNameRead, uptime, namePeriod) || m_nameReadInFlight)
        return;
    m_lastNameRead = uptime;
    m_nameReadInFlight = true;
    m_volumeQueue->async(
        this, [sources = m_sources] { return RootVolume::rootVolumeLabel(sources); },
        [this](const QString &label) {
            m_nameReadInFlight = false;
            m_root.applyLabel(label);
        });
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
