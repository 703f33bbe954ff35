#pragma once

#include "Platform/SysRoot.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

#include <sys/types.h>

namespace Orlicat {

// The process that holds a socket.
struct SocketOwner
{
    qint32 pid = 0;
    quint64 startTime = 0;
    QString name; // the kernel's short name of the process

    bool operator==(const SocketOwner &) const = default;
};

// Finds which processes hold given sockets by their inodes, through the
// "socket:[inode]" links in /proc/<pid>/fd. Only processes of `uid` are
// looked at (another user's descriptors are not readable anyway). A socket
// shared by several processes (inherited over fork) goes to the lowest pid.
namespace ProcSockets {

QHash<std::uint64_t, SocketOwner> owners(const QSet<std::uint64_t> &inodes, uid_t uid, const SysRoot &root = {});

} // namespace ProcSockets

} // namespace Orlicat
