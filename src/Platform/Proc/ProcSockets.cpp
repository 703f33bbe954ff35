/*
 * Finds the processes that hold given sockets, named by inode number. The search walks the
 * <pid>/fd folders of one user's processes, where a link such as socket:[n] names the inode.
 * Because that walk is costly, the cache first reuses answers whose process still runs and holds
 * back sockets recently not found. It passes on only the rest, with the likeliest processes in
 * front, and searches beyond those only when a whole scan is due. Its tables carry over from call
 * to call, and their times come from one monotonic clock.
 */
#include "Platform/Proc/ProcSockets.h"

#include "Platform/Proc/ProcReader.h"
#include "Core/UniqueFd.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orlicat::ProcSockets {

std::optional<std::uint64_t> socketInode(std::string_view link)
{
    constexpr std::string_view prefix = "socket:[";
    // The prefix has 8 characters, so at least 10 are needed for one digit and the bracket;
    // "socket:[]" with 9 is refused. "socket:[4711]" gives 4711, and anything but digits in
    // between gives none.
    if (link.size() <= prefix.size() + 1 || link.substr(0, prefix.size()) != prefix || link.back() != ']')
        return std::nullopt;
    std::uint64_t inode = 0;
    const char *begin = link.data() + prefix.size();
    const char *end = link.data() + link.size() - 1;
    const auto [last, ec] = std::from_chars(begin, end, inode);
    if (ec != std::errc() || last != end)
        return std::nullopt;
    return inode;
}

QHash<std::uint64_t, SocketOwner> owners(const QSet<std::uint64_t> &inodes, uid_t uid, const SysRoot &root,
                                         std::span<const qint32> first, bool onlyFirst)
{
    QHash<std::uint64_t, SocketOwner> result;
    if (inodes.isEmpty())
        return result;
    ProcReader reader(root);
    std::vector<qint32> listed;
    if (!reader.listPids(listed))
        return result;
    std::sort(listed.begin(), listed.end());
    // Those named first, in their order, where they are still there; then the others.
    std::vector<qint32> pids;
    pids.reserve(listed.size());
    QSet<qint32> named;
    for (const qint32 pid : first) {
        // Pids no longer listed and repeats are dropped. With 5, 9 and 12 listed and 12, 7, 12
        // named, the order is 12, 5, 9, or just 12 with onlyFirst.
        if (!named.contains(pid) && std::binary_search(listed.begin(), listed.end(), pid)) {
            named.insert(pid);
            pids.push_back(pid);
        }
    }
    if (!onlyFirst)
        std::copy_if(listed.begin(), listed.end(), std::back_inserter(pids),
                     [&named](qint32 pid) { return !named.contains(pid); });
    const UniqueFd proc(::open(QFile::encodeName(root.path(QStringLiteral("/proc"))).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc)
        return result;

    char name[32];
    char link[64];
    for (const qint32 pid : pids) {
        if (result.size() == inodes.size())
            break; // every socket found
        auto [end, ec] = std::to_chars(name, name + 16, pid);
        *end = '\0';
        struct stat info;
        // The owner of /proc/<pid> is the process's effective uid.
        if (::fstatat(proc.get(), name, &info, 0) != 0 || info.st_uid != uid)
            continue;
        std::memcpy(end, "/fd", 4);
        const UniqueFd fdDir(::openat(proc.get(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fdDir)
            continue;
        // closedir closes the descriptor behind the stream, so the stream gets a duplicate and
        // fdDir stays open for readlinkat.
        DIR *dir = ::fdopendir(::dup(fdDir.get()));
        if (!dir)
            continue;
        std::optional<SocketOwner> owner;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            const ssize_t n = ::readlinkat(fdDir.get(), entry->d_name, link, sizeof link);
            // A socket link is at most 29 characters long (8, up to 20 digits, the bracket), so a
            // link that fills the 64 bytes is something else.
            if (n <= 0 || size_t(n) >= sizeof link)
                continue;
            const auto inode = socketInode(std::string_view(link, size_t(n)));
            // A socket shared by several processes stays with the first one scanned.
            if (!inode || !inodes.contains(*inode) || result.contains(*inode))
                continue;
            // stat and comm are read at the first match and reused for the process's other
            // sockets, so a process without a wanted socket costs neither read.
            if (!owner) {
                const auto stat = reader.stat(pid);
                if (!stat)
                    break; // gone meanwhile
                owner = SocketOwner{pid, stat->startTime, reader.comm(pid)};
            }
            result.insert(*inode, *owner);
        }
        ::closedir(dir);
    }
    return result;
}

} // namespace Orlicat::ProcSockets

namespace Orlicat {

QHash<std::uint64_t, SocketOwner> SocketOwnerCache::owners(const QSet<std::uint64_t> &inodes, uid_t uid)
{
    QHash<std::uint64_t, SocketOwner> result;
    QSet<std::uint64_t> unknown;
    QHash<std::uint64_t, double> misses; // only sockets still asked for
    QHash<qint32, bool> stillRunning; // one check per owner, however many sockets it holds
    ProcReader reader(m_root);
    const double now = m_clock.monotonicSeconds();
    for (const std::uint64_t inode : inodes) {
        const auto known = m_known.constFind(inode);
        if (known != m_known.cend()) {
            auto running = stillRunning.constFind(known->pid);
            if (running == stillRunning.cend()) {
                const auto stat = reader.stat(known->pid);
                // The start time tells the owner from a later process under the same pid. When the
                // owner has gone, the inode goes on to the checks below.
                running = stillRunning.insert(known->pid, stat && stat->startTime == known->startTime);
            }
            if (*running) {
                result.insert(inode, *known);
                continue;
            }
        }
        if (const auto missed = m_misses.constFind(inode);
            missed != m_misses.cend() && now >= *missed && now - *missed < missRetrySeconds) {
            // Keeps the time of the original miss, so that repeated calls do not put off the next
            // search.
            misses.insert(inode, *missed);
            continue;
        }
        unknown.insert(inode);
    }
    if (!unknown.isEmpty()) {
        std::vector<qint32> pids;
        reader.listPids(pids);
        // The latest owners first, the one that held a socket last at the
        // head; then the new processes, the newest first: on a busy machine
        // a program just started must not wait behind every other new one.
        std::vector<std::pair<double, qint32>> recent;
        for (auto it = m_recentOwners.cbegin(); it != m_recentOwners.cend(); ++it) {
            if (now >= it.value() && now < it.value() + recentOwnerSeconds)
                recent.emplace_back(it.value(), it.key());
        }
        // A process stays new for a while, not just for the one scan that
        // first listed it: a busy machine may run it only later, and it opens
        // its first socket then.
        const bool firstListing = !m_lastWholeScan;
        QHash<qint32, double> listed;
        listed.reserve(qsizetype(pids.size()));
        std::vector<std::pair<double, qint32>> fresh;
        for (const qint32 pid : pids) {
            const auto seen = m_listed.constFind(pid);
            // The first listing cannot tell old from new, so each process is dated back just far
            // enough to count as old: with a span of, say, 30 and now at 100, since is 70, and 100
            // < 100 fails.
            const double since = seen != m_listed.cend() ? *seen : firstListing ? now - newProcessSeconds : now;
            listed.insert(pid, since);
            if (now >= since && now < since + newProcessSeconds)
                fresh.emplace_back(since, pid);
        }
        m_listed = std::move(listed);
        std::sort(recent.begin(), recent.end(), std::greater<>());
        std::sort(fresh.begin(), fresh.end(), std::greater<>());
        std::vector<qint32> first;
        first.reserve(recent.size() + fresh.size());
        // A pid may be in both lists; ProcSockets::owners takes it once, at its earlier place.
        for (const auto &[when, pid] : recent)
            first.push_back(pid);
        for (const auto &[since, pid] : fresh)
            first.push_back(pid);
        // Whole on the first scan, when the clock reads earlier than at the last one, or once the
        // interval is over. firstListing has to be worked out before m_lastWholeScan is set here.
        const bool whole = !m_lastWholeScan || now < *m_lastWholeScan || now >= *m_lastWholeScan + wholeScanSeconds;
        if (whole)
            m_lastWholeScan = now;
        const QHash<std::uint64_t, SocketOwner> found = ProcSockets::owners(unknown, uid, m_root, first, !whole);

        // A socket a partial scan missed is looked for again next time.
        for (const std::uint64_t inode : std::as_const(unknown)) {
            if (whole && !found.contains(inode))
                misses.insert(inode, now);
        }
        result.insert(found);
    }
    // Owners taken from the cache are renewed too, so a process stays recent as long as its
    // sockets are asked for.
    for (const SocketOwner &owner : std::as_const(result))
        m_recentOwners.insert(owner.pid, now);
    m_recentOwners.removeIf([now](const auto &entry) { return !(now >= entry.value() && now < entry.value() + recentOwnerSeconds); });
    // Both tables are replaced, not added to, so sockets no longer asked for are forgotten.
    m_known = result;
    m_misses = std::move(misses);
    return result;
}

} // namespace Orlicat
