// The pillar page frame: value formats, the chart data rule, the hero's
// colouring, the grid of figures and the settings the frame reads.

#include "UI/Window/Pillars/PageFrame.h"

#include "History/HistoryStore.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Theme/AdviceLine.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/ThemeState.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include <QLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

// Tests the pillar page frame from its plain functions up to its widgets. Formats, grids, hero
// models and limits are compared as values; then StatRow, PageHero and PillarPage are given a
// width, a model or a changed setting, and the columns, labels or signals that result are checked.
// The last test runs chartSamples against a real HistoryStore on a fake clock. Settings and
// history files sit in a temporary directory declared before the objects that use it, so it is
// removed after them.
TEST(PageFrame, ValueFormats)
{
    // The unit is chosen before rounding: 999,999,999 is below 1e9, so it stays in megabytes and
    // rounds up to "1,000 MB", and 999,999.9 likewise gives "1,000 KB". Negative and NaN input
    // read "0 KB".
    const struct
    {
        double bytes;
        const char *text;
    } bytes[] = {
        {1e9, "1.0 GB"}, {999'999'999, "1,000 MB"}, {512e6, "512 MB"},
        {-5, "0 KB"},    {999'999.9, "1,000 KB"},  {std::nan(""), "0 KB"},
    };
    for (const auto &c : bytes)
        EXPECT_EQ(bytesFormat(c.bytes), QLatin1String(c.text)) << c.bytes;
    // Takes a percentage, not a fraction: 99.6 rounds to "100%".
    EXPECT_EQ(percentFormat(99.6), QStringLiteral("100%"));
    EXPECT_EQ(percentFormat(0), QStringLiteral("0%"));
}

// Columns stay aligned because a short last row is padded with empty cells: six figures at the
// default five columns give (5, 5) and (5, 1). A grid with fewer figures than columns is only as
// wide as its figures, so one figure gives a single cell.
TEST(PageFrame, StatGridKeepsColumnsAligned)
{
    const auto stats = [](int count) {
        QList<Stat> list;
        for (int i = 0; i < count; ++i)
            list.append({QString::number(i), QStringLiteral("v"), QColor(), std::nullopt});
        return list;
    };
    const auto shape = [](const QList<QList<std::optional<Stat>>> &grid) {
        QList<QPair<int, int>> rows; // (cells, filled)
        for (const auto &row : grid)
            rows.append({int(row.size()), int(std::count_if(row.cbegin(), row.cend(), [](auto &c) { return c.has_value(); }))});
        return rows;
    };
    EXPECT_EQ(shape(statGrid(stats(6))), (QList<QPair<int, int>>{{5, 5}, {5, 1}}));
    EXPECT_EQ(shape(statGrid(stats(7))), (QList<QPair<int, int>>{{5, 5}, {5, 2}}));
    EXPECT_EQ(shape(statGrid(stats(1))), (QList<QPair<int, int>>{{1, 1}}));
    EXPECT_TRUE(statGrid({}).isEmpty());
    // A narrow page: fewer columns, still aligned.
    EXPECT_EQ(shape(statGrid(stats(6), 4)), (QList<QPair<int, int>>{{4, 4}, {4, 2}}));
    EXPECT_EQ(shape(statGrid(stats(3), 1)), (QList<QPair<int, int>>{{1, 1}, {1, 1}, {1, 1}}));
    // Zero columns is treated as one, so a page with no usable width still gets a grid.
    EXPECT_EQ(shape(statGrid(stats(2), 0)), (QList<QPair<int, int>>{{1, 1}, {1, 1}}));

    // The row of figures takes the columns its width holds, and more again when wider.
    StatRow row;
    row.setStats(stats(5));
    row.show();
    // Returning to 1000 at the end shows that dropped columns come back.
    for (const auto &[width, columns] : {std::pair{1000, 5}, std::pair{530, 4}, std::pair{300, 2}, std::pair{1000, 5}}) {
        SCOPED_TRACE(width);
        row.resize(width, 200);
        QCoreApplication::sendPostedEvents();
        // The layout has to be applied before the label widths are read, or they would still be
        // those of the previous size.
        row.layout()->activate();
        EXPECT_EQ(row.columns(), columns);
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(row.valueLabel(i));
            EXPECT_EQ(row.valueLabel(i)->text(), QStringLiteral("v"));
            // The minimumCell floor is checked only once the row has given up columns, at 530 and
            // 300; with all five in place any width passes.
            EXPECT_GE(row.valueLabel(i)->width(), columns == 5 ? 0 : StatRow::minimumCell) << i;
        }
    }
}

TEST(PageFrame, HeroColoursByLevel)
{
    const Palette palette = Palette::light();
    // No status at all: the figure keeps the primary colour and there is no status line.
    const PageHeroModel none = pageHeroModel(QStringLiteral("42"), QStringLiteral("%"), std::nullopt, palette);
    EXPECT_EQ(none.valueColor, palette.primary);
    EXPECT_FALSE(none.statusLine);
    EXPECT_EQ(none.level, AlertLevel::normal);

    // The level is left at its default, normal, which shows the summary; from warning on, the
    // message takes its place. Both are set now because the same object serves the later levels.
    PillarStatus status;
    status.summary = QStringLiteral("All fine");
    status.message = QStringLiteral("Too busy");
    const PageHeroModel normal = pageHeroModel(QStringLiteral("42"), std::nullopt, status, palette);
    EXPECT_EQ(normal.statusLine, QStringLiteral("All fine"));
    EXPECT_EQ(normal.statusColor, palette.secondary);

    status.level = AlertLevel::warning;
    status.advice = QStringLiteral("Quit something");
    const PageHeroModel warning = pageHeroModel(QStringLiteral("95"), std::nullopt, status, palette);
    EXPECT_EQ(warning.statusLine, QStringLiteral("Too busy"));
    EXPECT_EQ(warning.statusColor, palette.orange);
    EXPECT_EQ(warning.valueColor, palette.orange);
    EXPECT_EQ(warning.advice, QStringLiteral("Quit something"));
    EXPECT_FALSE(warning.action);

    status.level = AlertLevel::critical;
    // Clears the advice left from the warning step, so the critical model has an action but no
    // advice.
    status.advice.reset();
    status.action = AdviceAction::quit({42, 7, QStringLiteral("hog"), QStringLiteral("hog")});
    const PageHeroModel critical = pageHeroModel(QStringLiteral("99"), std::nullopt, status, palette);
    EXPECT_EQ(critical.valueColor, palette.red);
    EXPECT_FALSE(critical.advice);
    EXPECT_TRUE(critical.action);

    // The widget shows what the model says: edge, advice and button.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("s.json")));
    PageHero hero(ProcessActions::Environment::system(nullptr), defaults);
    hero.setModel(none);
    EXPECT_EQ(hero.edge()->level(), AlertLevel::normal);
    // The hero itself is never shown, so isVisible() would be false for each child; isVisibleTo()
    // tells whether the child would appear along with it.
    EXPECT_FALSE(hero.statusLabel()->isVisibleTo(&hero));
    // The same widget goes from the empty model to the critical one, so the update is tested and
    // not just the first fill.
    hero.setModel(critical);
    EXPECT_EQ(hero.edge()->level(), AlertLevel::critical);
    EXPECT_TRUE(hero.actionButton()->isVisibleTo(&hero));
    EXPECT_FALSE(hero.adviceLine()->isVisibleTo(&hero));
}

TEST(PageFrame, SettingsFallBackWhenUnset)
{
    QTemporaryDir dir;
    // No defaults are registered for this store, so the values below are the fallbacks of
    // chartRange and pillarLimits themselves.
    UserDefaults bare(dir.filePath(QStringLiteral("bare.json")));
    EXPECT_EQ(chartRange(bare), TimeRange::fiveMinutes);
    const PillarLimits limits = pillarLimits(bare);
    EXPECT_EQ(limits.latency, 150);
    EXPECT_EQ(limits.wifiSignal, -75);
    EXPECT_EQ(limits.cpu, 80);
    EXPECT_EQ(limits.swap, SettingsDefault::swapLimit());
    bare.setValue(SettingsKey::cpuLimit, 60.0);
    bare.setValue(SettingsKey::timeRange, rawValue(TimeRange::day));
    // Limits are returned by value, so the settings have to be read again to see the change.
    EXPECT_EQ(pillarLimits(bare).cpu, 60);
    EXPECT_EQ(chartRange(bare), TimeRange::day);

    // The frame hands its page new inputs on a change of range or limit.
    int built = 0;
    int changes = 0;
    // The builder runs once, while the page is being constructed, and connects to the frame there
    // so that no later signal is missed. The counters it captures by reference are declared before
    // the page and outlive it.
    PillarPage page(Pillar::cpu, bare, [&](PillarPage &frame) {
        ++built;
        QObject::connect(&frame, &PillarPage::inputsChanged, [&] { ++changes; });
        return new QWidget;
    });
    EXPECT_EQ(built, 1);
    // The first inputs already hold the day range stored above, without a signal.
    EXPECT_EQ(page.inputs().range, TimeRange::day);
    bare.setValue(SettingsKey::gpuLimit, 70.0);
    // The change reaches the page through the event loop, so the test waits for the signal before
    // reading the new inputs.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return changes == 1; }, 2000));
    EXPECT_EQ(page.inputs().limits.gpu, 70);
    bare.setValue(SettingsKey::latencyInterval, 5.0);
    // Runs the pending events first; otherwise an unwanted signal could still be on its way when
    // the count is compared.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(changes, 1) << "other keys leave the page alone";
}

TEST(PageFrame, DayRangeShowsTheLastHourUntilTheStoredDayHasLoaded)
{
    QTemporaryDir dir;
    // Recording and reading share this clock, so the stored minute passes without any real
    // waiting.
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    HistoryStore history(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                         std::nullopt, std::nullopt, defaults, clock);
    // Stored: a minute of 0.2; in memory: the last minutes at 0.5.
    for (int i = 0; i < 60; ++i) {
        // One sample per fake second, flushed after every tenth: six flushes for the sixty
        // samples.
        history.recorder().record(QStringLiteral("cpu"), 0.2);
        clock.advance(1);
        if (i % 10 == 9)
            history.recorder().flush();
    }
    history.flushNow();
    // 120 samples from 120 seconds ago to one second ago, at a value that tells them apart from
    // the stored 0.2.
    TimeSeries memory;
    for (int i = 0; i < 120; ++i)
        memory.append(0.5, clock.now().addSecs(i - 120));

    // The scale of 100 applies to the samples in memory: 0.5 comes out as 50.
    const QList<Sample> shortRange = chartSamples(history, QStringLiteral("cpu"), memory, TimeRange::fiveMinutes, 100);
    ASSERT_FALSE(shortRange.isEmpty());
    EXPECT_DOUBLE_EQ(shortRange.last().value, 50);

    // The stored series has not been waited for yet, so the day range answers from memory, again
    // with 50.
    const QList<Sample> before = chartSamples(history, QStringLiteral("cpu"), memory, TimeRange::day, 100);
    ASSERT_FALSE(before.isEmpty()) << "the last hour from memory";
    EXPECT_DOUBLE_EQ(before.last().value, 50);
    // Loading finishes on its own time, so the entry is polled until ready; the same call then
    // starts with the stored 0.2.
    const auto entry = history.reads().storedSeries(QStringLiteral("cpu"), TimeRange::day, chartPoints);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entry->isLoaded(); }));
    const QList<Sample> after = chartSamples(history, QStringLiteral("cpu"), memory, TimeRange::day, 100);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NEAR(after.first().value, 0.2, 1e-9) << "the stored day, stored unscaled";
    EXPECT_LE(after.size(), chartPoints);
}
