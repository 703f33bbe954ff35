/*
 * Turns the mount table into the list of volumes worth showing. readVolumes parses mountinfo, lets
 * isHiddenVolume drop system mounts, skips repeats of a ZFS pool or file system, and only then
 * asks for the size, since that query can be slow. Mounts that pass get a format from
 * volumeFormat, and a location and name drawn from device facts where there are some. The two sets
 * of seen keys live for one call, so each call starts afresh.
 */
#include "Platform/Devices/VolumeInventory.h"

#include <QFileInfo>
#include <QSet>

namespace Orlicat {
namespace {

// Matches whole path components, so "/run" covers "/run" and "/run/lock" but not "/runner". The
// at() call stays in range: a path that starts with the base and is not equal to it has at least
// one more character.
bool isUnder(const QString &path, const char *folder)
{
    const QLatin1String base(folder);
    return path == base || (path.startsWith(base) && path.at(base.size()) == QLatin1Char('/'));
}

} // namespace

bool isHiddenVolume(const MountInfoEntry &mount)
{
    // Types are matched exactly and wherever they are mounted, so a tmpfs is hidden even outside
    // the folders tested further down. The set is built once, on the first call.
    static const QSet<QString> pseudoTypes = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("tmpfs"),       QStringLiteral("ramfs"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),         QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
        QStringLiteral("autofs"),      QStringLiteral("efivarfs"),    QStringLiteral("binfmt_misc"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),     QStringLiteral("nsfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("selinuxfs"),   QStringLiteral("nfsd"),
        QStringLiteral("squashfs"),    QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"),
        QStringLiteral("fuse.lxcfs"),  QStringLiteral("fuse.snapfuse"),
    };
    const QString &path = mount.mountPoint;
    if (pseudoTypes.contains(mount.fileSystemType))
        return true;
    // A container's or live system's root may be an overlay; other overlays are a program's.
    if (mount.fileSystemType == QLatin1String("overlay") && path != QLatin1String("/"))
        return true;
    // Desktop systems mount removable drives below /run/media, so "/run/media/user/STICK" passes
    // this test while "/run/user/1000" is hidden.
    if (isUnder(path, "/run") && !isUnder(path, "/run/media"))
        return true;
    // A running AppImage's own files ("fuse.Name.AppImage" on /tmp/.mount_…).
    if (path.startsWith(QLatin1String("/tmp/.mount_"))
        || (mount.fileSystemType.startsWith(QLatin1String("fuse."))
            && mount.fileSystemType.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive)))
        return true;
    // Only the EFI folder under /boot is named, so a separate /boot partition stays visible.
    for (const char *folder : {"/proc", "/sys", "/dev", "/snap", "/var/snap", "/var/lib/snapd", "/boot/efi", "/efi"}) {
        if (isUnder(path, folder))
            return true;
    }
    return false;
}

std::optional<QString> volumeFormat(const QString &type)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("vfat"), QStringLiteral("FAT")},       {QStringLiteral("msdos"), QStringLiteral("FAT")},
        {QStringLiteral("exfat"), QStringLiteral("exFAT")},    {QStringLiteral("ntfs"), QStringLiteral("NTFS")},
        {QStringLiteral("ntfs3"), QStringLiteral("NTFS")},     {QStringLiteral("btrfs"), QStringLiteral("Btrfs")},
        {QStringLiteral("xfs"), QStringLiteral("XFS")},        {QStringLiteral("zfs"), QStringLiteral("ZFS")},
        {QStringLiteral("f2fs"), QStringLiteral("F2FS")},      {QStringLiteral("hfsplus"), QStringLiteral("HFS+")},
        {QStringLiteral("apfs"), QStringLiteral("APFS")},      {QStringLiteral("iso9660"), QStringLiteral("ISO 9660")},
        {QStringLiteral("udf"), QStringLiteral("UDF")},        {QStringLiteral("nfs"), QStringLiteral("NFS")},
        {QStringLiteral("nfs4"), QStringLiteral("NFS")},       {QStringLiteral("cifs"), QStringLiteral("SMB")},
        {QStringLiteral("smb3"), QStringLiteral("SMB")},       {QStringLiteral("fuse.sshfs"), QStringLiteral("SSHFS")},
        {QStringLiteral("9p"), QStringLiteral("9P")},          {QStringLiteral("ceph"), QStringLiteral("Ceph")},
    };
    // The table goes first because it also holds a "fuse." type: "fuse.sshfs" becomes "SSHFS"
    // here, where the prefix rule below would give "sshfs".
    if (const auto it = names.constFind(type); it != names.constEnd())
        return *it;
    // "fuseblk" hides the real type; a plain "fuse" mount says nothing either.
    if (type.isEmpty() || type == QLatin1String("fuse") || type == QLatin1String("fuseblk"))
        return std::nullopt;
    // Drops the five characters of "fuse.", so a type such as "fuse.rclone" is shown as "rclone".
    if (type.startsWith(QLatin1String("fuse.")))
        return type.mid(5);
    return type; // ext4, ext3, bcachefs …: their own names read well
}

// Works through the mounts in table order and keeps the first one of each file system, so that
// mount supplies the id and, without a label, the name. An unreadable mountinfo gives an empty
// list, the same result as having no visible volumes.
QList<VolumeInfo> readVolumes(const StorageSources &sources, std::chrono::milliseconds networkWait)
{
    const auto text = sources.root.read(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return {};
    QList<VolumeInfo> volumes;
    QSet<QString> seenFileSystems;
    QSet<QString> seenPools;
    for (const MountInfoEntry &mount : parseMountInfo(*text)) {
        if (isHiddenVolume(mount))
            continue;
        // The datasets of a ZFS pool share its disks and its free space: the pool is one volume.
        const bool zfs = mount.fileSystemType == QLatin1String("zfs");
        // The source of a ZFS mount is a dataset path, and its first part is the pool:
        // "tank/home/docs" gives "tank". Other types get an empty string, which is not used for
        // them.
        const QString pool = zfs ? mount.source.section(QLatin1Char('/'), 0, 0) : QString();
        if (zfs) {
            if (pool.isEmpty() || seenPools.contains(pool))
                continue;
            seenPools.insert(pool);
        }
        // Bind mounts and further subvolumes repeat a file system already listed.
        if (!mount.majorMinor.isEmpty() && seenFileSystems.contains(mount.majorMinor))
            continue;
        // Recorded before the size query, so a numbered file system that gives no answer is not
        // asked again at its next mount. An empty number may enter the set without effect, because
        // the test above ignores empty ones.
        seenFileSystems.insert(mount.majorMinor);

        // A server or FUSE daemon may not answer: never wait on it for long.
        const auto space = mayBlockOnStat(mount.fileSystemType)
                               ? spaceWithin(sources.space, mount.mountPoint, networkWait)
                               : (sources.space ? sources.space->space(mount.mountPoint) : std::nullopt);
        // No answer and a total of zero are treated alike: a volume without a known capacity is
        // not listed.
        if (!space || space->totalBytes == 0)
            continue;

        VolumeInfo volume;
        volume.id = mount.mountPoint;
        volume.totalBytes = space->totalBytes;
        volume.freeBytes = space->availableBytes;
        volume.format = volumeFormat(mount.fileSystemType);
        // Facts stay empty for network mounts, for sources that are not /dev paths, and when no
        // device source is given. The volume is then listed all the same, without a label.
        std::optional<BlockDeviceFacts> facts;
        const bool network = isNetworkFileSystem(mount.fileSystemType);
        if (!network && sources.devices && mount.source.startsWith(QLatin1String("/dev/")))
            facts = sources.devices->facts(mount.source);
        // udev names each member partition of a pool by the pool's name.
        if (zfs && sources.devices && !pool.contains(QLatin1String("..")))
            facts = sources.devices->facts(QStringLiteral("/dev/disk/by-label/") + pool);
        // Internal needs a definite yes from the device facts. A local volume whose device is
        // unknown counts as external.
        if (network)
            volume.location = VolumeLocation::network;
        else
            volume.location = facts && facts->internal == true ? VolumeLocation::internal : VolumeLocation::external;
        const QString label = facts ? facts->label.trimmed() : QString();
        // "/mnt/data" gives "data", while "/" gives an empty string; the root volume without a
        // label is therefore named by its mount point, "/".
        const QString lastComponent = QFileInfo(mount.mountPoint).fileName();
        volume.name = zfs                  ? pool
                      : !label.isEmpty()         ? label
                      : !lastComponent.isEmpty() ? lastComponent
                                                 : mount.mountPoint;
        volumes.append(std::move(volume));
    }
    return volumes;
}

} // namespace Orlicat
