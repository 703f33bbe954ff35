#pragma once

#include "Monitors/Processes/NetworkUsage.h"
#include "Platform/Proc/ProcSockets.h"
#include "Platform/Proc/SockDiag.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// Follows this user's TCP sockets from one look to the next, so that a
// connection that closes between two samples still counts what it moved: a
// socket that is gone keeps its last counters (its final ones where the
// kernel announces closes to us) until the next sample has taken them.
// Owners are looked up only for sockets not seen before. Used on one thread.
class TcpFlowTracker
{
public:
    using DumpFunction = std::function<std::optional<std::vector<TcpSocketInfo>>()>;
    using ClosedFunction = std::function<std::vector<TcpSocketInfo>()>;
    using OwnersFunction = std::function<QHash<std::uint64_t, SocketOwner>(const QSet<std::uint64_t> &inodes)>;
    // A count that stands still while no TCP socket opens, moves or closes.
    using SegmentsFunction = std::function<std::optional<std::uint64_t>()>;

    // The shortest time between two descriptor scans for new sockets: a burst
    // of new connections costs one scan, not one per look.
    static constexpr double scanInterval = 1.0;

    enum class Closes { heard, notHeard };

    // This machine's sockets, with the kernel's close announcements where they
    // may be heard (`Closes::heard` and CAP_NET_ADMIN).
    explicit TcpFlowTracker(Closes closes = Closes::heard);
    // Any source of dumps, closes, owners and segments (tests); without
    // `segments`, every look dumps.
    TcpFlowTracker(DumpFunction dump, ClosedFunction closed, OwnersFunction owners, uid_t uid,
                   const Clock &clock = Clock::system(), SegmentsFunction segments = {});

    TcpFlowTracker(const TcpFlowTracker &) = delete;
    TcpFlowTracker &operator=(const TcpFlowTracker &) = delete;

    // Whether the kernel's close announcements reach this tracker.
    bool hearsCloses() const { return m_hearsCloses; }

    // One look: known sockets' counters refreshed, new ones taken on, gone ones
    // set aside; no dump at all while TCP's segment count stands still. Whether a socket of this user appeared or moved bytes since
    // the last look; none when the diagnostics cannot be read.
    std::optional<bool> poll();

    // A look, then the sample: every socket still open and every one closed
    // since the last sample, by owner. None when the diagnostics cannot be read.
    std::optional<NetworkUsage::Sample> take();

private:
    struct Tracked
    {
        std::uint64_t inode = 0;
        std::optional<SocketOwner> owner;
        QString key;
        NetworkUsage::Flow bytes;
    };
    struct Closed
    {
        SocketOwner owner;
        QString key;
        NetworkUsage::Flow bytes;
    };

    QHash<std::uint64_t, Tracked>::iterator close(QHash<std::uint64_t, Tracked>::iterator it);
    void lookUpOwners(bool evenIfScannedLately);

    DumpFunction m_dump;
    ClosedFunction m_closed;
    OwnersFunction m_owners;
    SegmentsFunction m_segments;
    std::optional<std::uint64_t> m_segmentsAtLastDump;
    uid_t m_uid;
    const Clock &m_clock;
    bool m_hearsCloses = false;
    QHash<std::uint64_t, Tracked> m_live; // by cookie
    std::vector<Closed> m_closedSinceTake;
    QHash<std::uint64_t, size_t> m_closedByCookie; // into m_closedSinceTake
    std::optional<double> m_lastScan;
};

} // namespace Orlicat
