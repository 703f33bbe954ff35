#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Orlicat {

// One line of /proc/self/mountinfo.
struct MountInfoEntry
{
    QString majorMinor;     // "8:17"
    QString mountPoint;     // unescaped
    QStringList mountOptions;
    QString fileSystemType; // "ext4", "fuse.sshfs"
    QString source;         // "/dev/sdb1", "server:/export", "tmpfs"
    QStringList superOptions;

    bool isReadOnly() const;

    bool operator==(const MountInfoEntry &) const = default;
};

// The lines of a mountinfo file, in file order; malformed lines are skipped.
QList<MountInfoEntry> parseMountInfo(const QByteArray &text);

// Whether a file system type reaches its data over the network.
bool isNetworkFileSystem(const QString &type);

// Whether statvfs on a mount of this type may block or cause side effects
// (network servers or FUSE daemons that do not answer, automounts being
// triggered).
bool mayBlockOnStat(const QString &type);

} // namespace Orlicat
