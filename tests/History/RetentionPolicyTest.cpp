/*
 * Checks how the retention policy decides whether history may be pruned and how many days are
 * kept, given what was stored earlier, the setting as read and the clock of the current run. Each
 * clock is built by one helper from offsets to a fixed newest stored time, so results don't depend
 * on the real time. A table of cases goes through decide(), and two further tests check the time
 * the policy believes when the wall clock disagrees with the time that passed or with the stored
 * data.
 */
#include "History/RetentionPolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace Orlicat {
namespace {

using RetentionPolicy::Decision;

constexpr qint64 aDay = RetentionPolicy::daySeconds;
const QDateTime newestStored = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);

// A run that started `aheadDays` after the newest stored time and has lasted `elapsed` seconds.
RetentionPolicy::RunClock runAhead(double aheadDays, double elapsed, qint64 wallMoved = 0)
{
    // The product is taken in double before the cast, so half a day survives; casting aheadDays
    // first would turn 0.5 into 0.
    const QDateTime launch = newestStored.addSecs(qint64(aheadDays * double(aDay)));
    // wallMoved shifts the wall time but not elapsed, as when a clock is set during a run:
    // launched 2 days ahead, after 600 s and a move of -2 days, now is newestStored + 600 s.
    const QDateTime now = launch.addSecs(qint64(elapsed) + wallMoved);
    return {launch, elapsed, now, now};
}

TEST(RetentionPolicy, PrunesOnlyFromATrustedTimeAndAKnownRetention)
{
    struct Case
    {
        std::string what;
        RetentionPolicy::Facts facts;
        // In order: the days read (nullopt if unreadable), whether the user chose them, and
        // whether settings could be read at all.
        RetentionPolicy::Setting setting;
        RetentionPolicy::RunClock clock;
        Decision::Kind kind;
        int days = 0;
        std::optional<int> kept = std::nullopt;
        bool unknownAfter = false;
    };
    const qint64 anchor = newestStored.toSecsSinceEpoch();
    // When settings can't be read, the default is used only if it keeps at least as much: 7
    // against a known 30 gives unknownRetention, 7 against a known 3 prunes at 7.
    const Case cases[] = {
        {"the user's choice on a sound clock", {anchor, 7, false}, {14, true, true}, runAhead(0.5, 60),
         Decision::Kind::prune, 14},
        {"a clock two days ahead at launch", {anchor, 7, false}, {7, true, true}, runAhead(2, 60),
         Decision::Kind::notTrusted},
        {"the same clock once it has kept time for a aDay", {anchor, 7, false}, {7, true, true},
         runAhead(2, double(aDay)), Decision::Kind::prune, 7},
        {"a clock two days ahead set right since the launch", {anchor, 7, false}, {7, true, true},
         runAhead(2, 600, -2 * aDay), Decision::Kind::prune, 7},
        {"a new install: nothing stored, nothing to distrust", {std::nullopt, std::nullopt, false}, {7, false, false},
         runAhead(400, 60), Decision::Kind::prune, 7},
        {"an unreadable value", {anchor, 7, false}, {std::nullopt, false, true}, runAhead(0, 60),
         Decision::Kind::unknownRetention, 0, std::nullopt, true},
        {"a choice gone from readable settings keeps the last one", {anchor, 30, false}, {7, false, true},
         runAhead(0, 60), Decision::Kind::prune, 30, 30},
        {"no settings read: the default never stands in for a longer choice", {anchor, 30, false},
         {7, false, false}, runAhead(0, 60), Decision::Kind::unknownRetention, 0, std::nullopt, true},
        {"no settings read: a default that keeps more is safe", {anchor, 3, false}, {7, false, false},
         runAhead(0, 60), Decision::Kind::prune, 7},
        {"unknown before stays unknown until the user chooses", {anchor, std::nullopt, true}, {7, false, true},
         runAhead(0, 60), Decision::Kind::unknownRetention, 0, std::nullopt, true},
        {"unknown before, chosen again", {anchor, std::nullopt, true}, {10, true, true}, runAhead(0, 60),
         Decision::Kind::prune, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Decision decision = RetentionPolicy::decide(c.facts, c.setting, c.clock);
        EXPECT_EQ(decision.kind, c.kind);
        EXPECT_EQ(decision.keptRetentionDays, c.kept);
        if (c.kind == Decision::Kind::notTrusted) {
            // Nothing is judged on a clock that is not believed: what was known stays.
            EXPECT_EQ(decision.retentionUnknown, c.facts.retentionUnknown);
            continue;
        }
        EXPECT_EQ(decision.retentionUnknown, c.unknownAfter);
        if (c.kind == Decision::Kind::prune) {
            EXPECT_EQ(decision.days, c.days);
            EXPECT_EQ(decision.sampleRetentionSeconds(), qint64(c.days) * aDay);
            // Events have a floor of 30 days: a 7 day retention keeps samples for 7 days but
            // events for 30.
            EXPECT_EQ(decision.eventRetentionSeconds(), qint64(std::max(c.days, 30)) * aDay);
        }
    }
}

TEST(RetentionPolicy, AClockThatJumpsAheadDuringTheRunIsHeldToTheTimeThatPassed)
{
    const qint64 anchor = newestStored.toSecsSinceEpoch();
    // Launched on time, an hour gone by, the wall clock a year ahead.
    const RetentionPolicy::RunClock clock = runAhead(0, 3600, 365 * aDay);
    const std::optional<QDateTime> trusted = RetentionPolicy::trustedNow(anchor, clock);
    ASSERT_TRUE(trusted);
    EXPECT_EQ(*trusted, newestStored.addSecs(3600));
    EXPECT_EQ(RetentionPolicy::trustedStamp(anchor, clock), anchor + 3600);
}

// Three days ahead, the stamp still moves on by the 120 s elapsed, to 1'780'000'120; five days
// behind, it stays at the anchor and the elapsed time isn't added.
TEST(RetentionPolicy, TheTimeKeptIsNeverBeforeTheLastBelievedOne)
{
    const qint64 anchor = newestStored.toSecsSinceEpoch();
    // Not believed: the anchor plus the time this run has lasted.
    EXPECT_EQ(RetentionPolicy::trustedStamp(anchor, runAhead(3, 120)), anchor + 120);
    // A clock set back behind everything stored.
    EXPECT_EQ(RetentionPolicy::trustedStamp(anchor, runAhead(-5, 120)), anchor);
}

} // namespace
} // namespace Orlicat
