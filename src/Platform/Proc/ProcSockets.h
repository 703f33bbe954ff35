#pragma once

#include "Core/Clock.h"
#include "Platform/SysRoot.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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
// shared by several processes (inherited over fork) goes to the first
// holder looked at: of those named first, in their order, else the lowest pid.
namespace ProcSockets {

// `first` names processes looked at before the others, in that order (those
// that opened sockets lately, and the newest, are likely to hold the next
// ones): the scan stops once every socket is found; with `onlyFirst`, it
// looks at no others.
QHash<std::uint64_t, SocketOwner> owners(const QSet<std::uint64_t> &inodes, uid_t uid, const SysRoot &root = {},
                                         std::span<const qint32> first = {}, bool onlyFirst = false);

// The inode of a descriptor link's target "socket:[<inode>]"; none for anything else.
std::optional<std::uint64_t> socketInode(std::string_view link);

} // namespace ProcSockets

// Remembers the owners found by the last look-up: a socket that still exists
// keeps its owner while that process lives, so only new sockets need the
// descriptor scan. A socket no readable process holds (one of a process that
// is not dumpable) is looked for again only after `missRetrySeconds`, not at
// every look-up. One cache per thread that reads.
class SocketOwnerCache
{
public:
    static constexpr double missRetrySeconds = 30;
    // Between two scans of every process, only those new since the last
    // scan and the latest owners are looked at: a burst of short connections
    // whose sockets are gone before they are looked up does not walk every
    // process's descriptors each time.
    static constexpr double wholeScanSeconds = 1;
    // How long a process that held a socket is looked at first.
    static constexpr double recentOwnerSeconds = 60;
    // How long a process that has appeared is looked at first.
    static constexpr double newProcessSeconds = 10;

    explicit SocketOwnerCache(SysRoot root = {}, const Clock &clock = Clock::system())
        : m_root(std::move(root))
        , m_clock(clock)
    {
    }

    QHash<std::uint64_t, SocketOwner> owners(const QSet<std::uint64_t> &inodes, uid_t uid);

private:
    SysRoot m_root;
    const Clock &m_clock;
    QHash<std::uint64_t, SocketOwner> m_known;
    QHash<std::uint64_t, double> m_misses; // socket → monotonic seconds of the scan that missed it
    QHash<qint32, double> m_recentOwners;  // owner → monotonic seconds when it last held an asked-for socket
    QHash<qint32, double> m_listed;        // the processes there at the last scan → when first listed
    std::optional<double> m_lastWholeScan;
};

} // namespace Orlicat
