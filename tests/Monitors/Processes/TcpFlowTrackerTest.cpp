#include "Monitors/Processes/TcpFlowTracker.h"

#include "fakes/FakeClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <deque>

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
    EXPECT_EQ(sample->value(70).flows.size(), 3u);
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
