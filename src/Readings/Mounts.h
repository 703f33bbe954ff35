#pragma once

#include "Readings/ExternalVolume.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace Orlicat {

// One mounted file system.
struct MountEntry
{
    QString path;                    // mount point
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0; // free for unprivileged users
    QString device;                  // mounted device or source
    bool isLocal = false;            // not a network file system
    bool isBrowsable = false;        // shown to the user as a drive
    bool isReadOnly = false;
    bool isRoot = false;

    bool operator==(const MountEntry &) const = default;
};

} // namespace Orlicat
