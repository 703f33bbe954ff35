/*
 * Unmounts external drives before the computer sleeps and mounts them again afterwards. While it
 * is switched on, or has work to do before sleep, it holds a delay lock from logind, and closing
 * that lock lets the sleep go on. The sleep signal leads through the optional work to
 * prepareForSleep(), whose unmounting runs on m_queue and reports to planned(), answered() and
 * finish() on the main thread. Volumes that were unmounted gather in m_unmounted, which
 * systemDidWake() empties and mounts by UUID.
 */
#include "Monitors/Storage/SleepUnmounter.h"

#include "Core/Clock.h"
#include "Monitors/Storage/VolumeEjector.h"
#include "Monitors/System/ExternalVolumeList.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <fcntl.h>

namespace Orlicat {
namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

// One unmounting before sleep, followed on the main thread.
struct SleepUnmounter::Run
{
    // Set by whichever comes first: an empty plan, the last answer or the time-out. finish()
    // returns early on it, so `done` runs at most once.
    bool finished = false;
    QStringList plannedNames;
    QStringList unmountedNames;
    std::function<void()> done;
};

SleepUnmounter::Setup SleepUnmounter::Setup::system()
{
    Setup setup;
    const QDBusConnection systemBus = QDBusConnection::systemBus();
    setup.arbiter = std::make_shared<UDisksArbiter>(std::make_shared<UDisksStorage>(systemBus));
    const StorageSources sources = StorageSources::system();
    setup.readMounts = decltype(setup.readMounts)::bind(
        [](const StorageSources &sources) { return ExternalVolumeList::readMounts(sources); }, sources);
    setup.isEjectable = decltype(setup.isEjectable)::bind(
        [](const StorageSources &sources, const QString &path) { return VolumeEjector::canEject(path, sources); },
        sources);
    setup.wholeDisk = [](const QString &device) { return VolumeEjector::wholeDisk(device); };
    setup.bus = systemBus;
    return setup;
}

SleepUnmounter::SleepUnmounter(Setup setup, QObject *parent) : QObject(parent), m_setup(std::move(setup))
{
}

SleepUnmounter::~SleepUnmounter()
{
    // With both reasons to listen withdrawn, updateListening() disconnects the signal and closes
    // the lock. Results posted later find an empty QPointer and do nothing.
    m_enabled = false;
    m_beforeSleep = nullptr;
    updateListening();
    m_queue.abandon();
}

// Picks the volumes to unmount, grouped by whole disk in the order the disks are first met. A
// question that fails or has no answer leaves the mount out, so a missing function or description
// never leads to an unmount.
QList<UnmountedDisk> SleepUnmounter::plan(const QList<MountEntry> &mounts,
                                          const std::function<bool(const QString &)> &isEjectable,
                                          const std::function<std::optional<QString>(const QString &)> &wholeDisk,
                                          const Describe &describe)
{
    QList<UnmountedDisk> disks;
    for (const MountEntry &mount : mounts) {
        if (!mount.isLocal || !mount.isBrowsable || mount.isRoot)
            continue;
        if (!isEjectable || !isEjectable(mount.path))
            continue;
        if (!mount.device.startsWith(QLatin1String("/dev/")))
            continue;
        const auto disk = wholeDisk ? wholeDisk(mount.device) : std::nullopt;
        if (!disk || disk->isEmpty())
            continue;
        const auto description = describe ? describe(mount.device) : std::nullopt;
        if (!description || description->isInternal || description->isVirtualInterface)
            continue;
        // If /dev/sdb1 and /dev/sdb2 answer the same whole disk, the second finds the entry of the
        // first, which gives one disk with two volumes.
        auto found = std::find_if(disks.begin(), disks.end(),
                                  [&disk](const UnmountedDisk &known) { return known.wholeDisk == *disk; });
        if (found == disks.end()) {
            disks.append(UnmountedDisk{*disk, {}});
            // Appending may move the list's storage, so the iterator is taken anew.
            found = disks.end() - 1;
        }
        // A volume mounted at /media/u/USB is named "USB".
        found->volumes.append(PlannedVolume{mount.device, description->volumeUUID, QFileInfo(mount.path).fileName()});
    }
    return disks;
}

void SleepUnmounter::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    // Without an arbiter nothing can be unmounted, so switching on is ignored and m_enabled stays
    // false.
    if (enabled && !m_setup.arbiter)
        return;
    m_enabled = enabled;
    updateListening();
}

void SleepUnmounter::setBeforeSleep(BeforeSleep work)
{
    m_beforeSleep = std::move(work);
    updateListening();
}

void SleepUnmounter::updateListening()
{
    // The switch and the work before sleep share one connection and one lock. While both are set,
    // dropping one of them changes nothing on the bus.
    const bool wanted = m_enabled || m_beforeSleep;
    if (wanted == m_listening)
        return;
    m_listening = wanted;
    if (wanted) {
        // Naming the service makes the bus deliver the signal of logind alone.
        m_setup.bus.connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
                            SLOT(logindPrepareForSleep(bool)));
        takeLock();
        return;
    }
    m_setup.bus.disconnect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
                           SLOT(logindPrepareForSleep(bool)));
    m_lock.reset();
}

void SleepUnmounter::takeLock()
{
    // At most one request is under way and one lock held. If listening stops and starts again
    // before the answer arrives, that pending request serves the new start.
    if (m_lockPending || m_lock.isValid() || !m_setup.bus.isConnected())
        return;
    m_lockPending = true;
    QDBusMessage call = QDBusMessage::createMethodCall(logindService, logindPath, logindManager,
                                                       QStringLiteral("Inhibit"));
    // The arguments are what, who, why and mode. "delay" holds the sleep back only until the lock
    // closes or logind's own limit runs out.
    call << QStringLiteral("sleep") << QStringLiteral("Orlicat")
         << QStringLiteral("Unmounting external drives before sleep") << QStringLiteral("delay");
    auto *watcher = new QDBusPendingCallWatcher(m_setup.bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_lockPending = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        // Listening may have ended while the answer was on its way. The descriptor is then not
        // copied and closes with the reply, so it holds up no sleep.
        if (reply.isError() || !m_listening || m_lock.isValid())
            return;
        // The reply's descriptor closes with it: keep a copy of our own.
        const int fd = reply.value().fileDescriptor();
        // The lock lasts as long as a copy of the descriptor is open; close-on-exec keeps programs
        // started from here from inheriting one.
        if (fd >= 0)
            m_lock.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    });
}

void SleepUnmounter::logindPrepareForSleep(bool sleeping)
{
    if (!m_listening)
        return;
    if (!sleeping) {
        // The lock was closed to let the computer sleep, so the next sleep needs a new one.
        takeLock();
        return;
    }
    this->sleeping();
}

void SleepUnmounter::sleeping()
{
    // The callbacks below may run after this object is gone, so they hold a guarded pointer.
    const QPointer<SleepUnmounter> self(this);
    // Closing the lock lets the sleep go on.
    const auto release = [self] {
        if (self)
            self->m_lock.reset();
    };
    // m_enabled is read when the work before sleep is over, not when the signal came. If only that
    // work was wanted, the lock is simply closed.
    const auto unmount = [self, release] {
        if (self && self->m_enabled)
            self->prepareForSleep(release);
        else
            release();
    };
    if (!m_beforeSleep) {
        unmount();
        return;
    }
    // The work before sleep gets the time-out too; whichever comes first goes on.
    auto once = std::make_shared<bool>(false);
    // The timer and the work both hold `next`, and the shared flag turns the second call into
    // nothing. With a time-out of 5 s, work that ends after 2 s starts the unmounting then, and
    // work that never reports back starts it after 5 s.
    const auto next = [once, unmount] {
        if (!std::exchange(*once, true))
            unmount();
    };
    QTimer::singleShot(int(m_setup.timeout * 1000), this, next);
    m_beforeSleep(next);
}

void SleepUnmounter::prepareForSleep(std::function<void()> done)
{
    if (!m_setup.arbiter) {
        if (done)
            done();
        return;
    }
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    // The worker gets what it needs as arguments and touches this object only in the functions it
    // posts to the main thread.
    m_queue.async(
        [](const QPointer<SleepUnmounter> &self, const std::shared_ptr<Run> &run,
           const std::shared_ptr<DiskArbiter> &arbiter, const auto &readMounts, const auto &isEjectable,
           const auto &wholeDisk) {
            const QList<UnmountedDisk> disks =
                plan(readMounts ? readMounts() : QList<MountEntry>(), isEjectable, wholeDisk,
                     [&arbiter](const QString &device) { return arbiter->describe(device); });
            // Posted before the first unmount, so the time-out set in planned() can run out while
            // a drive is slow to answer.
            SerialQueue::postToMainThread([self, run, disks] {
                if (self)
                    self->planned(run, disks);
            });
            for (const UnmountedDisk &disk : disks) {
                for (const PlannedVolume &volume : disk.volumes) {
                    const bool unmounted = arbiter->unmount(volume.device);
                    SerialQueue::postToMainThread([self, run, volume, unmounted] {
                        if (self)
                            self->answered(run, volume, unmounted);
                    });
                }
            }
            SerialQueue::postToMainThread([self, run] {
                if (self)
                    self->finish(run);
            });
        },
        QPointer<SleepUnmounter>(this), run, m_setup.arbiter, m_setup.readMounts, m_setup.isEjectable,
        m_setup.wholeDisk);
}

void SleepUnmounter::planned(const std::shared_ptr<Run> &run, const QList<UnmountedDisk> &disks)
{
    if (disks.isEmpty()) {
        // Nothing to unmount: the sleep goes on at once and the last result stays.
        run->finished = true;
        if (run->done)
            run->done();
        return;
    }
    for (const UnmountedDisk &disk : disks) {
        for (const PlannedVolume &volume : disk.volumes)
            run->plannedNames.append(volume.name);
    }
    // The timer is never stopped: if the answers are in first, finish() finds the run finished and
    // returns.
    QTimer::singleShot(int(m_setup.timeout * 1000), this, [this, run] { finish(run); });
}

void SleepUnmounter::answered(const std::shared_ptr<Run> &run, const PlannedVolume &volume, bool unmounted)
{
    // A volume that stayed mounted is still in plannedNames, from which finish() works out what
    // stayed.
    if (!unmounted)
        return;
    // Remembered even when it answered late: it is mounted again on wake.
    m_unmounted.append(volume);
    // A late answer no longer changes the result: the volume is reported as having stayed, yet is
    // in m_unmounted for the next wake.
    if (!run->finished)
        run->unmountedNames.append(volume.name);
}

void SleepUnmounter::finish(const std::shared_ptr<Run> &run)
{
    if (run->finished)
        return;
    run->finished = true;
    QStringList stayed;
    QStringList unmounted = run->unmountedNames;
    for (const QString &name : std::as_const(run->plannedNames)) {
        // Names can repeat, so one is taken off at a time: planned "USB", "USB" and unmounted
        // "USB" leaves one "USB" in `stayed`.
        if (!unmounted.removeOne(name))
            stayed.append(name);
    }
    const Clock &clock = m_setup.clock ? *m_setup.clock : Clock::system();
    // Stored before `done` runs, so that `done` can already read the result.
    m_lastResult = SleepUnmountResult{clock.now(), run->unmountedNames, stayed};
    if (run->done)
        run->done();
}

void SleepUnmounter::systemDidWake(std::function<void(const QStringList &)> done)
{
    // Emptied at once, so a second call does not mount the same volumes again.
    const QList<PlannedVolume> volumes = std::exchange(m_unmounted, {});
    if (!m_setup.arbiter || volumes.isEmpty()) {
        if (done)
            done({});
        return;
    }
    m_queue.async(
        this,
        [](const std::shared_ptr<DiskArbiter> &arbiter, const QList<PlannedVolume> &volumes) {
            QStringList mounted;
            for (const PlannedVolume &volume : volumes) {
                // Without a UUID there is no telling whether the device is still the same drive.
                if (!volume.uuid)
                    continue;
                // Device names can change over a sleep, /dev/sdb1 coming back as /dev/sdc1, so the
                // volume is found by its UUID. One that cannot be mounted is left out of the
                // answer.
                if (const auto device = arbiter->mountByUUID(*volume.uuid))
                    mounted.append(*device);
            }
            return mounted;
        },
        [done = std::move(done)](const QStringList &mounted) {
            if (done)
                done(mounted);
        },
        m_setup.arbiter, volumes);
}

} // namespace Orlicat
