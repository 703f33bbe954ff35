// The mount table and the choice of external volumes.
#include "Monitors/System/ExternalVolumeList.h"
#include "Monitors/System/RootVolume.h"

#include "Platform/Storage/MountInfo.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

namespace Orlicat {
namespace {

// Where desktop systems mount the drives a user plugged in.
bool isInMediaFolder(const QString &path)
{
    // The trailing slash keeps out names that merely begin alike: "/mnt/disk" matches, while
    // "/mnt" itself and "/mnt2" do not.
    for (const char *folder : {"/media/", "/run/media/", "/mnt/"}) {
        if (path.startsWith(QLatin1String(folder)))
            return true;
    }
    return false;
}

} // namespace

// Turns each parsed mount into an entry, with sizes and browsability filled in where they can be
// had; externalVolumes then makes the choice. An unreadable table gives an empty list.
QList<MountEntry> ExternalVolumeList::readMounts(const StorageSources &sources)
{
    const auto text = sources.root.read(QStringLiteral("/proc/self/mountinfo"));
    if (!text)
        return {};
    QList<MountEntry> mounts;
    for (const MountInfoEntry &info : parseMountInfo(*text)) {
        MountEntry entry;
        entry.path = info.mountPoint;
        entry.device = info.source;
        entry.isLocal = !isNetworkFileSystem(info.fileSystemType);
        entry.isReadOnly = info.isReadOnly();
        entry.isRoot = info.mountPoint == QLatin1String("/");
        // Never wait on a server that does not answer, nor trigger an automount.
        if (!mayBlockOnStat(info.fileSystemType) && sources.space) {
            if (const auto space = sources.space->space(info.mountPoint)) {
                entry.totalBytes = space->totalBytes;
                entry.availableBytes = space->availableBytes;
            }
        }
        entry.isBrowsable = isInMediaFolder(info.mountPoint);
        // Outside the media folders the device's facts decide. They are asked only for local
        // mounts with a /dev/ source, so a tmpfs is not looked up, and a device without facts
        // stays unbrowsable.
        if (!entry.isBrowsable && entry.isLocal && sources.devices && info.source.startsWith(QLatin1String("/dev/"))) {
            const auto facts = sources.devices->facts(info.source);
            entry.isBrowsable = facts && facts->hiddenFromBrowsing == false;
        }
        mounts.append(std::move(entry));
    }
    return mounts;
}

QList<ExternalVolume> ExternalVolumeList::externalVolumes(const QList<MountEntry> &mounts)
{
    QList<ExternalVolume> volumes;
    for (const MountEntry &mount : mounts) {
        // Leaves out network, read-only and root mounts, those not marked browsable, and those
        // with a total size of 0.
        if (!mount.isLocal || !mount.isBrowsable || mount.isReadOnly || mount.isRoot || mount.path == QLatin1String("/")
            || mount.totalBytes == 0)
            continue;
        // The last folder of the mount point serves as the name: "/run/media/user/BACKUP" gives
        // "BACKUP".
        volumes.append(ExternalVolume{mount.path, QFileInfo(mount.path).fileName(), mount.totalBytes,
                                      mount.availableBytes, mount.device, false});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that differ only in case compare equal, and the stable sort then keeps them in mount
    // table order.
    std::stable_sort(volumes.begin(), volumes.end(), [&collator](const ExternalVolume &a, const ExternalVolume &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return volumes;
}

bool ExternalVolumeList::isEjectable(const ExternalVolume &volume, const BlockDeviceSource &devices)
{
    const auto facts = devices.facts(volume.device);
    if (!facts)
        return false;
    // One sign is enough: a USB disk that is neither ejectable nor removable still counts when its
    // facts say it is not internal. Unset ejectable and removable flags count as no.
    return facts->ejectable.value_or(false) || facts->removable.value_or(false) || facts->internal == false;
}

QString RootVolume::rootVolumeLabel(const StorageSources &sources)
{
    const auto text = sources.root.read(QStringLiteral("/proc/self/mountinfo"));
    if (!text || !sources.devices)
        return {};
    // The last mount on "/" is the one in view.
    const QList<MountInfoEntry> entries = parseMountInfo(*text);
    const auto root = std::find_if(entries.rbegin(), entries.rend(), [](const MountInfoEntry &entry) {
        return entry.mountPoint == QLatin1String("/");
    });
    if (root == entries.rend())
        return {};
    QString device = root->source;
    // "/dev/root" and similar aliases have no node: udev's /dev/block link names the device.
    const QString byNumber = QStringLiteral("/dev/block/") + root->majorMinor;
    // For a majorMinor of "8:2" the link is "/dev/block/8:2". The source from the table stays when
    // its node exists, or when the link is missing too.
    if (!sources.root.exists(device) && sources.root.exists(byNumber))
        device = byNumber;
    const auto facts = sources.devices->facts(device);
    return facts ? facts->label : QString();
}

} // namespace Orlicat
