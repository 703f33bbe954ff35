#include "Platform/Storage/MountInfo.h"

#include <QFile>

#include <array>

namespace Orlicat {
namespace {

// mountinfo escapes space, tab, newline and backslash as \ooo.
QString unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QFile::decodeName(out);
}

QStringList options(const QByteArray &field)
{
    return QString::fromUtf8(field).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

bool MountInfoEntry::isReadOnly() const
{
    return mountOptions.contains(QLatin1String("ro")) || superOptions.contains(QLatin1String("ro"));
}

QList<MountInfoEntry> parseMountInfo(const QByteArray &text)
{
    QList<MountInfoEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id parent maj:min root mount-point options [optional…] - type source super-options
        const qsizetype separator = fields.indexOf("-", 6);
        if (fields.size() < 7 || separator < 0 || separator + 2 >= fields.size())
            continue;
        MountInfoEntry entry;
        entry.majorMinor = QString::fromLatin1(fields.at(2));
        entry.mountPoint = unescape(fields.at(4));
        entry.mountOptions = options(fields.at(5));
        entry.fileSystemType = unescape(fields.at(separator + 1));
        entry.source = unescape(fields.at(separator + 2));
        if (separator + 3 < fields.size())
            entry.superOptions = options(fields.at(separator + 3));
        entries.append(std::move(entry));
    }
    return entries;
}

bool isNetworkFileSystem(const QString &type)
{
    static constexpr std::array prefixes = {"nfs", "cifs", "smb", "ncp", "afs", "coda", "ceph", "9p",
                                            "glusterfs", "fuse.glusterfs", "lustre", "gfs", "ocfs",
                                            "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "davfs", "fuse.davfs",
                                            "fuse.curlftpfs", "afpfs", "fuse.afpfs", "beegfs", "gpfs"};
    for (const char *prefix : prefixes) {
        if (type.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool mayBlockOnStat(const QString &type)
{
    // A FUSE daemon answers statfs itself (gvfs, the document portal,
    // mergerfs, bindfs): one that hangs would hang the caller with no time-out.
    // "fuseblk" mounts are drives the user plugged in, served from their block
    // device, and stay.
    const bool fuse = type == QLatin1String("fuse") || type.startsWith(QLatin1String("fuse."));
    return fuse || isNetworkFileSystem(type) || type == QLatin1String("autofs");
}

} // namespace Orlicat
