#pragma once

#include "Core/AbandonableQueue.h"
#include "Readings/Mounts.h"
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Storage/StorageSources.h"
#include "Platform/Storage/UDisksStorage.h"
#include "Platform/SysRoot.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

// An application or process that keeps a volume busy.
struct BlockingProcess
{
    qint32 pid = 0;
    QString name;
    int openFiles = 0; // inside the volume, over every process grouped under it; 0 when it only works there

    bool operator==(const BlockingProcess &) const = default;
};

// What became of an eject.
struct EjectOutcome
{
    enum class Kind { busy, failed, ejected };
    Kind kind = Kind::failed;
    QList<BlockingProcess> processes; // busy: who holds the volume
    QString error;                    // failed: the system's words

    bool operator==(const EjectOutcome &) const = default;
};

// Ejects a plugged-in volume through UDisks2 (every file system of its drive
// is unmounted, then the drive is ejected or powered off) and, when the
// system refuses because the volume is busy, names the applications that
// hold it. Ejects run one at a time on their own queue.
//
// How to wire: the disk page keeps one, made with `Setup::system()`, and
// asks `siblings()` before it confirms an eject.
class VolumeEjector final
{
public:
    struct Setup
    {
        std::shared_ptr<const UDisksStorage> storage;
        std::shared_ptr<AppRegistry> applications;
        SysRoot root;

        static Setup system();
    };

    explicit VolumeEjector(Setup setup);
    ~VolumeEjector();

    using Completion = std::function<void(const EjectOutcome &)>;
    // Returns at once; `completion` runs on the main thread exactly once,
    // unless `context` is gone by then.
    void eject(const QString &path, QObject *context, Completion completion);
    // The same, on the caller's thread.
    EjectOutcome ejectNow(const QString &path) const;

    // Whether the drive behind the volume mounted at `path` can be ejected or unplugged.
    static bool canEject(const QString &path, const StorageSources &sources);
    // The whole disk of a block device ("/dev/sdb1" → "sdb"), from sysfs; none for anything else.
    static std::optional<QString> wholeDisk(const QString &device, const SysRoot &root = {});
    // The other volumes of the same whole disk, in list order.
    static QList<ExternalVolume> siblings(const ExternalVolume &volume, const QList<ExternalVolume> &volumes,
                                          const SysRoot &root = {});
    // The processes with files open (or working) inside `mountPath`, grouped
    // under their applications, sorted by name. A process whose memory map
    // does not come within the deadline counts by its descriptors and folders.
    static QList<BlockingProcess> blockingProcesses(const QString &mountPath, const QList<RunningApplication> &apps,
                                                    const SysRoot &root = {});
    // Whether `path` is `mount` or lies inside it; nothing lies inside "/".
    static bool isInside(const QString &path, const QString &mount);

private:
    static EjectOutcome ejectWith(const Setup &setup, const QString &path);

    Setup m_setup;
    // An unmount may wait on a drive or a service that stopped answering: the
    // ejector going away leaves it behind, with its own copy of the setup.
    AbandonableQueue m_queue{QStringLiteral("me.orlicat.eject"), SerialQueue::Priority::UserInitiated};
};

} // namespace Orlicat
