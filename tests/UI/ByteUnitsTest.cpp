/*
 * Runs one set of amounts through the text functions of many views and compares each result with
 * Format::bytes, then does the same for rates with Format::rate. Each test holds a table of view
 * names and small adapters, so a new view is covered by adding one row. Because the loops only
 * prove that the views agree with Format, each test ends by fixing one literal string from Format
 * itself.
 */
#include "Alerts/MemoryEvaluator.h"
#include "Core/Format.h"
#include "History/WeeklySummary.h"
#include "Readings/MeteredSession.h"
#include "Readings/SpeedVerdict.h"
#include "UI/Charts/DailyDataChart.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/ProcessSection.h"
#include "UI/Window/OverviewModel.h"
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessFigures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orlicat;

// Every view writes a byte count the same way: one base (1 MB = 10^6 bytes)
// and one spelling, so one amount never reads as two figures in two places.
TEST(ByteUnits, EveryViewWritesAnAmountAsFormatBytes)
{
    // The adapters share one signature, so functions taking quint64, double or a whole row can sit
    // in one table; the name is printed when a comparison fails.
    const std::pair<const char *, std::function<QString(double)>> views[] = {
        {"popover section", [](double b) { return SectionTexts::amount(b); }},
        {"popover process", [](double b) { return ProcessSectionModel::memoryText(quint64(b)); }},
        {"alert texts", [](double b) { return MemoryEvaluator::memoryAmountText(b); }},
        {"weekly summary", [](double b) { return WeeklySummary::dataText(b); }},
        {"speed-test plan", [](double b) { return SpeedTestPlan::sizeText(b); }},
        {"daily data chart", [](double b) { return DailyDataPlot::byteLabel(b); }},
        {"overview", [](double b) { return OverviewCells::sizeText(b); }},
        {"network page", [](double b) { return NetworkPageModel::dataAmount(b); }},
        {"network apps", [](double b) { return dataUsedText({{}, {}, quint64(b), 0}); }},
        {"page charts", [](double b) { return bytesFormat(b); }},
        {"process figures", [](double b) { return ProcessFigures::memoryText(b); }},
        {"metered session", [](double b) {
             // A session writes more than the amount, so it is cut out: drop what precedes the
             // first separator, turn no-break spaces into plain ones, then keep the first two
             // words, the number and its unit.
             MeteredSession session;
             session.downloadBytes = quint64(b);
             return session.usageText().section(QStringLiteral(" · "), 1).replace(QChar(0xA0), QLatin1Char(' ')).section(QLatin1Char(' '), 0, 1);
         }},
    };
    // 1'048'576 and 1'073'741'824 are 2^20 and 2^30, where the two bases can part: 2^30 bytes is
    // 1.07 decimal GB but exactly 1 binary one.
    for (const double bytes : {0.0, 999'000.0, 1'048'576.0, 500'000'000.0, 1'073'741'824.0, 16'000'000'000.0}) {
        const QString expected = Format::bytes(bytes);
        for (const auto &[name, text] : views)
            EXPECT_EQ(text(bytes), expected) << name << " " << bytes;
    }
    // If Format changed its base, the views calling it would follow and the loop would still pass.
    // This line would not: 1.07 rounds to 1.1, while division by 1024^3 gives 1.0.
    EXPECT_EQ(Format::bytes(1'073'741'824.0), QStringLiteral("1.1 GB"));
}

TEST(ByteUnits, EveryViewWritesARateAsFormatRate)
{
    const std::pair<const char *, std::function<QString(double)>> views[] = {
        {"popover section", [](double b) { return SectionTexts::rate(b); }},
        {"overview", [](double b) { return OverviewCells::rateText(b); }},
        {"network page", [](double b) { return NetworkPageModel::byteRate(b); }},
    };
    // 999'999 lies one below a million, where a view choosing its unit or rounding in its own way
    // would differ.
    for (const double rate : {0.0, 2'000.0, 999'999.0, 1'048'576.0, 25'000'000.0}) {
        for (const auto &[name, text] : views)
            EXPECT_EQ(text(rate), Format::rate(rate)) << name << " " << rate;
    }
    // 1'048'576 / 10^6 is 1.048576, which one decimal writes as 1.0.
    EXPECT_EQ(Format::rate(1'048'576.0), QStringLiteral("1.0 MB/s"));
}
