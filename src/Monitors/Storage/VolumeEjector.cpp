/*
 * Turns a mount path into a finished eject. A snapshot from the storage service finds the file
 * system mounted there, each mounted file system of the same drive is unmounted, and the drive is
 * then ejected or, failing that, powered off. When an unmount is refused, a scan of /proc looks
 * for processes with files or folders inside the mount and groups them under their applications.
 * eject() does this on the queue and ejectNow() on the caller's thread, both through ejectWith(),
 * which is static and works only from the setup it is handed.
 */
#include "Monitors/Storage/VolumeEjector.h"

#include "Monitors/Processes/ProcessIdentity.h"
#include "Monitors/System/ExternalVolumeList.h"
#include "Platform/Proc/DeadlineReader.h"
#include "Platform/Proc/ProcReader.h"
#include "Platform/Storage/BlockDevices.h"
#include "Platform/Storage/MountInfo.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace Orlicat {
namespace {

// Where a /proc link points, without the kernel's " (deleted)" mark; empty when unreadable.
QString linkTarget(const QString &link)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    // readlink() neither ends the text with a zero nor reports that it cut it, so a completely
    // filled buffer counts as unreadable rather than as a shortened path.
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return {};
    QString target = QFile::decodeName(QByteArray(buffer, int(length)));
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return target;
}

// The names in a folder; empty when it cannot be read (another user's process, or gone).
QStringList entriesOf(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        // Leaves out "." and "..", which are no entries of their own.
        if (entry->d_name[0] != '.')
            names.append(QString::fromLatin1(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// The files a process holds inside `mount`: open descriptors, then mapped
// files not already open; none when it holds nothing there. The map is read
// with a deadline: it waits on the process's memory, which a process stuck
// in the kernel (on this very volume, perhaps) never lets go.
std::optional<int> usesOf(qint32 pid, quint64 startTime, const QString &mount, const SysRoot &root,
                          DeadlineReader &memory)
{
    const QString base = root.path(QStringLiteral("/proc/%1").arg(pid));
    QSet<QString> held;
    int count = 0;
    for (const QString &fd : entriesOf(base + QStringLiteral("/fd"))) {
        // Sockets and pipes have targets such as "socket:[123]", which lie inside no mount and so
        // drop out in isInside().
        const QString target = linkTarget(base + QStringLiteral("/fd/") + fd);
        if (!target.isEmpty() && VolumeEjector::isInside(target, mount)) {
            // Each descriptor counts, even two on the same file, while a mapping counts once per
            // path. Two descriptors on one file plus a mapping of it give 2, not 3.
            held.insert(target);
            ++count;
        }
    }
    if (const auto maps = memory.read(pid, startTime, "maps")) {
        for (const QByteArray &line : maps->split('\n')) {
            // The path is the last column of a maps line and the first text with a slash after a
            // space. Anonymous memory and entries such as "[heap]" have none and are skipped.
            const qsizetype slash = line.indexOf(" /");
            if (slash < 0)
                continue;
            QString path = QFile::decodeName(line.mid(slash + 1));
            if (path.endsWith(QLatin1String(" (deleted)")))
                path.chop(10);
            if (VolumeEjector::isInside(path, mount) && !held.contains(path)) {
                held.insert(path);
                ++count;
            }
        }
    }
    // The folders matter only when no file was found. A process that merely works in the volume
    // still blocks the unmount, so it gives 0, which callers must tell apart from no value at all.
    if (count > 0)
        return count;
    for (const char *link : {"/cwd", "/root"}) {
        const QString target = linkTarget(base + QLatin1String(link));
        if (!target.isEmpty() && VolumeEjector::isInside(target, mount))
            return 0;
    }
    return std::nullopt;
}

// The application a process counts for: itself, or an application among its
// first seven ancestors whose install prefix holds the process's executable.
qint32 ownerOf(qint32 pid, const QHash<qint32, const RunningApplication *> &apps, ProcReader &reader)
{
    qint32 current = pid;
    // The process itself is looked up first, then up to seven parents, so there are eight lookups
    // and seven moves. The nearest application found settles the answer, whether or not the prefix
    // matches.
    for (int moves = 0; moves <= 7; ++moves) {
        if (const RunningApplication *app = apps.value(current)) {
            if (current == pid)
                return pid;
            const auto executable = reader.executablePath(pid);
            if (app->bundlePath.isEmpty() || !executable)
                return pid;
            // The closing slash keeps the match to whole folder names: "/opt/app/" covers
            // "/opt/app/helper" but not "/opt/apple/helper".
            const QString prefix = app->bundlePath.endsWith(QLatin1Char('/')) ? app->bundlePath
                                                                                : app->bundlePath + QLatin1Char('/');
            return executable->startsWith(prefix) ? current : pid;
        }
        if (moves == 7)
            break;
        // Parents 0 and 1 are the kernel and init, where the chain of applications ends. The
        // process then stands for itself.
        const auto stat = reader.stat(current);
        if (!stat || stat->ppid < 2 || stat->ppid == current)
            return pid;
        current = stat->ppid;
    }
    return pid;
}

QString noServiceMessage()
{
    return QCoreApplication::translate("VolumeEjector", "The storage service (UDisks2) is not available.");
}

QString notADriveMessage()
{
    return QCoreApplication::translate("VolumeEjector", "This volume is not a drive that can be ejected.");
}

} // namespace

VolumeEjector::Setup VolumeEjector::Setup::system()
{
    return {std::make_shared<UDisksStorage>(), std::make_shared<LinuxAppRegistry>(), SysRoot::system()};
}

VolumeEjector::VolumeEjector(Setup setup) : m_setup(std::move(setup))
{
}

VolumeEjector::~VolumeEjector()
{
    m_queue.abandon();
}

void VolumeEjector::eject(const QString &path, QObject *context, Completion completion)
{
    // The job captures nothing and gets the setup and the path as arguments, as it may still run
    // when the ejector is gone. Capturing `this` here would break that.
    m_queue.async(
        context, [](const Setup &setup, const QString &path) { return ejectWith(setup, path); },
        [completion = std::move(completion)](const EjectOutcome &outcome) {
            if (completion)
                completion(outcome);
        },
        m_setup, path);
}

EjectOutcome VolumeEjector::ejectNow(const QString &path) const
{
    return ejectWith(m_setup, path);
}

EjectOutcome VolumeEjector::ejectWith(const Setup &setup, const QString &path)
{
    // Mount points are compared as text, so "/media/usb/" must become "/media/usb" before the
    // lookup.
    const QString mount = QDir::cleanPath(path);
    const auto snapshot = setup.storage ? setup.storage->snapshot() : std::nullopt;
    if (!snapshot)
        return {EjectOutcome::Kind::failed, {}, noServiceMessage()};
    const UDisksFileSystem *volume = snapshot->byMountPoint(mount);
    if (!volume)
        return {EjectOutcome::Kind::failed, {}, notADriveMessage()};

    // Every file system of the drive goes, as the drive itself goes.
    for (const UDisksFileSystem &fs : snapshot->onSameDrive(*volume)) {
        // A file system that is mounted nowhere needs no unmounting and must not make the eject
        // fail.
        if (fs.mountPoints.isEmpty())
            continue;
        const UDisksStorage::Result unmounted = setup.storage->unmount(fs.object);
        if (unmounted.ok)
            continue;
        // The search through all processes is costly, so it happens only after a refusal. The
        // first refusal ends the eject, before the drive itself is touched.
        QList<BlockingProcess> holders;
        const QList<RunningApplication> apps =
            setup.applications ? setup.applications->runningApplications().applications : QList<RunningApplication>();
        for (const QString &point : fs.mountPoints)
            holders += blockingProcesses(point, apps, setup.root);
        // Holders found mean busy; otherwise the refusal had another cause, or the holders could
        // not be seen, and the service's own message is passed on.
        if (!holders.isEmpty())
            return {EjectOutcome::Kind::busy, holders, {}};
        return {EjectOutcome::Kind::failed, {}, unmounted.message};
    }

    // With no drive known there is nothing left to eject or power off, and the unmounting alone
    // counts as success.
    const auto drive = snapshot->driveOf(*volume);
    if (!drive)
        return {EjectOutcome::Kind::ejected, {}, {}};
    // Starts as a success, so a drive that offers neither step ends as ejected. Each step tried
    // overwrites it: if the eject fails and the power-off fails too, the message shown is the
    // power-off's.
    UDisksStorage::Result last{true, {}, {}};
    if (drive->ejectable) {
        last = setup.storage->eject(drive->object);
        if (last.ok)
            return {EjectOutcome::Kind::ejected, {}, {}};
    }
    if (drive->canPowerOff) {
        last = setup.storage->powerOff(drive->object);
        if (last.ok)
            return {EjectOutcome::Kind::ejected, {}, {}};
    }
    // Unmounted but still powered: safe to unplug all the same, unless the daemon said otherwise.
    if (last.ok)
        return {EjectOutcome::Kind::ejected, {}, {}};
    return {EjectOutcome::Kind::failed, {}, last.message};
}

bool VolumeEjector::canEject(const QString &path, const StorageSources &sources)
{
    if (!sources.devices)
        return false;
    const auto text = sources.root.read(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return false;
    const QString mount = QDir::cleanPath(path);
    const QList<MountInfoEntry> entries = parseMountInfo(*text);
    // The last mount on a point is the one in view.
    const auto found = std::find_if(entries.rbegin(), entries.rend(),
                                    [&mount](const MountInfoEntry &entry) { return entry.mountPoint == mount; });
    // Sources outside /dev, such as "tmpfs" or a network share, have no drive behind them.
    if (found == entries.rend() || !found->source.startsWith(QLatin1String("/dev/")))
        return false;
    ExternalVolume volume;
    volume.path = mount;
    volume.device = found->source;
    return ExternalVolumeList::isEjectable(volume, *sources.devices);
}

std::optional<QString> VolumeEjector::wholeDisk(const QString &device, const SysRoot &root)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString name = SysfsBlockDevices(root).kernelName(device);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString classPath = QStringLiteral("/sys/class/block/") + name;
    if (!root.exists(classPath))
        return std::nullopt;
    // Only partitions have this sysfs entry; a device without it is already the whole disk.
    if (!root.exists(classPath + QStringLiteral("/partition")))
        return name;
    const auto resolved = root.resolvedPath(classPath);
    if (!resolved)
        return std::nullopt;
    // The class entry is a link into the device tree, where a partition's folder lies in its
    // disk's folder: ".../block/sdb/sdb1" has the parent ".../block/sdb", which gives "sdb".
    return QFileInfo(QFileInfo(*resolved).path()).fileName();
}

QList<ExternalVolume> VolumeEjector::siblings(const ExternalVolume &volume, const QList<ExternalVolume> &volumes,
                                              const SysRoot &root)
{
    const auto disk = wholeDisk(volume.device, root);
    if (!disk)
        return {};
    QList<ExternalVolume> result;
    for (const ExternalVolume &other : volumes) {
        // `disk` holds a value here, so a volume whose whole disk is unknown never matches it.
        if (other.path != volume.path && wholeDisk(other.device, root) == disk)
            result.append(other);
    }
    return result;
}

bool VolumeEjector::isInside(const QString &path, const QString &mount)
{
    QString base = mount;
    // Strips closing slashes, so that "/media/usb/" works like "/media/usb". "/" becomes empty and
    // is turned away below, as otherwise every absolute path would lie inside it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return false;
    // The character after the prefix must be a slash: "/media/usb2/a" is not inside "/media/usb".
    // Reading it stays in range, since a path that starts with `base` but differs from it is
    // longer.
    return path == base || (path.startsWith(base) && path.at(base.size()) == QLatin1Char('/'));
}

QList<BlockingProcess> VolumeEjector::blockingProcesses(const QString &mountPath, const QList<RunningApplication> &apps,
                                                        const SysRoot &root)
{
    ProcReader reader(root);
    std::vector<qint32> pids;
    // An unreadable process list also gives an empty result, so ejectWith() then reports a failure
    // rather than a busy volume.
    if (!reader.listPids(pids))
        return {};
    const std::shared_ptr<DeadlineReader> memory = DeadlineReader::forRoot(root);
    QHash<qint32, int> uses;
    for (const qint32 pid : pids) {
        // A pid may end, or even be taken by a new process, while we look.
        const auto before = reader.stat(pid);
        if (!before)
            continue;
        // The start time tells two processes with the same pid apart. A count is kept only when it
        // is the same before and after the look, so files of one process are never put down to
        // another.
        const auto count = usesOf(pid, before->startTime, mountPath, root, *memory);
        const auto after = reader.stat(pid);
        if (count && after && after->startTime == before->startTime)
            uses.insert(pid, *count);
    }
    if (uses.isEmpty())
        return {};

    // Holds pointers into `apps`, which must stay unchanged until the names are read below.
    QHash<qint32, const RunningApplication *> byPid;
    for (const RunningApplication &app : apps)
        byPid.insert(app.pid, &app);
    QHash<qint32, int> totals;
    QList<qint32> order;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        const qint32 owner = ownerOf(it.key(), byPid, reader);
        if (!totals.contains(owner))
            order.append(owner);
        // An application's helpers add up under it: 2 files of its own and 3 of a helper give 5. A
        // new entry starts at 0.
        totals[owner] += it.value();
    }
    QList<BlockingProcess> result;
    for (const qint32 owner : std::as_const(order))
        result.append({owner, processDisplayName(byPid.value(owner), reader.executableName(owner)), totals.value(owner)});

    QCollator collator;
    // The hash gives the owners in no fixed order, so the sort alone makes the result steady; the
    // pid decides between equal names.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(result.begin(), result.end(), [&collator](const BlockingProcess &a, const BlockingProcess &b) {
        const int byName = collator.compare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.pid < b.pid;
    });
    return result;
}

} // namespace Orlicat
