#pragma once

#include "Platform/Storage/MountInfo.h"
#include "Platform/Storage/StorageSources.h"

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace Orlicat {

// Where a volume's data lives.
enum class VolumeLocation { internal, external, network };

// One mounted volume the user can see.
struct VolumeInfo
{
    QString id;                   // the mount point
    QString name;                 // the label, else the mount point's last component
    std::optional<QString> format; // "ext4", "exFAT", "NFS"
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;  // available to ordinary users
    VolumeLocation location = VolumeLocation::external;

    bool operator==(const VolumeInfo &) const = default;
};

// Whether a mount is kept from the user: kernel and pseudo file systems,
// automount triggers, snaps and disk images of packages, the EFI system
// partition, and the system's own folders.
bool isHiddenVolume(const MountInfoEntry &mount);

// How the file system type is shown; none for an unnamed FUSE mount.
std::optional<QString> volumeFormat(const QString &fileSystemType);

// The visible volumes of `sources.root`'s mountinfo, in mount order. A file
// system mounted at several places is listed once, at the first. Network and
// FUSE file systems get `networkWait` to tell their size.
QList<VolumeInfo> readVolumes(const StorageSources &sources,
                              std::chrono::milliseconds networkWait = std::chrono::milliseconds(1500));

} // namespace Orlicat
