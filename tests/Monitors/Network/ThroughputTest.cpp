/*
 * Feeds scripted interface counters and a fake clock to the network monitor and checks the rates,
 * histories and metered totals that come out. SetUp waits for the monitor's first metered answer
 * and then applies a wired path over eth0; from there each call of reading() moves the clock,
 * replaces the counters and waits until the refresh has ended. A rate needs two readings, so the
 * tests take a base reading first and work out later values from the difference.
 */
#include "Monitors/Network/NetworkMonitor.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

struct ThroughputTest : ::testing::Test
{
    // The monitor is built on the clock and the fakes, so it is declared after them: members are
    // destroyed in reverse order and it goes first.
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    std::unique_ptr<NetworkMonitor> monitor;

    void SetUp() override
    {
        bool applied = false;
        monitor = std::make_unique<NetworkMonitor>(clock, fakes.platform());
        monitor->onMeteredKind = [&](std::optional<MeteredKind>) { applied = true; };
        // Waiting here keeps the answer to the monitor's own first query from arriving in the
        // middle of a test.
        ASSERT_TRUE(spinUntil([&] { return applied; }));
        // The callback refers to the local `applied`, which ends with this function.
        monitor->onMeteredKind = nullptr;
        monitor->apply(ConnectionPath(
            PathSnapshot{true, {{"eth0", InterfaceType::wiredEthernet}}, false, false, UnsatisfiedReason::notAvailable}));
    }

    // One reading `seconds` after the previous one.
    void reading(double seconds, std::optional<KernelNetwork::Counters> wide,
                 std::optional<KernelNetwork::Counters> narrow = std::nullopt)
    {
        clock.advance(seconds);
        // Both widths are cleared first, so an argument left out means that eth0 has no such
        // counter, not that the old value stays.
        fakes.counters->wide.remove("eth0");
        fakes.counters->narrow.remove("eth0");
        if (wide)
            fakes.counters->wide.insert("eth0", *wide);
        if (narrow)
            fakes.counters->narrow.insert("eth0", *narrow);
        monitor->throughput().refresh();
        // The refresh ends later than the call; without the wait a test would read the rates of
        // the previous reading.
        ASSERT_TRUE(spinUntil([&] { return !monitor->throughput().isReading(); }));
    }
};

} // namespace

TEST_F(ThroughputTest, WideCountersGiveRatesAndHistories)
{
    reading(0, KernelNetwork::Counters{1'000'000, 10});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 0);
    // (3,000,000 − 1,000,000) / 2 s gives 1,000,000 down, and (2,010 − 10) / 2 s gives 1,000 up.
    reading(2, KernelNetwork::Counters{3'000'000, 2'010});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1'000'000);
    EXPECT_EQ(monitor->throughput().uploadBytesPerSecond(), 1'000);
    // Two readings make one interval and so one sample.
    ASSERT_EQ(monitor->throughput().downloadHistory().samples().size(), 1);
    EXPECT_EQ(monitor->throughput().downloadHistory().samples()[0].value, 1'000'000);
    EXPECT_EQ(monitor->throughput().uploadHistory().samples()[0].date, clock.now());
}

TEST_F(ThroughputTest, CountersThatGoBackOrWrapGiveNoNegativeOrHugeRates)
{
    // A wide counter going down (the interface was reset) keeps the previous rates for that interval.
    reading(0, KernelNetwork::Counters{5'000, 5'000});
    reading(1, KernelNetwork::Counters{6'000, 5'500});
    // Only the download counter falls, yet the upload rate stays at 500 instead of becoming 100:
    // the interval is dropped for both directions.
    reading(1, KernelNetwork::Counters{100, 5'600});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1'000);
    EXPECT_EQ(monitor->throughput().uploadBytesPerSecond(), 500);
    EXPECT_EQ(monitor->throughput().downloadHistory().samples().size(), 1);
    // Then it counts on from the new base.
    reading(1, KernelNetwork::Counters{400, 5'700});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 300);

    // Narrow counters: a change of width restarts without a rate, a wrap is differenced modulo 2^32 ...
    reading(1, std::nullopt, KernelNetwork::Counters{4'294'967'000u, 0});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 300);
    // Up to the wrap at 4,294,967,296 there are 296 bytes, and 704 after it: 1,000 in one second.
    reading(1, std::nullopt, KernelNetwork::Counters{704, 50});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1'000);
    EXPECT_EQ(monitor->throughput().uploadBytesPerSecond(), 50);
    // ... and a jump of 2^31 − 1 or more is a reset, not traffic.
    reading(1, std::nullopt, KernelNetwork::Counters{704 + 2'147'483'647u, 60});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1'000);
    // A reading at the same instant as the previous one gives no rate either.
    reading(0, std::nullopt, KernelNetwork::Counters{705 + 2'147'483'647u, 60});
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 1'000);
    for (const Sample &sample : monitor->throughput().downloadHistory().samples()) {
        EXPECT_GE(sample.value, 0);
        EXPECT_LT(sample.value, 1e9);
    }

    // No counters at all: rates drop to 0.
    reading(1, std::nullopt);
    EXPECT_EQ(monitor->throughput().downloadBytesPerSecond(), 0);
}

TEST_F(ThroughputTest, MeteredLinkCountsEachIntervalAfterTheFirst)
{
    // Differs from SetUp's path in the third field alone, which is what makes the link count as
    // metered.
    monitor->apply(ConnectionPath(
        PathSnapshot{true, {{"eth0", InterfaceType::wiredEthernet}}, true, false, UnsatisfiedReason::notAvailable}));
    reading(0, KernelNetwork::Counters{0, 0});
    reading(1, KernelNetwork::Counters{2'000, 100});
    reading(1, KernelNetwork::Counters{3'000, 200});
    ASSERT_TRUE(monitor->meteredSessions().session());
    // The reading at 0 is only the base; then 2,000 + 1,000 down and 100 + 100 up are added.
    EXPECT_EQ(monitor->meteredSessions().session()->downloadBytes, 3'000u);
    EXPECT_EQ(monitor->meteredSessions().session()->uploadBytes, 200u);
}
