#include "Monitors/Processes/TcpFlowTracker.h"

#include <QSet>

#include <algorithm>

#include <unistd.h>

namespace Orlicat {

namespace {

TcpFlowTracker::ClosedFunction closesOf(TcpFlowTracker::Closes closes)
{
    if (closes != TcpFlowTracker::Closes::heard)
        return {};
    auto listener = std::make_shared<SockDiag::TcpCloseListener>();
    if (!listener->isListening())
        return {};
    return [listener] { return listener->takeClosed(); };
}

TcpFlowTracker::OwnersFunction ownersOnThisMachine(uid_t uid)
{
    return [cache = std::make_shared<SocketOwnerCache>(), uid](const QSet<std::uint64_t> &inodes) {
        return cache->owners(inodes, uid);
    };
}

} // namespace

TcpFlowTracker::TcpFlowTracker(Closes closes)
    : TcpFlowTracker(&SockDiag::dumpTcp, closesOf(closes), ownersOnThisMachine(::geteuid()), ::geteuid(),
                     Clock::system(), &SockDiag::tcpSegments)
{
}

TcpFlowTracker::TcpFlowTracker(DumpFunction dump, ClosedFunction closed, OwnersFunction owners, uid_t uid,
                               const Clock &clock, SegmentsFunction segments)
    : m_dump(std::move(dump))
    , m_closed(std::move(closed))
    , m_owners(std::move(owners))
    , m_segments(std::move(segments))
    , m_uid(uid)
    , m_clock(clock)
    , m_hearsCloses(bool(m_closed))
{
}

std::optional<bool> TcpFlowTracker::poll()
{
    // The dump walks the kernel's whole connection table, however few sockets
    // there are: while not one segment has gone by, it would find nothing new.
    const std::optional<std::uint64_t> segments = m_segments ? m_segments() : std::nullopt;
    if (segments && segments == m_segmentsAtLastDump)
        return false;
    const auto sockets = m_dump();
    if (!sockets)
        return std::nullopt;
    m_segmentsAtLastDump = segments;
    bool moved = false;
    QSet<std::uint64_t> present;
    for (const TcpSocketInfo &socket : *sockets) {
        if (socket.uid != m_uid)
            continue;
        auto it = m_live.find(socket.cookie);
        if (it == m_live.end()) {
            // Closed before it was ever seen: nobody is left to count it for.
            if (socket.inode == 0)
                continue;
            it = m_live.insert(socket.cookie, Tracked{socket.inode, std::nullopt, NetworkUsage::flowKey(socket), {}});
            moved = true;
        }
        if (socket.inode == 0)
            it->inode = 0; // its process let go of it: no descriptor to find it by
        const NetworkUsage::Flow bytes{socket.bytesReceived, socket.bytesAcked};
        if (bytes != it->bytes) {
            it->bytes = bytes;
            moved = true;
        }
        present.insert(socket.cookie);
    }
    if (m_closed) {
        const auto raise = [](NetworkUsage::Flow &bytes, const TcpSocketInfo &final) {
            bytes.bytesIn = std::max(bytes.bytesIn, final.bytesReceived);
            bytes.bytesOut = std::max(bytes.bytesOut, final.bytesAcked);
        };
        for (const TcpSocketInfo &socket : m_closed()) {
            if (const auto it = m_live.find(socket.cookie); it != m_live.end()) {
                raise(it->bytes, socket);
                present.remove(socket.cookie);
            } else if (const auto closed = m_closedByCookie.constFind(socket.cookie);
                       closed != m_closedByCookie.cend()) {
                // The kernel announces a close a moment after the socket has left the table.
                raise(m_closedSinceTake[*closed].bytes, socket);
            }
        }
    }
    for (auto it = m_live.begin(); it != m_live.end();)
        it = present.contains(it.key()) ? std::next(it) : close(it);
    lookUpOwners(false);
    return moved;
}

QHash<std::uint64_t, TcpFlowTracker::Tracked>::iterator TcpFlowTracker::close(QHash<std::uint64_t, Tracked>::iterator it)
{
    if (it->owner) {
        m_closedByCookie.insert(it.key(), m_closedSinceTake.size());
        m_closedSinceTake.push_back(Closed{*it->owner, it->key, it->bytes});
    }
    return m_live.erase(it);
}

void TcpFlowTracker::lookUpOwners(bool evenIfScannedLately)
{
    const bool unowned = std::any_of(m_live.cbegin(), m_live.cend(),
                                     [](const Tracked &tracked) { return !tracked.owner && tracked.inode != 0; });
    if (!unowned && !evenIfScannedLately)
        return;
    const double now = m_clock.monotonicSeconds();
    if (!evenIfScannedLately && m_lastScan && now >= *m_lastScan && now - *m_lastScan < scanInterval)
        return;
    m_lastScan = now;
    QSet<std::uint64_t> inodes;
    for (const Tracked &tracked : std::as_const(m_live))
        if (tracked.inode != 0)
            inodes.insert(tracked.inode);
    if (inodes.isEmpty())
        return;
    const QHash<std::uint64_t, SocketOwner> found = m_owners(inodes);
    // A socket that nobody holds any more keeps the owner it had.
    for (Tracked &tracked : m_live) {
        if (const auto owner = found.constFind(tracked.inode); tracked.inode != 0 && owner != found.cend())
            tracked.owner = *owner;
    }
}

std::optional<NetworkUsage::Sample> TcpFlowTracker::take()
{
    if (!poll())
        return std::nullopt;
    lookUpOwners(true);
    NetworkUsage::Sample sample;
    const auto add = [&sample](const SocketOwner &owner, const QString &key, const NetworkUsage::Flow &bytes) {
        NetworkUsage::Counters &counters = sample[owner.pid];
        counters.name = owner.name;
        counters.startTime = owner.startTime;
        if (NetworkUsage::isLoopback(key))
            return;
        NetworkUsage::Flow &flow = counters.flows[key];
        flow.bytesIn += bytes.bytesIn;
        flow.bytesOut += bytes.bytesOut;
    };
    // Closed first: where a pid was reused meanwhile, the process that holds it now names the entry.
    for (const Closed &closed : m_closedSinceTake)
        add(closed.owner, closed.key, closed.bytes);
    m_closedSinceTake.clear();
    m_closedByCookie.clear();
    for (const Tracked &tracked : std::as_const(m_live))
        if (tracked.owner)
            add(*tracked.owner, tracked.key, tracked.bytes);
    return sample;
}

} // namespace Orlicat
