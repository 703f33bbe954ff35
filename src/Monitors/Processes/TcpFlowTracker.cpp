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

TcpFlowTracker::Sources thisMachine(TcpFlowTracker::Closes closes)
{
    auto table = std::make_shared<SockDiag::TcpTable>();
    auto counters = std::make_shared<const SockDiag::TcpCountersFile>();
    return TcpFlowTracker::Sources{
        [table] { return table->dump(); },
        [table](std::span<const TcpSocketInfo> known) { return table->lookUp(known); },
        closesOf(closes),
        ownersOnThisMachine(::geteuid()),
        [counters] { return counters->read(); },
    };
}

// Segments alone: any movement might be a new socket.
TcpFlowTracker::CountersFunction segmentsAsOpens(TcpFlowTracker::SegmentsFunction segments)
{
    if (!segments)
        return {};
    return [segments = std::move(segments)]() -> std::optional<TcpCounters> {
        const auto count = segments();
        return count ? std::optional<TcpCounters>(TcpCounters{*count, *count}) : std::nullopt;
    };
}

} // namespace

TcpFlowTracker::TcpFlowTracker(Closes closes)
    : TcpFlowTracker(thisMachine(closes), ::geteuid())
{
}

TcpFlowTracker::TcpFlowTracker(Sources sources, uid_t uid, const Clock &clock)
    : m_dump(std::move(sources.dump))
    , m_lookUp(std::move(sources.lookUp))
    , m_closed(std::move(sources.closed))
    , m_owners(std::move(sources.owners))
    , m_counters(std::move(sources.counters))
    , m_uid(uid)
    , m_clock(clock)
    , m_hearsCloses(bool(m_closed))
{
}

TcpFlowTracker::TcpFlowTracker(DumpFunction dump, ClosedFunction closed, OwnersFunction owners, uid_t uid,
                               const Clock &clock, SegmentsFunction segments)
    : TcpFlowTracker(Sources{std::move(dump), {}, std::move(closed), std::move(owners),
                             segmentsAsOpens(std::move(segments))},
                     uid, clock)
{
}

std::optional<TcpFlowTracker::Look> TcpFlowTracker::look(double nextWithin)
{
    return lookAt(false, nextWithin);
}

std::optional<bool> TcpFlowTracker::poll()
{
    const auto look = lookAt(false);
    return look ? std::optional<bool>(look->moved) : std::nullopt;
}

std::optional<TcpFlowTracker::Look> TcpFlowTracker::lookAt(bool everySocket, double nextWithin)
{
    const double now = m_clock.monotonicSeconds();
    // Read before the sockets: a connection that opens meanwhile shows at the next look.
    const std::optional<TcpCounters> counters = m_counters ? m_counters() : std::nullopt;
    // Connections open in bursts: while they open, and for a while after one
    // whose bytes count opened or closed, the next one is looked for soon.
    // Known sockets that merely move are followed at their own pace.
    const bool opening = !counters || !m_lastRead || counters->opens != m_lastRead->opens || isTurningOver(now);
    m_lastRead = counters;
    // While not one segment has gone by, no socket has moved, opened or closed.
    const bool moved = !counters || !m_atSockets || counters->segments != m_atSockets->segments;
    const bool opened = !counters || !m_atDump || counters->opens != m_atDump->opens || !m_lookUp;
    Look result;
    double next = slowestLook;
    double pace = next; // the quickest pace asked for, whatever the phase
    // While connections open, looks come at a steady pace: known sockets due
    // before the next look are followed at this one, so that the pace holds.
    const double early = std::max(opening ? openingLook : 0, nextWithin);
    bool read = false;
    if (moved && opened) {
        // The walk costs the same however few sockets there are (the kernel
        // goes through every bucket of its table): a burst of opens is walked
        // a few times, not once per look.
        if (m_lookUp && !everySocket && m_lastDump && now >= *m_lastDump && now < *m_lastDump + dumpInterval) {
            next = std::min(next, *m_lastDump + dumpInterval - now);
            pace = std::min(pace, dumpInterval);
        } else {
            const auto sockets = m_dump();
            if (!sockets)
                return std::nullopt;
            // Connections come in bursts: the next one may be opening now.
            if (m_atDump) {
                next = std::min(next, dumpInterval);
                pace = std::min(pace, dumpInterval);
            }
            // Connections opened since the last walk and none is there now:
            // they came and went unseen, and their program may make more.
            const bool opensSinceWalk = counters && m_atDump && counters->opens != m_atDump->opens;
            m_lastDump = now;
            m_atDump = m_atSockets = counters;
            const Applied applied = apply(*sockets, true, now);
            result.moved = applied.moved;
            if (opensSinceWalk && applied.added == 0)
                m_lastTurnover = now;
            read = true;
        }
    } else if (moved && (everySocket || now + early >= m_nextFollow - m_followSlack)) {
        // Between samples only the sockets whose bytes count are followed:
        // a loopback connection that closes unseen loses nothing.
        std::vector<TcpSocketInfo> known;
        known.reserve(size_t(m_live.size()));
        for (const Tracked &tracked : std::as_const(m_live))
            if (everySocket || tracked.counted)
                known.push_back(tracked.socket);
        auto sockets = known.empty() ? std::optional(std::vector<TcpSocketInfo>{}) : m_lookUp(known);
        if (!sockets)
            return std::nullopt;
        const bool everyOne = known.size() == size_t(m_live.size());
        // Those not asked for are as they were: the next sample asks for them.
        if (everyOne)
            m_atSockets = counters;
        result.moved = apply(*sockets, false, now, !everyOne).moved;
        read = true;
    }
    // Also after a close this look found: the next program may be starting now.
    if (opening || isTurningOver(now)) {
        next = std::min(next, openingLook);
        pace = std::min(pace, openingLook);
    }
    double follow = slowestLook;
    for (const Tracked &tracked : std::as_const(m_live))
        if (tracked.counted)
            follow = std::min(follow, followInterval(tracked, now));
    if (read) {
        m_nextFollow = now + follow;
        // Sooner is never less exact: a look that the coarse timers wake a
        // little early follows then, rather than a wake-up of its own after it.
        m_followSlack = follow / 20;
    }
    // Young sockets are looked at soon even while nothing moves: the answer
    // they wait for may be a short transfer.
    next = std::min(next, m_nextFollow > now ? m_nextFollow - now : follow);
    result.nextLookSeconds = std::clamp(next, quickestLook, slowestLook);
    result.atRest = std::min(pace, follow) >= slowestLook;
    return result;
}

bool TcpFlowTracker::isTurningOver(double now) const
{
    return m_lastTurnover && now >= *m_lastTurnover && now < *m_lastTurnover + turnoverLinger;
}

double TcpFlowTracker::followInterval(const Tracked &tracked, double now) const
{
    if (!tracked.firstSeen)
        return slowestLook;
    return std::clamp(followShare * (now - *tracked.firstSeen), quickestLook, slowestLook);
}

TcpFlowTracker::Applied TcpFlowTracker::apply(const std::vector<TcpSocketInfo> &sockets, bool whole, double now,
                                              bool countedOnly)
{
    // Sockets of the first walk were there before: how old, nobody knows.
    const std::optional<double> firstSeen = m_walked ? std::optional(now) : std::nullopt;
    Applied applied;
    bool &moved = applied.moved;
    QSet<std::uint64_t> present;
    for (const TcpSocketInfo &socket : sockets) {
        if (socket.uid != m_uid)
            continue;
        auto it = m_live.find(socket.cookie);
        if (it == m_live.end()) {
            // Closed before it was ever seen: nobody is left to count it for.
            if (!whole || socket.inode == 0)
                continue;
            const QString key = NetworkUsage::fourTupleKey(socket);
            it = m_live.insert(socket.cookie,
                               Tracked{socket, std::nullopt, key, {}, firstSeen, !NetworkUsage::isLoopback(key)});
            moved = true;
            ++applied.added;
            // A loopback connection counts nothing: it does not quicken the looks.
            if (m_walked && it->counted)
                m_lastTurnover = now;
        }
        // Its process may have let go of it (inode 0): no descriptor to find it by.
        it->socket = socket;
        const NetworkUsage::Flow bytes{socket.bytesReceived, socket.bytesAcked};
        if (bytes != it->bytes) {
            it->bytes = bytes;
            moved = true;
        }
        present.insert(socket.cookie);
    }
    if (whole)
        m_walked = true;
    // Owners first: a socket the walk has just found may be among the closes
    // heard below, and once gone from here its owner is no longer asked for.
    lookUpOwners(false);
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
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (present.contains(it.key()) || (countedOnly && !it->counted)) {
            ++it;
            continue;
        }
        if (it->counted)
            m_lastTurnover = now;
        it = close(it);
    }
    return applied;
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
                                     [](const Tracked &tracked) { return !tracked.owner && tracked.socket.inode != 0; });
    if (!unowned && !evenIfScannedLately)
        return;
    const double now = m_clock.monotonicSeconds();
    if (!evenIfScannedLately && m_lastScan && now >= *m_lastScan && now < *m_lastScan + scanInterval)
        return;
    m_lastScan = now;
    QSet<std::uint64_t> inodes;
    for (const Tracked &tracked : std::as_const(m_live))
        if (tracked.socket.inode != 0)
            inodes.insert(tracked.socket.inode);
    if (inodes.isEmpty())
        return;
    const QHash<std::uint64_t, SocketOwner> found = m_owners(inodes);
    // A socket that nobody holds any more keeps the owner it had.
    for (Tracked &tracked : m_live) {
        if (const auto owner = found.constFind(tracked.socket.inode);
            tracked.socket.inode != 0 && owner != found.cend())
            tracked.owner = *owner;
    }
}

std::optional<NetworkUsage::Sample> TcpFlowTracker::take()
{
    if (!lookAt(true))
        return std::nullopt;
    lookUpOwners(true);
    NetworkUsage::Sample sample;
    const auto add = [&sample](const SocketOwner &owner, const QString &key, const NetworkUsage::Flow &bytes) {
        NetworkUsage::Counters &counters = sample[owner.pid];
        counters.name = owner.name;
        counters.startTime = owner.startTime;
        if (NetworkUsage::isLoopback(key))
            return;
        NetworkUsage::Flow &flow = counters.byFourTuple[key];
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
