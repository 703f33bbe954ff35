#include "Monitors/Processes/TcpFlowTracker.h"

#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <deque>
#include <set>
#include <span>

using namespace Orlicat;

// Named: the suite's files are compiled in batches, where unnamed namespaces meet.
namespace TcpFlowTrackerTest {

constexpr uid_t me = 1000;

// A socket of 10.0.0.2:<cookie> to 203.0.113.5:443.
TcpSocketInfo socket(std::uint64_t cookie, std::uint64_t inode, std::uint64_t in, std::uint64_t out, uid_t uid = me)
{
    TcpSocketInfo info;
    info.cookie = cookie;
    info.inode = inode;
    info.uid = uid;
    info.family = AF_INET;
    ::inet_pton(AF_INET, "10.0.0.2", info.localAddress.data());
    ::inet_pton(AF_INET, "203.0.113.5", info.remoteAddress.data());
    info.localPort = std::uint16_t(cookie);
    info.remotePort = 443;
    info.bytesReceived = in;
    info.bytesAcked = out;
    return info;
}

QString key(std::uint64_t cookie)
{
    return QStringLiteral("tcp4 10.0.0.2:%1<->203.0.113.5:443").arg(cookie);
}

// Dumps, close announcements and descriptor owners handed out as a test scripts them.
struct Machine
{
    std::deque<std::vector<TcpSocketInfo>> dumps;
    std::deque<std::vector<TcpSocketInfo>> closes;
    std::deque<std::optional<std::uint64_t>> segments; // none scripted: every look dumps
    QHash<std::uint64_t, SocketOwner> holders; // inode → the process whose descriptors show it
    int scans = 0;
    FakeClock clock;

    TcpFlowTracker tracker(bool hearCloses)
    {
        TcpFlowTracker::ClosedFunction closed;
        if (hearCloses) {
            closed = [this] {
                std::vector<TcpSocketInfo> next;
                if (!closes.empty()) {
                    next = closes.front();
                    closes.pop_front();
                }
                return next;
            };
        }
        return TcpFlowTracker(
            [this]() -> std::optional<std::vector<TcpSocketInfo>> {
                if (dumps.empty())
                    return std::nullopt;
                auto next = dumps.front();
                dumps.pop_front();
                return next;
            },
            std::move(closed),
            [this](const QSet<std::uint64_t> &inodes) {
                ++scans;
                QHash<std::uint64_t, SocketOwner> found;
                for (const std::uint64_t inode : inodes)
                    if (holders.contains(inode))
                        found.insert(inode, holders.value(inode));
                return found;
            },
            me, clock, [this]() -> std::optional<std::uint64_t> {
                if (segments.empty())
                    return std::nullopt;
                const auto next = segments.front();
                segments.pop_front();
                return next;
            });
    }
};

const SocketOwner curl{70, 7000, QStringLiteral("curl")};

NetworkUsage::Counters counters(const SocketOwner &owner, std::map<QString, NetworkUsage::Flow> flows)
{
    return NetworkUsage::Counters{owner.name, std::move(flows), owner.startTime};
}

} // namespace TcpFlowTrackerTest

// A connection that closes between two samples: the next sample holds it with
// the counters of the last look (or the kernel's final ones where its closes
// are heard), so the deltas count what it moved after the previous sample; the
// sample after that has forgotten it.
TEST(TcpFlowTracker, ASocketClosedBetweenSamplesCountsUpToItsLastCounters)
{
    using namespace TcpFlowTrackerTest;
    const struct
    {
        const char *what;
        bool hearCloses;
        std::deque<std::vector<TcpSocketInfo>> closes; // heard at each look
        std::uint64_t expectedIn;
    } cases[] = {
        {"looked at between samples", false, {}, 5000},
        {"its close heard as it leaves the table", true, {{}, {}, {socket(1, 0, 9000, 30, 0)}, {}}, 9000},
        {"its close heard a look later", true, {{}, {}, {}, {socket(1, 0, 9000, 30, 0)}}, 9000},
        {"a close heard of a socket never seen", true, {{}, {}, {socket(2, 0, 777, 7, 0)}, {}}, 5000},
    };
    for (const auto &c : cases) {
        Machine machine;
        machine.holders.insert(11, curl);
        TcpFlowTracker tracker = machine.tracker(c.hearCloses);
        machine.dumps = {{socket(1, 11, 100, 10)}, {socket(1, 11, 5000, 20)}, {}, {}, {}};
        machine.closes = c.closes;
        machine.closes.resize(5);

        const auto first = tracker.take();
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->value(70), counters(curl, {{key(1), {100, 10}}})) << c.what;
        EXPECT_EQ(tracker.poll(), std::optional<bool>(true)) << c.what;
        EXPECT_TRUE(tracker.poll()) << c.what; // gone from the table
        const auto second = tracker.take();
        ASSERT_TRUE(second) << c.what;
        const NetworkUsage::Flow last{c.expectedIn, c.expectedIn == 5000 ? 20u : 30u};
        EXPECT_EQ(second->value(70), counters(curl, {{key(1), last}})) << c.what;
        EXPECT_EQ(NetworkUsage::deltas(*first, *second).value(70),
                  (NetworkUsage::Delta{last.bytesIn - 100, last.bytesOut - 10}))
            << c.what;
        const auto third = tracker.take();
        ASSERT_TRUE(third) << c.what;
        EXPECT_FALSE(third->contains(70)) << c.what;
    }
}

// A busy machine delays the looks: a socket the walk finds may be heard
// closing in the same look. Its owner is looked up before the close takes it
// out of the table, so that its bytes still count for its process.
TEST(TcpFlowTracker, ASocketFoundAndHeardClosingInOneLookCountsForItsOwner)
{
    using namespace TcpFlowTrackerTest;
    Machine machine;
    machine.holders.insert(11, curl);
    TcpFlowTracker tracker = machine.tracker(true);
    machine.dumps = {{}, {socket(1, 11, 5000, 20)}, {}};
    machine.closes = {{}, {socket(1, 0, 9000, 30)}, {}};
    ASSERT_TRUE(tracker.take());
    machine.clock.advance(1);
    EXPECT_EQ(tracker.poll(), std::optional<bool>(true));
    const auto sample = tracker.take();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->value(70), counters(curl, {{key(1), {9000, 30}}}));
}

// A socket its process has let go of (inode 0) still counts for the process
// that held it while it shuts down; one first seen that way has nobody to count
// for; another user's sockets are not followed; a failed dump is no sample.
TEST(TcpFlowTracker, FollowsSocketsByCookieNotByDescriptor)
{
    using namespace TcpFlowTrackerTest;
    Machine machine;
    machine.holders.insert(11, curl);
    TcpFlowTracker tracker = machine.tracker(false);
    machine.dumps = {
        {socket(1, 11, 100, 10), socket(3, 13, 50, 5, me + 1)},
        {socket(1, 0, 400, 10), socket(2, 0, 60, 6)},
    };
    ASSERT_TRUE(tracker.take());
    const auto sample = tracker.take();
    ASSERT_TRUE(sample);
    EXPECT_EQ(*sample, (NetworkUsage::Sample{{70, counters(curl, {{key(1), {400, 10}}})}}));
    EXPECT_FALSE(tracker.take());
    EXPECT_EQ(tracker.poll(), std::nullopt);
}

// Owners are looked up only for sockets not seen before, and a burst of new
// sockets costs one descriptor scan per interval; a sample looks them all up.
TEST(TcpFlowTracker, ScansDescriptorsOnlyForNewSocketsAndNotAtEveryLook)
{
    using namespace TcpFlowTrackerTest;
    Machine machine;
    machine.holders = {{11, curl}, {12, curl}, {13, curl}};
    TcpFlowTracker tracker = machine.tracker(false);
    machine.dumps = {
        {socket(1, 11, 1, 1)},
        {socket(1, 11, 2, 1)}, // nothing new: no scan
        {socket(1, 11, 3, 1), socket(2, 12, 1, 1)}, // new, but a scan ran just now
        {socket(1, 11, 3, 1), socket(2, 12, 1, 1), socket(3, 13, 1, 1)}, // an interval later
        {socket(1, 11, 3, 1), socket(2, 12, 1, 1), socket(3, 13, 1, 1)},
    };
    const int expectedScans[] = {1, 1, 1, 2};
    for (int look = 0; look < 4; ++look) {
        if (look == 3)
            machine.clock.advance(TcpFlowTracker::scanInterval);
        ASSERT_TRUE(tracker.poll());
        EXPECT_EQ(machine.scans, expectedScans[look]) << "look " << look;
    }
    const auto sample = tracker.take();
    ASSERT_TRUE(sample);
    EXPECT_EQ(machine.scans, 3);
    EXPECT_EQ(sample->value(70).byFourTuple.size(), 3u);
}

// While TCP's segment count stands still nothing can have opened, moved or
// closed, so a look dumps nothing; an unreadable count dumps as before.
TEST(TcpFlowTracker, DumpsOnlyWhenTcpSegmentsWentBy)
{
    using namespace TcpFlowTrackerTest;
    Machine machine;
    machine.holders.insert(11, curl);
    TcpFlowTracker tracker = machine.tracker(false);
    machine.segments = {5, 5, 9, 9, std::nullopt};
    machine.dumps = {{socket(1, 11, 100, 10)}, {socket(1, 11, 300, 10)}, {socket(1, 11, 300, 10)}};
    const struct
    {
        const char *what;
        std::optional<bool> moved;
        size_t dumpsLeft;
    } looks[] = {
        {"the first look", true, 2},
        {"no segment since", false, 2},
        {"segments went by", true, 1},
        {"none since", false, 1},
        {"the count unreadable", false, 0},
    };
    for (const auto &look : looks) {
        EXPECT_EQ(tracker.poll(), look.moved) << look.what;
        EXPECT_EQ(machine.dumps.size(), look.dumpsLeft) << look.what;
    }
    const auto sample = tracker.take(); // the count unreadable again: dumps, and none are left
    EXPECT_FALSE(sample);
}

namespace TcpFlowTrackerTest {

// A TCP table for the tracker: it counts walks and keeps the exact requests.
struct FakeTcpTable
{
    std::vector<TcpSocketInfo> sockets;
    TcpCounters counters{100, 5};
    int walks = 0;
    std::vector<std::vector<TcpSocketInfo>> requests;

    TcpFlowTracker::Sources sources()
    {
        return {
            [this] {
                ++walks;
                return std::optional(sockets);
            },
            [this](std::span<const TcpSocketInfo> known) {
                requests.emplace_back(known.begin(), known.end());
                std::vector<TcpSocketInfo> open;
                for (const TcpSocketInfo &asked : known) {
                    for (const TcpSocketInfo &socket : sockets) {
                        if (socket.cookie == asked.cookie && socket.localPort == asked.localPort
                            && socket.remotePort == asked.remotePort && socket.localAddress == asked.localAddress
                            && socket.remoteAddress == asked.remoteAddress)
                            open.push_back(socket);
                    }
                }
                return std::optional(open);
            },
            {},
            [](const QSet<std::uint64_t> &inodes) {
                QHash<std::uint64_t, SocketOwner> owners;
                for (const std::uint64_t inode : inodes)
                    owners.insert(inode, SocketOwner{70, 7000, QStringLiteral("curl")});
                return owners;
            },
            [this] { return std::optional(counters); },
        };
    }

    static TcpSocketInfo at(std::uint64_t cookie, std::uint16_t port, std::uint64_t in)
    {
        TcpSocketInfo socket;
        socket.cookie = cookie;
        socket.inode = 100 + cookie;
        socket.uid = me;
        socket.family = AF_INET;
        ::inet_pton(AF_INET, "10.0.0.2", socket.localAddress.data());
        ::inet_pton(AF_INET, "203.0.113.5", socket.remoteAddress.data());
        socket.localPort = port;
        socket.remotePort = 443;
        socket.bytesReceived = in;
        return socket;
    }
};

} // namespace TcpFlowTrackerTest

// The kernel's table is walked only when TCP's opens counter moved; sockets
// already known are followed by exact requests (their addresses, ports and
// cookie), and only once they are due: the young soon, the old once a second.
TEST(TcpFlowTracker, FollowsKnownSocketsByExactRequestsAndWalksOnlyAfterAnOpen)
{
    using namespace TcpFlowTrackerTest;
    FakeClock clock;
    FakeTcpTable table;
    table.sockets = {FakeTcpTable::at(1, 50000, 1000)};
    TcpFlowTracker tracker(table.sources(), me, clock);

    auto look = tracker.look();
    ASSERT_TRUE(look);
    EXPECT_EQ(table.walks, 1);

    // Nothing went by: only the counters are read.
    clock.advance(2);
    look = tracker.look();
    ASSERT_TRUE(look);
    EXPECT_FALSE(look->moved);
    EXPECT_EQ(table.walks, 1);
    EXPECT_TRUE(table.requests.empty());
    EXPECT_EQ(look->nextLookSeconds, TcpFlowTracker::slowestLook);

    // Segments went by, no connection opened: the known socket is asked for.
    table.sockets[0].bytesReceived = 5000;
    table.counters.segments += 10;
    clock.advance(2);
    look = tracker.look();
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->moved);
    EXPECT_EQ(table.walks, 1);
    ASSERT_EQ(table.requests.size(), 1u);
    ASSERT_EQ(table.requests[0].size(), 1u);
    EXPECT_EQ(table.requests[0][0].cookie, 1u);
    EXPECT_EQ(table.requests[0][0].localPort, 50000);
    EXPECT_EQ(table.requests[0][0].remoteAddress, table.sockets[0].remoteAddress);
    // A long-lived socket that moves is followed once a second, not sooner.
    EXPECT_EQ(look->nextLookSeconds, TcpFlowTracker::slowestLook);

    // An old socket is not due again for a second, however much goes by.
    table.counters.segments += 10;
    clock.advance(0.5);
    ASSERT_TRUE(tracker.look());
    EXPECT_EQ(table.requests.size(), 1u);

    // A connection opened: the table is walked once, and the new socket is followed soon.
    table.sockets.push_back(FakeTcpTable::at(2, 50001, 300));
    table.counters.segments += 3;
    table.counters.opens += 1;
    clock.advance(2);
    look = tracker.look();
    ASSERT_TRUE(look);
    EXPECT_TRUE(look->moved);
    EXPECT_EQ(table.walks, 2);
    EXPECT_LE(look->nextLookSeconds, TcpFlowTracker::dumpInterval);

    // It moves, then ends between two looks: the request no longer finds it,
    // and it keeps what it was last seen with.
    table.sockets[1].bytesReceived = 90'000;
    table.counters.segments += 50;
    clock.advance(0.05);
    ASSERT_TRUE(tracker.look());
    ASSERT_EQ(table.requests.size(), 2u);
    EXPECT_EQ(table.requests[1].size(), 2u);
    table.sockets.pop_back();
    table.counters.segments += 2;
    clock.advance(0.05);
    ASSERT_TRUE(tracker.look());
    EXPECT_EQ(table.walks, 2);
    ASSERT_EQ(table.requests.size(), 3u);

    const auto sample = tracker.take();
    ASSERT_TRUE(sample);
    quint64 in = 0;
    for (const auto &[key, flow] : sample->value(70).byFourTuple)
        in += flow.bytesIn;
    EXPECT_EQ(in, 95'000u);
    EXPECT_EQ(table.walks, 2);
}

// Long-lived connections that trickle cost a look a second, with one exact
// request for them and no walk of the table, also where the timer wakes that
// look a little before they are due; a connection that opens brings
// the quick pace back, its young socket keeps it while it is followed
// closely, and once it is old the pace falls back to a look a second.
TEST(TcpFlowTracker, TricklingKnownSocketsAreLookedAtOnceASecondUntilAConnectionOpens)
{
    using namespace TcpFlowTrackerTest;
    FakeClock clock;
    FakeTcpTable table;
    table.sockets = {FakeTcpTable::at(1, 50000, 1000), FakeTcpTable::at(2, 50001, 1000)};
    TcpFlowTracker tracker(table.sources(), me, clock);
    ASSERT_TRUE(tracker.look()); // the first walk: sockets of unknown age

    struct Step
    {
        const char *what;
        double after; // seconds since the last look
        bool opens;   // a new connection opened meanwhile
        int walks;
        size_t requests;
        double nextAtLeast;
        double nextAtMost;
    };
    constexpr double slowest = TcpFlowTracker::slowestLook;
    const Step steps[] = {
        {"they trickle, nothing opens", 1.0, false, 1, 1, slowest, slowest},
        {"half a second on, not yet due", 0.5, false, 1, 1, 0.5, 0.5},
        {"due again", 0.5, false, 1, 2, slowest, slowest},
        {"woken a little early, as coarse timers are", 0.995, false, 1, 3, slowest, slowest},
        {"a connection opens", 1.0, true, 2, 3, 0, TcpFlowTracker::openingLook},
        {"the young socket is followed closely", 0.1, false, 2, 4, 0, TcpFlowTracker::openingLook},
        {"a minute on, all of them old", 60.0, false, 2, 5, slowest, slowest},
    };
    std::uint16_t port = 50002;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        clock.advance(step.after);
        for (TcpSocketInfo &socket : table.sockets)
            socket.bytesReceived += 1000;
        table.counters.segments += 40;
        if (step.opens) {
            table.sockets.push_back(FakeTcpTable::at(port, port, 200));
            ++port;
            ++table.counters.opens;
        }
        const auto look = tracker.look();
        ASSERT_TRUE(look);
        EXPECT_EQ(table.walks, step.walks);
        EXPECT_EQ(table.requests.size(), step.requests);
        EXPECT_GE(look->nextLookSeconds, step.nextAtLeast - 1e-9);
        EXPECT_LE(look->nextLookSeconds, step.nextAtMost + 1e-9);
    }
}

// A look is at rest while nothing opens and every socket it follows is old:
// looks once a second, whenever they come, then miss nothing. A caller that
// looks once a second has the sockets due before its next look followed now.
TEST(TcpFlowTracker, AtRestOnlyWhileNothingOpensAndNoSocketIsYoung)
{
    using namespace TcpFlowTrackerTest;
    FakeClock clock;
    FakeTcpTable table;
    table.sockets = {FakeTcpTable::at(1, 50000, 1000)};
    TcpFlowTracker tracker(table.sources(), me, clock);
    ASSERT_TRUE(tracker.look()); // the first walk: a socket of unknown age

    struct Step
    {
        const char *what;
        double after;      // seconds since the last step
        std::uint32_t opens; // connections opened since the last step
        bool atRest;
    };
    const Step steps[] = {
        {"nothing opens", 2, 0, true},
        {"a connection opens", 2, 1, false},
        {"its socket is young", 2, 0, false},
        {"and still young at 40 s", 38, 0, false},
        {"old at 60 s: followed once a second", 20, 0, true},
    };
    for (const Step &step : steps) {
        if (step.opens) {
            table.sockets.push_back(FakeTcpTable::at(2, 50001, 300));
            table.counters.opens += step.opens;
        }
        table.counters.segments += 10;
        clock.advance(step.after);
        const auto look = tracker.look();
        ASSERT_TRUE(look) << step.what;
        EXPECT_EQ(look->atRest, step.atRest) << step.what;
    }

    // Half a second after a follow-up, the old sockets are not due yet; the
    // next look a second away, they are followed now rather than 1.5 s apart.
    table.counters.segments += 10;
    clock.advance(0.5);
    const size_t requests = table.requests.size();
    ASSERT_TRUE(tracker.look());
    EXPECT_EQ(table.requests.size(), requests);
    const auto look = tracker.look(1.0);
    ASSERT_TRUE(look);
    EXPECT_EQ(table.requests.size(), requests + 1);
    EXPECT_TRUE(look->atRest);
}

// Loopback connections count no bytes: between samples they are neither
// asked for nor followed closely while young; a sample asks for every
// socket, so that one closed meanwhile is gone from the next.
TEST(TcpFlowTracker, BetweenSamplesFollowsOnlySocketsWhoseBytesCount)
{
    using namespace TcpFlowTrackerTest;
    const auto loopback = [](std::uint64_t cookie, std::uint16_t port) {
        TcpSocketInfo socket = FakeTcpTable::at(cookie, port, 1000);
        ::inet_pton(AF_INET, "127.0.0.1", socket.localAddress.data());
        ::inet_pton(AF_INET, "127.0.0.1", socket.remoteAddress.data());
        return socket;
    };
    const auto cookies = [](const std::vector<TcpSocketInfo> &sockets) {
        std::set<std::uint64_t> found;
        for (const TcpSocketInfo &socket : sockets)
            found.insert(socket.cookie);
        return found;
    };
    FakeClock clock;
    FakeTcpTable table;
    table.sockets = {FakeTcpTable::at(1, 50000, 1000), loopback(2, 50001)};
    TcpFlowTracker tracker(table.sources(), me, clock);
    ASSERT_TRUE(tracker.look());

    const auto trickle = [&](double seconds) {
        clock.advance(seconds);
        for (TcpSocketInfo &socket : table.sockets)
            socket.bytesReceived += 1000;
        table.counters.segments += 40;
    };
    trickle(1);
    ASSERT_TRUE(tracker.look());
    ASSERT_EQ(table.requests.size(), 1u);
    EXPECT_EQ(cookies(table.requests.back()), (std::set<std::uint64_t>{1}));

    // A young loopback connection sets no quick pace.
    table.sockets.push_back(loopback(3, 50002));
    ++table.counters.opens;
    trickle(1);
    ASSERT_TRUE(tracker.look());
    EXPECT_EQ(table.walks, 2);
    trickle(0.1);
    auto look = tracker.look();
    ASSERT_TRUE(look);
    EXPECT_GE(look->nextLookSeconds, 0.5);

    table.sockets.erase(table.sockets.begin() + 1); // the first loopback one closes
    trickle(1);
    ASSERT_TRUE(tracker.look());
    EXPECT_EQ(cookies(table.requests.back()), (std::set<std::uint64_t>{1}));
    ASSERT_TRUE(tracker.take());
    EXPECT_EQ(cookies(table.requests.back()), (std::set<std::uint64_t>{1, 2, 3}));
    trickle(1);
    ASSERT_TRUE(tracker.take());
    EXPECT_EQ(cookies(table.requests.back()), (std::set<std::uint64_t>{1, 3}));
}

// Programs run one after another open their connections a moment apart, and
// a short one lives less than the second between two looks at rest: after a
// connection opens or closes, looks come at the opening pace for a while,
// from the look that saw it, then rest again.
TEST(TcpFlowTracker, AfterAConnectionOpensOrClosesTheNextIsLookedForSoonForAWhile)
{
    using namespace TcpFlowTrackerTest;
    const TcpSocketInfo local = [] {
        TcpSocketInfo socket = FakeTcpTable::at(9, 50009, 0);
        ::inet_pton(AF_INET, "127.0.0.1", socket.localAddress.data());
        ::inet_pton(AF_INET, "127.0.0.1", socket.remoteAddress.data());
        return socket;
    }();
    const struct
    {
        const char *what;
        bool opens;     // one opened since the last look
        bool loopback;  // and is there, to 127.0.0.1 (else it ended unseen)
        bool closes;    // the known, long-lived connection ended
        bool seen;      // the look that sees it asks for the next soon
        bool lingers;   // and so do the looks after it
    } cases[] = {
        {"nothing opens or closes", false, false, false, false, false},
        {"one opened and ended between two looks", true, false, false, true, true},
        {"a long-lived one closed", false, false, true, true, true},
        {"a loopback one opened: it counts nothing", true, true, false, true, false},
    };
    constexpr double linger = TcpFlowTracker::turnoverLinger;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        FakeTcpTable table;
        table.sockets = {FakeTcpTable::at(1, 50000, 1000)};
        TcpFlowTracker tracker(table.sources(), me, clock);
        ASSERT_TRUE(tracker.look()); // the first walk: a socket of unknown age
        clock.advance(10);
        auto look = tracker.look();
        ASSERT_TRUE(look);
        ASSERT_TRUE(look->atRest);

        clock.advance(1);
        table.counters.segments += 20;
        if (c.opens)
            ++table.counters.opens;
        if (c.loopback)
            table.sockets.push_back(local);
        if (c.closes)
            table.sockets.erase(table.sockets.begin());
        look = tracker.look();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->atRest, !c.seen) << "the look that sees it";
        if (c.seen) {
            EXPECT_LE(look->nextLookSeconds, TcpFlowTracker::openingLook + 1e-9);
        }
        // Nothing more happens: the quick pace holds for the linger, then rests.
        for (double after = 0.1; after < linger - 1e-9; after += 0.1) {
            clock.advance(0.1);
            look = tracker.look();
            ASSERT_TRUE(look);
            EXPECT_EQ(look->atRest, !c.lingers) << after << " s after";
        }
        clock.advance(0.1);
        look = tracker.look();
        ASSERT_TRUE(look);
        EXPECT_TRUE(look->atRest) << "the linger is over";
    }
}
