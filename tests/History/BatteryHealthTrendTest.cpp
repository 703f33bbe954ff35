/*
 * Checks how dated battery readings become a trend and an English sentence, and how the time
 * between two dates is worded. The first test gives one sample list to both the trend and the
 * sentence; the second gives date pairs straight to the calendar wording.
 */
#include "Core/Format.h"
#include "History/BatteryHealthTrend.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Each date becomes the start of that day in local time, expressed in UTC, and the growing list's
// size gives the ids 0, 1, 2 and so on.
QList<Sample> days(std::initializer_list<std::pair<QDate, double>> values)
{
    QList<Sample> samples;
    for (const auto &[date, value] : values)
        samples.append(Sample{int(samples.size()), date.startOfDay().toUTC(), value});
    return samples;
}

} // namespace

TEST(BatteryHealthTrendTest, ComparesTheFirstAndLastDayInWholePoints)
{
    const QDate first(2026, 3, 2);
    // Each end is rounded before subtracting: 91.5 and 90.4 become 92 and 90, so the trend is down
    // 2 although they differ by 1.1. Fewer than two samples give no result, and the dip to 70
    // between two ends is ignored.
    const struct
    {
        QList<Sample> samples;
        std::optional<BatteryHealthTrend> trend;
        std::optional<QString> sentence;
    } cases[] = {
        {{}, std::nullopt, std::nullopt},
        {days({{first, 90}}), std::nullopt, std::nullopt},
        {days({{first, 88.4}, {first.addDays(21), 88.6}}), BatteryHealthTrend{BatteryHealthTrend::Direction::up, 1},
         QStringLiteral("Up 1 point in 3 weeks")},
        {days({{first, 91.5}, {first.addDays(65), 90.4}}), BatteryHealthTrend{BatteryHealthTrend::Direction::down, 2},
         QStringLiteral("Down 2 points in 2 months")},
        {days({{first, 80}, {first.addDays(1), 70}, {first.addDays(400), 80.4}}), BatteryHealthTrend{},
         QStringLiteral("Unchanged since March 2026")},
        {days({{first, 99.5}, {first.addDays(3), 80}}), BatteryHealthTrend{BatteryHealthTrend::Direction::down, 20},
         QStringLiteral("Down 20 points in 3 days")},
        {days({{first, 80}, {first.addDays(1), 81}}), BatteryHealthTrend{BatteryHealthTrend::Direction::up, 1},
         QStringLiteral("Up 1 point in 1 day")},
        {days({{first, 70}, {first.addDays(800), 85}}), BatteryHealthTrend{BatteryHealthTrend::Direction::up, 15},
         QStringLiteral("Up 15 points in 2 years")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BatteryHealthTrend::from(c.samples), c.trend) << c.samples.size();
        EXPECT_EQ(BatteryHealthTrend::sentence(c.samples), c.sentence) << c.samples.size();
    }
}

TEST(BatteryHealthTrendTest, TheSpanNamesOneWholeCalendarUnit)
{
    // The largest unit that fits whole is named: 15 January to 14 February is 30 days, a day short
    // of a month, hence 4 weeks. Reversed dates still give a positive span.
    const struct
    {
        QDate from;
        QDate to;
        const char *text;
    } cases[] = {
        {{2026, 3, 2}, {2026, 3, 2}, "0 days"},
        {{2026, 3, 2}, {2026, 3, 8}, "6 days"},
        {{2026, 3, 2}, {2026, 3, 9}, "1 week"},
        {{2026, 1, 15}, {2026, 2, 14}, "4 weeks"},
        {{2026, 1, 31}, {2026, 3, 31}, "2 months"},
        {{2024, 3, 1}, {2025, 3, 1}, "1 year"},
        {{2026, 3, 9}, {2026, 3, 2}, "1 week"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format::calendarSpan(c.from, c.to), QString::fromUtf8(c.text)) << c.from.toString().toStdString();
}
