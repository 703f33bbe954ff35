#pragma once

#include "Core/AbandonableQueue.h"
#include "Core/UniqueFd.h"
#include "Monitors/Storage/DiskArbiter.h"
#include "Readings/SleepUnmountResult.h"
#include "Readings/Mounts.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class Clock;

// One file system planned for unmounting before sleep.
struct PlannedVolume
{
    QString device;                // "/dev/sdb1"
    std::optional<QString> uuid;   // how it is found again after wake
    QString name;                  // last component of its mount point

    bool operator==(const PlannedVolume &) const = default;
};

// The file systems of one whole disk, in mount-table order.
struct UnmountedDisk
{
    QString wholeDisk; // "sdb"
    QList<PlannedVolume> volumes;

    bool operator==(const UnmountedDisk &) const = default;
};

// Unmounts the plugged-in drives just before the computer sleeps, so that
// they may lose power unharmed, and mounts them again after wake. It holds a
// logind delay lock while enabled, so the sleep waits for the unmounting, at
// most `timeout` seconds; each file system is found again by its UUID after
// wake, as device names may change.
//
// How to wire: the settings call setEnabled() with "unmountOnSleep"; the
// wake handler calls systemDidWake(); the preferences show lastResult().
class SleepUnmounter final : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        std::shared_ptr<DiskArbiter> arbiter; // none: nothing is ever unmounted
        // Called on the unmounter's queue, which a sleep may leave behind.
        QueueWork::OwnedCall<QList<MountEntry>()> readMounts;
        QueueWork::OwnedCall<bool(const QString &path)> isEjectable;
        QueueWork::OwnedCall<std::optional<QString>(const QString &device)> wholeDisk;
        QDBusConnection bus{QString()}; // where logind is
        double timeout = 4.0;
        const Clock *clock = nullptr; // none: the system clock

        // UDisks2 and logind on the system bus, the real mount table.
        static Setup system();
    };

    explicit SleepUnmounter(Setup setup, QObject *parent = nullptr);
    ~SleepUnmounter() override;

    std::optional<SleepUnmountResult> lastResult() const { return m_lastResult; }
    bool isEnabled() const { return m_enabled; }
    // Whether the sleep now waits for us.
    bool holdsSleepLock() const { return m_lock.isValid(); }

    // Listens to logind and takes the delay lock, or lets both go.
    void setEnabled(bool enabled);
    // Work that must be done before every sleep, unmounting or not (writing
    // out the history); it calls its argument when done. The delay lock is
    // held while it is set, and the sleep waits for it at most `timeout`.
    using BeforeSleep = std::function<void(std::function<void()> done)>;
    void setBeforeSleep(BeforeSleep work);
    // Unmounts what the plan names; `done` runs once on the main thread when
    // every file system answered or the time-out passed.
    void prepareForSleep(std::function<void()> done);
    // Mounts again what was unmounted; `done` gets the devices mounted.
    void systemDidWake(std::function<void(const QStringList &devices)> done);

    using Describe = std::function<std::optional<DiskDescription>(const QString &device)>;
    // The file systems to unmount, grouped by whole disk in first-met order.
    static QList<UnmountedDisk> plan(const QList<MountEntry> &mounts, const std::function<bool(const QString &)> &isEjectable,
                                     const std::function<std::optional<QString>(const QString &)> &wholeDisk,
                                     const Describe &describe);

private Q_SLOTS:
    void logindPrepareForSleep(bool sleeping);

private:
    struct Run;
    void takeLock();
    // Listening and the lock follow whether anything is to be done before sleep.
    void updateListening();
    void sleeping();
    void planned(const std::shared_ptr<Run> &run, const QList<UnmountedDisk> &disks);
    void answered(const std::shared_ptr<Run> &run, const PlannedVolume &volume, bool unmounted);
    void finish(const std::shared_ptr<Run> &run);

    Setup m_setup;
    std::optional<SleepUnmountResult> m_lastResult;
    QList<PlannedVolume> m_unmounted; // waiting to be mounted again
    bool m_enabled = false;
    bool m_listening = false;
    BeforeSleep m_beforeSleep;
    bool m_lockPending = false;
    UniqueFd m_lock;
    // An unmount may wait on a drive or a service that stopped answering: the
    // unmounter going away leaves it behind, with its own share of the setup.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.sleepunmount"), SerialQueue::Priority::UserInitiated};
};

} // namespace Orlicat
