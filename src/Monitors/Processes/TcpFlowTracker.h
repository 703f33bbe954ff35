#pragma once

#include "Monitors/Processes/NetworkUsage.h"
#include "Platform/Proc/ProcSockets.h"
#include "Platform/Proc/SockDiag.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// Follows this user's TCP sockets from one look to the next, so that a
// connection that closes between two samples still counts what it moved: a
// socket that is gone keeps its last counters (its final ones where the
// kernel announces closes to us) until the next sample has taken them.
// Sockets it knows are followed by exact requests for them; the kernel's
// whole table is walked only when TCP's opens counter says a connection has
// opened since the last walk. Looks come quickly only while connections open
// or close (and a little after) or young sockets are followed: long-lived
// ones that trickle cost a look a second. Owners are looked up only for
// sockets not seen before. Used on one thread at a time.
class TcpFlowTracker
{
public:
    using DumpFunction = std::function<std::optional<std::vector<TcpSocketInfo>>()>;
    // The known sockets that are still open, with their counters now.
    using LookUpFunction = std::function<std::optional<std::vector<TcpSocketInfo>>(std::span<const TcpSocketInfo>)>;
    using ClosedFunction = std::function<std::vector<TcpSocketInfo>()>;
    using OwnersFunction = std::function<QHash<std::uint64_t, SocketOwner>(const QSet<std::uint64_t> &inodes)>;
    // A count that stands still while no TCP socket opens, moves or closes.
    using SegmentsFunction = std::function<std::optional<std::uint64_t>()>;
    using CountersFunction = std::function<std::optional<TcpCounters>()>;

    // The shortest times between two descriptor scans for new sockets and
    // between two walks of the table: a burst of new connections costs a few,
    // not one per look.
    static constexpr double scanInterval = 0.02;
    static constexpr double dumpInterval = 0.05;
    // What a socket moves after the last look before it closes is lost: it
    // is looked at again within a fiftieth of its age (≥ 98 % of its bytes
    // counted), but not sooner than `quickestLook` nor later than `slowestLook`.
    static constexpr double followShare = 0.02;
    static constexpr double quickestLook = 0.01;
    static constexpr double slowestLook = 1.0;
    // While connections open: how soon the next new one is noticed. Otherwise
    // a new one is noticed within `slowestLook`, or sooner while young
    // sockets are being followed.
    static constexpr double openingLook = 0.1;
    // After a connection whose bytes count opens or closes, or one opened and
    // ended unseen between two looks, the next one is looked for at the
    // opening pace for this long: programs run one after another (a script's
    // downloads) open theirs a moment apart, and a short one would otherwise
    // fit between two looks a second apart. Quiet, the looks keep their second.
    static constexpr double turnoverLinger = 2.0;

    enum class Closes { heard, notHeard };

    struct Sources
    {
        DumpFunction dump;
        LookUpFunction lookUp; // none: every look that finds movement walks the table
        ClosedFunction closed;
        OwnersFunction owners;
        CountersFunction counters; // none: every look walks the table
    };

    // What one look found, and when the next one is due.
    struct Look
    {
        bool moved = false; // a socket of this user appeared or moved bytes
        double nextLookSeconds = slowestLook;
        // Nothing opened or closed lately and no socket is young: looks once a
        // second, on any phase, miss nothing of the sockets known.
        bool atRest = true;
    };

    // This machine's sockets, with the kernel's close announcements where they
    // may be heard (`Closes::heard` and CAP_NET_ADMIN).
    explicit TcpFlowTracker(Closes closes = Closes::heard);
    TcpFlowTracker(Sources sources, uid_t uid, const Clock &clock = Clock::system());
    // Any source of dumps, closes, owners and segments (tests); every look
    // that finds segments moved walks the table; without `segments`, every look does.
    TcpFlowTracker(DumpFunction dump, ClosedFunction closed, OwnersFunction owners, uid_t uid,
                   const Clock &clock = Clock::system(), SegmentsFunction segments = {});

    TcpFlowTracker(const TcpFlowTracker &) = delete;
    TcpFlowTracker &operator=(const TcpFlowTracker &) = delete;

    // Whether the kernel's close announcements reach this tracker.
    bool hearsCloses() const { return m_hearsCloses; }

    // One look: known sockets' counters refreshed when they are due, new ones
    // taken on, gone ones set aside; nothing but the counters read while TCP's
    // segment count stands still. A caller that looks again only after
    // `nextWithin` seconds has the sockets due before then followed now.
    // None when the diagnostics cannot be read.
    std::optional<Look> look(double nextWithin = 0);
    // The same look; whether a socket appeared or moved bytes.
    std::optional<bool> poll();

    // A look at every known socket, then the sample: every socket still open
    // and every one closed since the last sample, by owner. None when the
    // diagnostics cannot be read.
    std::optional<NetworkUsage::Sample> take();

private:
    struct Tracked
    {
        TcpSocketInfo socket; // as last seen: what an exact request names
        std::optional<SocketOwner> owner;
        QString key;
        NetworkUsage::Flow bytes;
        std::optional<double> firstSeen; // none: there before the first look, of unknown age
        bool counted = true;             // its bytes count: not a loopback connection
    };
    struct Closed
    {
        SocketOwner owner;
        QString key;
        NetworkUsage::Flow bytes;
    };

    std::optional<Look> lookAt(bool everySocket, double nextWithin = 0);
    // What a walk or the exact requests changed.
    struct Applied
    {
        bool moved = false; // a socket appeared or moved bytes
        int added = 0;      // sockets not seen before
    };
    // `countedOnly`: `sockets` answers requests for the counted ones alone.
    Applied apply(const std::vector<TcpSocketInfo> &sockets, bool whole, double now, bool countedOnly = false);
    double followInterval(const Tracked &tracked, double now) const;
    // Whether a connection opened or closed within `turnoverLinger`.
    bool isTurningOver(double now) const;
    QHash<std::uint64_t, Tracked>::iterator close(QHash<std::uint64_t, Tracked>::iterator it);
    void lookUpOwners(bool evenIfScannedLately);

    DumpFunction m_dump;
    LookUpFunction m_lookUp;
    ClosedFunction m_closed;
    OwnersFunction m_owners;
    CountersFunction m_counters;
    uid_t m_uid;
    const Clock &m_clock;
    bool m_hearsCloses = false;
    std::optional<TcpCounters> m_lastRead;   // at the last look
    std::optional<TcpCounters> m_atDump;     // at the last walk of the table
    std::optional<TcpCounters> m_atSockets;  // at the last walk or exact requests
    std::optional<double> m_lastDump;
    std::optional<double> m_lastTurnover; // when a look last saw a connection open or close
    double m_nextFollow = 0; // when the known sockets are due for exact requests
    double m_followSlack = 0; // how much sooner they may be asked for
    bool m_walked = false;
    QHash<std::uint64_t, Tracked> m_live; // by cookie
    std::vector<Closed> m_closedSinceTake;
    QHash<std::uint64_t, size_t> m_closedByCookie; // into m_closedSinceTake
    std::optional<double> m_lastScan;
};

} // namespace Orlicat
