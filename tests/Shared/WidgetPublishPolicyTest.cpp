#include "Shared/WidgetPublishPolicy.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

const QDateTime policyTime = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
using D = WidgetPublishPolicy::Decision;

} // namespace

// Each step: seconds after t0, the signature, force, and the decision expected.
TEST(WidgetPublishPolicy, DecisionsOverARun)
{
    struct Step
    {
        int at;
        const char *signature;
        bool force;
        D expected;
        bool pendingAfter;
    };
    const Step steps[] = {
        {0, "a", false, {true, true}, false},       // the first call writes and reloads
        {299, "a", false, {false, false}, false},   // nothing changed
        {300, "a", false, {true, false}, false},    // the write has grown old; nothing to announce
        {305, "b", false, {true, true}, false},     // a change with the last reload 305 s old: announced
        {315, "c", false, {false, false}, true},    // a change 10 s after a reload: held, written when announced
        {515, "c", false, {false, false}, true},
        {604, "c", false, {false, false}, true},
        {605, "c", false, {true, true}, false},     // 300 s after that reload it is announced
        {606, "c", true, {true, true}, false},      // quitting forces both
        {605, "c", false, {true, false}, false},    // clock set back: written, nothing pending
        {604, "d", false, {true, true}, false},     // set back again with a change: announced
    };
    WidgetPublishPolicy policy;
    for (const Step &s : steps) {
        EXPECT_EQ(policy.decide(s.signature, policyTime.addSecs(s.at), s.force), s.expected) << "at " << s.at;
        EXPECT_EQ(policy.reloadPending(), s.pendingAfter) << "at " << s.at;
    }
}

// The first snapshot goes out before any reading ("Measuring…"): each pillar
// whose first reading comes in is announced at once, not five minutes later;
// once every pillar has its reading the interval holds again.
TEST(WidgetPublishPolicy, FirstReadingsAreAnnouncedAtOnce)
{
    struct Step
    {
        int at;
        const char *signature;
        int stillMeasuring;
        D expected;
    };
    const Step steps[] = {
        {0, "m,m,m", 3, {true, true}},
        {1, "0,m,m", 2, {true, true}},   // the processor's first reading
        {2, "0,m,m", 2, {false, false}}, // nothing new
        {3, "0,0,0", 0, {true, true}},   // the rest
        {4, "0,1,0", 0, {false, false}}, // a change as usual: held for the interval
        {303, "0,1,0", 0, {true, true}},
    };
    WidgetPublishPolicy policy;
    for (const Step &s : steps)
        EXPECT_EQ(policy.decide(s.signature, policyTime.addSecs(s.at), false, s.stillMeasuring), s.expected)
            << "at " << s.at;
}

TEST(WidgetPublishPolicy, FirstCallWritesWhateverForceSays)
{
    for (const bool force : {false, true}) {
        WidgetPublishPolicy policy;
        EXPECT_EQ(policy.decide("a", policyTime, force), (D{true, true}));
        EXPECT_EQ(policy.lastWrite(), policyTime);
        EXPECT_EQ(policy.lastReload(), policyTime);
    }
}

TEST(WidgetPublishPolicy, AFailedWriteIsTriedAgainWithItsReload)
{
    WidgetPublishPolicy policy;
    policy.decide("a", policyTime, false);
    const std::optional<QDateTime> previousReload = policy.lastReload();
    const QDateTime failedAt = policyTime.addSecs(400);
    const D failed = policy.decide("b", failedAt, false);
    ASSERT_EQ(failed, (D{true, true}));

    policy.writeFailed(failedAt, failed, previousReload);
    EXPECT_TRUE(policy.reloadPending());
    EXPECT_EQ(policy.lastReload(), previousReload);
    // The next heartbeat writes and announces, though the signature did not change again.
    EXPECT_EQ(policy.decide("b", policyTime.addSecs(401), false), (D{true, true}));

    // A failure reported after a later decision took its place undoes nothing.
    const QDateTime laterFailure = policyTime.addSecs(701);
    const D written = policy.decide("b", laterFailure, false);
    EXPECT_EQ(written, (D{true, false})); // the write has grown old
    EXPECT_EQ(policy.decide("c", policyTime.addSecs(801), false), (D{true, true})); // a change, announced
    policy.writeFailed(laterFailure, written, previousReload);
    EXPECT_EQ(policy.lastReload(), policyTime.addSecs(801));
    EXPECT_FALSE(policy.reloadPending());
}
