/*
 * Checks how HostResolver caches, refreshes and shares look-ups, using a clock moved by hand and a
 * look-up function whose answers the test sets. The number of look-up calls tells a cached address
 * from a newly fetched one. Where timing matters, a look-up is held, the test waits until it has
 * begun, looks at what callers get meanwhile, and then releases it. The final test uses the
 * system's own look-up instead.
 */
#include "Monitors/Network/HostResolver.h"

#include "fakes/FakeClock.h"
#include "fakes/Net/FakeLookup.h"
#include "support/QueueGate.h"

#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <thread>

using namespace Orlicat;
using Orlicat::TestNet::FakeLookup;

namespace {

// The text must be a valid IP literal, since the result is dereferenced without a check.
SocketAddress address(const char *literal)
{
    return *SocketAddress::fromLiteral(QString::fromLatin1(literal));
}

class HostResolverTest : public ::testing::Test
{
protected:
    // The order of these members matters: the resolver is built from the clock and the look-up,
    // and being declared after them it is destroyed before them.
    FakeClock clock;
    FakeLookup lookup;
    HostResolver resolver { clock, lookup.function() };
    const QString host = QStringLiteral("probe.example");
};

} // namespace

TEST_F(HostResolverTest, ReturnsLiteralsWithoutLookingUp)
{
    // No answer is set for these texts, so the addresses can come only from parsing them.
    EXPECT_EQ(resolver.resolve(QStringLiteral("192.0.2.1"), 2), address("192.0.2.1"));
    EXPECT_EQ(resolver.resolve(QStringLiteral("2001:db8::1"), 2), address("2001:db8::1"));
    EXPECT_EQ(lookup.calls(), 0);
}

TEST_F(HostResolverTest, ServesFreshNamesFromTheCacheAndRefreshesStaleOnesInTheBackground)
{
    lookup.setAnswer(host, address("192.0.2.10"));
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    EXPECT_EQ(lookup.calls(), 1);

    clock.advance(59);
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    EXPECT_EQ(lookup.calls(), 1);

    // At 60 s the old address comes back at once while one look-up refreshes it.
    clock.advance(1);
    lookup.setAnswer(host, address("192.0.2.11"));
    // Held before the stale name is resolved, or the refresh could finish early and the old
    // address would no longer be there to see.
    lookup.hold();
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    // The refresh runs on another thread. Once it is known to have begun, the next resolve meets a
    // refresh under way and must not start another.
    ASSERT_TRUE(lookup.waitForCalls(2));
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    lookup.release();
    // Releasing the look-up does not mean that its result is stored yet; without this wait the
    // next resolve could still return the old address.
    resolver.waitUntilIdle();
    EXPECT_EQ(lookup.calls(), 2);

    // The refresh also renewed the entry's age: the clock has not moved, yet no third look-up is
    // made.
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.11"));
    EXPECT_EQ(lookup.calls(), 2);
}

TEST_F(HostResolverTest, KeepsTheStaleAddressWhenARefreshFails)
{
    lookup.setAnswer(host, address("192.0.2.10"));
    ASSERT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));

    lookup.setAnswer(host, std::nullopt);
    clock.advance(60);
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    // The count is read after the background refresh has ended; before that the second call might
    // not have been made.
    resolver.waitUntilIdle();
    EXPECT_EQ(lookup.calls(), 2);

    // Still stale: returned again, and another refresh is tried.
    EXPECT_EQ(resolver.resolve(host, 2), address("192.0.2.10"));
    resolver.waitUntilIdle();
    EXPECT_EQ(lookup.calls(), 3);
}

TEST_F(HostResolverTest, CallersOfOneNewNameShareOneLookup)
{
    lookup.setAnswer(host, address("192.0.2.20"));
    lookup.hold();

    std::optional<SocketAddress> first;
    // The 30 s here and for the third caller are far more than needed, so that only the caller
    // with 0.05 s runs out of time.
    std::thread waiting([&] { first = resolver.resolve(host, 30); });
    ASSERT_TRUE(lookup.waitForCalls(1));

    // A second caller joins the look-up under way and gives up after its own time-out.
    EXPECT_FALSE(resolver.resolve(host, 0.05));
    std::optional<SocketAddress> third;
    // This caller may arrive before or after the release. It either joins the held look-up or
    // finds its result in the cache, so the count stays at 1 both ways.
    std::thread alsoWaiting([&] { third = resolver.resolve(host, 30); });

    lookup.release();
    // The threads write first and third, so both must be joined before these are read.
    waiting.join();
    alsoWaiting.join();
    EXPECT_EQ(first, address("192.0.2.20"));
    EXPECT_EQ(third, address("192.0.2.20"));
    EXPECT_EQ(lookup.calls(), 1);
}

// A name whose server does not answer holds only its own look-up: another
// name is looked up beside it and answered at once.
TEST(HostResolver, ANameThatDoesNotAnswerHoldsUpNoOtherName)
{
    FakeClock clock;
    const TestSupport::QueueGate gate;
    // The function holds a copy of the gate while the test releases the original, so this relies
    // on copies sharing one state.
    HostResolver resolver(clock, [gate](const QString &host) {
        if (host == QStringLiteral("stuck.example"))
            gate.hold();
        return SocketAddress::fromLiteral(QStringLiteral("192.0.2.30"));
    });
    // With a time-out of 0 the caller gets nothing at once, but the look-up it started goes on and
    // reaches the gate.
    EXPECT_FALSE(resolver.resolve(QStringLiteral("stuck.example"), 0));
    gate.waitUntilHeld();
    EXPECT_EQ(resolver.resolve(QStringLiteral("other.example"), 30), address("192.0.2.30"));
    // The address alone proves little: a name queued behind the stuck one would also be answered
    // once the gate stopped holding.
    EXPECT_FALSE(gate.heldToTheLimit()) << "the other name waited behind the one that does not answer";
    // The release has to come first, as the resolver cannot become idle while a look-up is held.
    gate.release();
    resolver.waitUntilIdle();
}

TEST_F(HostResolverTest, GivesNoValueForANameThatDoesNotResolveAndCachesNothing)
{
    EXPECT_FALSE(resolver.resolve(host, 2));
    // A failure is not remembered, so the same name is looked up again, which makes two calls.
    EXPECT_FALSE(resolver.resolve(host, 2));
    EXPECT_EQ(lookup.calls(), 2);
}

TEST_F(HostResolverTest, EmptiesTheCacheWhenItGrowsPast64Entries)
{
    const auto name = [](int i) { return QStringLiteral("host%1.example").arg(i); };
    // The size is tested before a name is inserted: the 65th finds 64 entries and is added, the
    // 66th finds 65 and empties the cache first. The clock stands still, so no entry grows stale
    // and adds a call of its own.
    for (int i = 0; i < 66; ++i) {
        lookup.setAnswer(name(i), address("192.0.2.30"));
        ASSERT_TRUE(resolver.resolve(name(i), 2));
    }
    ASSERT_EQ(lookup.calls(), 66);

    // Inserting the 66th name found 65 entries: only it was kept.
    EXPECT_TRUE(resolver.resolve(name(65), 2));
    EXPECT_EQ(lookup.calls(), 66);
    // The first name went with the emptied cache, so it costs look-up number 67.
    EXPECT_TRUE(resolver.resolve(name(0), 2));
    EXPECT_EQ(lookup.calls(), 67);
}

TEST(HostResolver, SystemLookupPrefersIPv4)
{
    // Only where the hosts file answers: a name server must never be asked.
    QFile hosts(QStringLiteral("/etc/hosts"));
    bool listed = false;
    if (hosts.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : hosts.readAll().split('\n')) {
            // Tabs and runs of spaces become single spaces, so the address is the first field and
            // the names follow. A line commented out with "#" does not have the bare address as
            // its first field and is passed over.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && fields[0] == "127.0.0.1" && fields.mid(1).contains("localhost"))
                listed = true;
        }
    }
    if (!listed)
        GTEST_SKIP() << "/etc/hosts does not list localhost as 127.0.0.1";

    FakeClock clock;
    // With no function given, the resolver uses the system's look-up. Hosts files often list
    // localhost as ::1 too, which is where the preference for IPv4 shows.
    HostResolver resolver(clock);
    EXPECT_EQ(resolver.resolve(QStringLiteral("localhost"), 5), address("127.0.0.1"));
}
