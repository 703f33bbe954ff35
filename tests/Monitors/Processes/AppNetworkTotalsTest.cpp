#include "Monitors/Processes/AppNetworkUsage.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Orlicat;
using Usage = AppNetworkTotals::Usage;

namespace {

const QDateTime noon = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

Usage usage(const char *key, std::uint64_t in, std::uint64_t out = 0)
{
    return {QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), in, out};
}

QStringList keys(const QList<Usage> &list)
{
    QStringList result;
    for (const Usage &u : list)
        result.append(u.key);
    return result;
}

} // namespace

TEST(AppNetworkTotals, TopFiveHeaviestFirstThenByName)
{
    AppNetworkTotals totals;
    totals.record({usage("f", 10), usage("b", 50), usage("a", 30, 20), usage("c", 40), usage("d", 30), usage("e", 20)},
                  std::nullopt, noon);
    EXPECT_EQ(keys(totals.topToday()), (QStringList{"a", "b", "c", "d", "e"}));

    // Zero bytes change nothing, not even the name.
    const QList<Usage> before = totals.topToday();
    totals.record({{QStringLiteral("a"), QStringLiteral("Renamed"), 0, 0}}, std::nullopt, noon);
    EXPECT_EQ(totals.topToday().first().name, QLatin1String("A"));
    EXPECT_EQ(totals.topToday(), before);
    EXPECT_TRUE(totals.takePending().size() == 6);
    EXPECT_TRUE(totals.takePending().isEmpty());
}

TEST(AppNetworkTotals, BytesWrapInsteadOfFailing)
{
    AppNetworkTotals totals;
    const auto max = std::numeric_limits<std::uint64_t>::max();
    totals.record({usage("a", max)}, std::nullopt, noon);
    totals.record({usage("a", 2)}, std::nullopt, noon);
    EXPECT_EQ(totals.today().value(QStringLiteral("a")).bytesIn, 1u);
}

TEST(AppNetworkTotals, MeteredSessions)
{
    AppNetworkTotals totals;
    const QDateTime hotspot = noon.addSecs(-5);
    totals.record({usage("a", 100)}, hotspot, noon);
    // The first tick of a session counts for the day only.
    EXPECT_EQ(totals.topToday().size(), 1);
    EXPECT_TRUE(totals.topSession().isEmpty());
    totals.record({usage("a", 10)}, hotspot, noon.addSecs(1));
    EXPECT_EQ(totals.topSession(), (QList<Usage>{usage("a", 10)}));

    // Off the metered link the list is empty; the same session comes back with its counts.
    totals.record({usage("a", 1)}, std::nullopt, noon.addSecs(2));
    EXPECT_TRUE(totals.topSession().isEmpty());
    totals.record({usage("a", 5)}, hotspot, noon.addSecs(3));
    EXPECT_EQ(totals.topSession(), (QList<Usage>{usage("a", 15)}));

    // Another start begins from zero.
    totals.record({usage("a", 7)}, noon.addSecs(4), noon.addSecs(4));
    EXPECT_TRUE(totals.topSession().isEmpty());
    EXPECT_EQ(totals.today().value(QStringLiteral("a")).bytesIn, 123u);
}

TEST(AppNetworkTotals, ANewDayStartsFromZeroAndKeepsPendingIncrements)
{
    AppNetworkTotals totals;
    totals.record({usage("a", 100)}, std::nullopt, noon);
    totals.record({usage("a", 1)}, std::nullopt, noon.addDays(1));
    EXPECT_EQ(totals.topToday(), (QList<Usage>{usage("a", 1)}));
    const auto pending = totals.takePending();
    EXPECT_EQ(pending.value({QStringLiteral("2026-03-10"), QStringLiteral("a")}).bytesIn, 100u);
    EXPECT_EQ(pending.value({QStringLiteral("2026-03-11"), QStringLiteral("a")}).bytesIn, 1u);
}

// A tick of every second asks for the local day's key only when it can have
// changed: at local midnight, after an hour (the zone may have changed), or
// when the clock went back.
TEST(AppNetworkTotals, TheDayKeyIsMadeOncePerDayAndHourNotPerTick)
{
    TestSupport::ScopedTimeZone zone("Europe/Lisbon");
    AppNetworkTotals totals;
    // 23:20 local time (UTC+1 in summer): local midnight is 2400 s on.
    const QDateTime evening(QDate(2026, 7, 1), QTime(22, 20), Qt::UTC);
    const std::uint64_t before = AppNetworkTotals::dayKeysMade();
    for (int second = 0; second < 600; ++second)
        totals.record({usage("a", 1)}, std::nullopt, evening.addSecs(second));
    EXPECT_EQ(AppNetworkTotals::dayKeysMade(), before + 1);
    EXPECT_EQ(totals.day(), QLatin1String("2026-07-01"));

    const struct
    {
        int second;
        const char *day;
        bool made;
    } ticks[] = {
        {2399, "2026-07-01", false}, // the last second of the local day
        {2400, "2026-07-02", true},  // local midnight
        {5999, "2026-07-02", false},
        {6000, "2026-07-02", true},  // an hour on
        {2000, "2026-07-01", true},  // the clock went back
    };
    for (const auto &tick : ticks) {
        const std::uint64_t made = AppNetworkTotals::dayKeysMade();
        totals.record({usage("a", 1)}, std::nullopt, evening.addSecs(tick.second));
        EXPECT_EQ(totals.day(), QLatin1String(tick.day)) << tick.second;
        EXPECT_EQ(AppNetworkTotals::dayKeysMade(), made + (tick.made ? 1 : 0)) << tick.second;
    }
}
