/*
 * Checks how the figures of a finished speed test are put into words: a grade from the two rates,
 * a warning from the latency under load, a level for responsiveness and an estimate of the data
 * the next test will use. The tests sit right on and just beside each bound, because a shift from
 * "at least" to "more than" would show only there.
 */
#include "Readings/SpeedVerdict.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Rates given in decimal megabits per second, stored as bytes per second.
SpeedTestResult rates(std::optional<double> downMbps, std::optional<double> upMbps)
{
    SpeedTestResult result;
    // 25 megabits become 25 * 1'000'000 / 8 = 3'125'000 bytes per second. A rate that is not given
    // stays empty, which the grading treats differently from zero.
    if (downMbps)
        result.downloadBytesPerSecond = *downMbps * 1'000'000 / 8;
    if (upMbps)
        result.uploadBytesPerSecond = *upMbps * 1'000'000 / 8;
    return result;
}

} // namespace

TEST(SpeedVerdict, GradesByDownloadAndUploadBoundsTogether)
{
    struct Case
    {
        std::optional<double> down;
        std::optional<double> up;
        SpeedVerdict verdict;
    };
    // The weaker of the two rates decides: 100 down with 2 up is only browsing, and 50 up does not
    // help 2.99 down. Without an upload rate the download is graded alone, so 25 still reaches the
    // top grade.
    const QList<Case> cases{
        {25, 5, SpeedVerdict::videoCalls4K},    // bounds are inclusive
        {24.99, 5, SpeedVerdict::videoCallsHD}, {25, 4.99, SpeedVerdict::videoCallsHD},
        {10, 3, SpeedVerdict::videoCallsHD},    {100, 2, SpeedVerdict::browsing},
        {100, 0.5, SpeedVerdict::slow},         {3, 1, SpeedVerdict::browsing},
        {12, std::nullopt, SpeedVerdict::videoCallsHD}, {25, std::nullopt, SpeedVerdict::videoCalls4K},
        {2.99, std::nullopt, SpeedVerdict::slow},       {2.99, 50, SpeedVerdict::slow},
        {0, 0, SpeedVerdict::slow},
    };
    for (const Case &c : cases) {
        // A missing rate is printed as -1, which no row uses as a real rate.
        SCOPED_TRACE(testing::Message() << c.down.value_or(-1) << " / " << c.up.value_or(-1));
        EXPECT_EQ(grade(rates(c.down, c.up)), c.verdict);
    }
}

TEST(SpeedVerdict, NoDownloadRateGivesNoGradeAndNoPhrase)
{
    SpeedTestResult result = rates(std::nullopt, 50);
    // Latency and responsiveness are filled in to show that neither can produce a phrase without a
    // download rate.
    result.loadedLatencyMs = 500;
    result.responsivenessRPM = 1000;
    EXPECT_EQ(grade(result), std::nullopt);
    EXPECT_EQ(phrase(result), std::nullopt);
}

TEST(SpeedVerdict, CaveatFromTwoHundredMillisecondsUnderLoad)
{
    SpeedTestResult result = rates(30, 10);
    const QString headline = QStringLiteral("Good for video calls and 4K streaming");
    const QString caveat = QStringLiteral("Calls may lag while something else is downloading.");
    // No latency and a latency just below the bound give the same phrase. The caveat is added to
    // the headline and leaves the grade as it is.
    EXPECT_EQ(phrase(result), (SpeedVerdictPhrase{headline, std::nullopt}));
    result.loadedLatencyMs = 199.9;
    EXPECT_EQ(phrase(result), (SpeedVerdictPhrase{headline, std::nullopt}));
    result.loadedLatencyMs = 200;
    EXPECT_EQ(phrase(result), (SpeedVerdictPhrase{headline, caveat}));
}

TEST(Responsiveness, LevelsAndTheirTexts)
{
    // The lower bound belongs to the level it opens: 800 is already high and 200 already medium.
    const QList<std::pair<double, Responsiveness>> cases{
        {800, Responsiveness::high}, {799.9, Responsiveness::medium}, {200, Responsiveness::medium},
        {199.9, Responsiveness::low}, {0, Responsiveness::low},       {5000, Responsiveness::high},
    };
    for (const auto &[rpm, level] : cases)
        EXPECT_EQ(responsiveness(rpm), level) << rpm;
    EXPECT_EQ(label(Responsiveness::medium), QStringLiteral("Medium"));
    EXPECT_EQ(sentence(Responsiveness::low),
              QStringLiteral("Calls and browsing may lag when something is downloading or uploading."));
}

TEST(SpeedTestPlan, EstimateFromTheLastTestOfTheSameEngineElseTheRange)
{
    SpeedTestResult last;
    last.transferredBytes = 700'000'000; // stored without an engine: counts as M-Lab
    // The range is the fallback whenever there is no usable last test. Its figures differ by
    // engine.
    const QString range = QStringLiteral("from 25 MB to more than 1.0 GB of data, depending on the speed");
    const QString appleRange = QStringLiteral("from 30 MB to more than 2.0 GB of data, depending on the speed");

    EXPECT_EQ(SpeedTestPlan::estimatedBytes(last, SpeedTestEngine::mlab), 700'000'000);
    EXPECT_EQ(SpeedTestPlan::estimateText(last, SpeedTestEngine::mlab),
              QStringLiteral("about 700 MB of data, like the last test"));
    // A test made with one engine says nothing about the data use of the other, so the 700 MB are
    // not carried over.
    EXPECT_EQ(SpeedTestPlan::estimatedBytes(last, SpeedTestEngine::networkQuality), std::nullopt);
    EXPECT_EQ(SpeedTestPlan::estimateText(last, SpeedTestEngine::networkQuality), appleRange);
    EXPECT_EQ(SpeedTestPlan::estimateText(std::nullopt, SpeedTestEngine::mlab), range);

    // Zero bytes count as no measurement. Without this rule the text would promise a test that
    // uses no data.
    last.transferredBytes = 0;
    EXPECT_EQ(SpeedTestPlan::estimateText(last, SpeedTestEngine::mlab), range);

    last.engine = SpeedTestEngine::networkQuality;
    last.transferredBytes = 1'500'000'000;
    EXPECT_EQ(SpeedTestPlan::estimateText(last, SpeedTestEngine::networkQuality),
              QStringLiteral("about 1.5 GB of data, like the last test"));
    last.transferredBytes = 999'999'999; // just under a gigabyte: still megabytes
    // The unit is chosen from the exact byte count before rounding: 999'999'999 is below
    // 1'000'000'000 and stays in megabytes, where 999.999999 then rounds to 1,000.
    EXPECT_EQ(SpeedTestPlan::estimateText(last, SpeedTestEngine::networkQuality),
              QStringLiteral("about 1,000 MB of data, like the last test"));
}

TEST(SpeedTestPlan, SizesFollowTheLocalesSeparators)
{
    // The object needs a name so that the language stays in force until the end of the test; a
    // temporary would restore it at once.
    const TestSupport::ScopedLanguage portuguese(QLocale(QStringLiteral("pt_BR")));
    SpeedTestResult last;
    last.transferredBytes = 1'500'000'000;
    EXPECT_TRUE(SpeedTestPlan::estimateText(last, SpeedTestEngine::mlab).contains(QStringLiteral("1,5 GB")));
}
