// The tests' own waits: what ended a wait is what the wait answers.
#include "support/TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Holds on its nth asking only, as a "stood still" check does when the view
// moves again right after.
struct HoldsOnce
{
    int askings = 0;
    int holdsAt;
    bool operator()() { return ++askings == holdsAt; }
};

TEST(Waiting, AnswersWithTheAskingThatEndedTheWaitAndAsksNoMore)
{
    for (const int holdsAt : {1, 2, 5}) {
        HoldsOnce pred{0, holdsAt};
        EXPECT_TRUE(TestSupport::spinUntil(std::ref(pred), 10'000)) << "holding at asking " << holdsAt;
        EXPECT_EQ(pred.askings, holdsAt);
    }
}

TEST(Waiting, AnExpiredWaitAnswersNo)
{
    EXPECT_FALSE(TestSupport::spinUntil([] { return false; }, 20));
}

} // namespace
