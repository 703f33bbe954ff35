// The processor, memory and graphics pages: their view models, and the pages
// on live monitors in the pillar frame.

#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/CoreBars.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"

#include "Alerts/CPUEvaluator.h"
#include "Readings/CPUReading.h"
#include "Settings/SettingsKey.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/Palette.h"
#include "UI/Theme/ViewRefresh.h"
#include "Kit/ThemeState.h"
#include "fakes/Window/PillarPagesFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Decimal units, as the pages print them: 16 * gbBytes reads "16 GB" and 512 * mbBytes reads "512
// MB". The fixture's installed memory is counted in steps of 1ull << 30 instead, so the two must
// not be mixed in an expected value.
constexpr std::uint64_t mbBytes = 1'000'000;
constexpr std::uint64_t gbBytes = 1'000'000'000;

// The summary and the message differ so that a test can tell which one reached the header: the
// status line is expected to read "Busy", the message, and not "Fine".
PillarStatus pageStatus(Pillar pillar, AlertLevel level)
{
    PillarStatus status;
    status.pillar = pillar;
    status.level = level;
    status.summary = QStringLiteral("Fine");
    status.message = QStringLiteral("Busy");
    return status;
}

// Flushes the chart's own refresher before reading, because flushing the page does not by itself
// prove that the chart has taken the new data. The result of shown() is dereferenced unchecked, so
// the chart must have a plot. Call this again after a change instead of relying on an earlier
// reference.
const TrendChartPlot &plotOf(TrendChart *chart)
{
    chart->refresher().flush();
    return chart->shown()->plot;
}

} // namespace

// Pins the points where a core's colour changes for several limits. With a limit of 80, 85% is
// orange and 90% is red; with a limit of 40, 59% is still orange and 60% is red. A limit of 120
// cannot be reached, so a full core keeps the accent colour.
TEST(CPUPage, CoreBarsFollowTheLimitRule)
{
    const Palette palette = Palette::light();
    const struct
    {
        // The limit is a percentage while the usage is a fraction of one core, so 80 and 0.79 lie
        // just one point apart.
        double limit;
        double usage;
        QColor color;
        // The fill stays within 0 and 1 whatever the usage: 1.7 fills the bar and reads "100",
        // while -0.3 and NaN both give an empty bar that reads "0".
        double fill;
        const char *label;
    } cases[] = {
        {80, 0.79, palette.accent, 0.79, "79"}, {80, 0.85, palette.orange, 0.85, "85"},
        {80, 0.90, palette.red, 0.90, "90"},    {40, 0.59, palette.orange, 0.59, "59"},
        {40, 0.60, palette.red, 0.60, "60"},    {100, 1.00, palette.orange, 1.00, "100"},
        {120, 1.00, palette.accent, 1.00, "100"}, {80, 1.7, palette.red, 1.0, "100"},
        {80, -0.3, palette.accent, 0.0, "0"},   {80, std::nan(""), palette.accent, 0.0, "0"},
    };
    for (const auto &c : cases) {
        const QList<CoreBar> bars = coreBars({c.usage}, c.limit, palette);
        // Fatal on failure, because the checks that follow index the first bar.
        ASSERT_EQ(bars.size(), 1);
        EXPECT_EQ(bars[0].color, c.color) << c.limit << " " << c.usage;
        EXPECT_DOUBLE_EQ(bars[0].fill, c.fill) << c.usage;
        EXPECT_EQ(bars[0].label, QLatin1String(c.label)) << c.usage;
    }
}

// Covers the two ends of the model: default inputs, which must give zeros and no status line, and
// a machine under critical load.
TEST(CPUPage, ModelBeforeAndAfterSamples)
{
    const Palette palette = Palette::dark();
    const CPUPageModel empty = CPUPageModel::make({}, palette);
    EXPECT_EQ(empty.hero.value, QStringLiteral("0%"));
    EXPECT_FALSE(empty.hero.statusLine);
    QStringList values;
    // Label and value are joined so that one comparison checks the texts, the figures and their
    // order together.
    for (const Stat &stat : empty.stats)
        values.append(stat.label + QLatin1Char('=') + stat.value);
    EXPECT_EQ(values, (QStringList{QStringLiteral("User=0%"), QStringLiteral("System=0%"), QStringLiteral("Cores=0")}));
    EXPECT_TRUE(empty.cores.isEmpty());
    EXPECT_EQ(empty.usageColor, palette.accent);

    CPUPageInputs busy;
    busy.totalUsage = 0.936;
    busy.userUsage = 0.7;
    busy.systemUsage = 0.236;
    busy.perCoreUsage = {0.95, 0.9, 0.92, 0.97};
    busy.status = pageStatus(Pillar::cpu, AlertLevel::critical);
    busy.level = AlertLevel::critical;
    const CPUPageModel model = CPUPageModel::make(busy, palette);
    // Figures are rounded, not cut: 0.936 gives 93.6 and reads 94%, and the system share of 0.236
    // reads 24%. The core count is the length of the per-core list.
    EXPECT_EQ(model.hero.value, QStringLiteral("94%"));
    EXPECT_EQ(model.hero.statusLine, QStringLiteral("Busy"));
    EXPECT_EQ(model.stats[1].value, QStringLiteral("24%"));
    EXPECT_EQ(model.stats[2].value, QStringLiteral("4"));
    EXPECT_EQ(model.usageColor, palette.red);
}

// Follows one page through its three sources: the samples of the monitor, the limit in the
// settings and the status published by the engine.
TEST(CPUPage, FollowsTheMonitorEngineAndLimit)
{
    PillarPagesFixture d;
    auto [frame, page] = d.page<CPUPage>(Pillar::cpu);
    ASSERT_NE(page, nullptr);
    d.sampleCpu({0.1, 0.1});
    d.sampleCpu({0.3, 0.86});
    page->refresher().flush();
    // The figure is the mean of the latest sample, (0.3 + 0.86) / 2 = 0.58. The first sample would
    // have given 10%.
    EXPECT_EQ(page->model().hero.value, QStringLiteral("58%"));
    const Palette &palette = ThemeState::shared().palette();
    ASSERT_EQ(page->model().cores.size(), 2);
    // The second core is at 86%, over the limit of 80 but below the 90% where red begins.
    EXPECT_EQ(page->model().cores[1].color, palette.orange);
    // The bars widget must hold the same list as the model, which shows that the refresh passed it
    // on.
    EXPECT_EQ(page->cores()->bars(), page->model().cores);

    const TrendChartPlot &plot = plotOf(page->usageChart());
    ASSERT_EQ(plot.series.size(), 2);
    EXPECT_EQ(plot.series[0].name, QStringLiteral("System"));
    EXPECT_EQ(plot.series[1].name, QStringLiteral("User"));
    ASSERT_FALSE(plot.series[1].samples.isEmpty());
    // Two thirds of the 58% count as user time, about 38.7. A fraction that was not scaled would
    // be near 0.39 and fall far outside the tolerance.
    EXPECT_NEAR(plot.series[1].samples.last().value, 58.0 * 2 / 3, 0.5) << "live fractions shown as percentages";
    EXPECT_TRUE(plot.stacked);
    EXPECT_EQ(plot.yMax, 100);
    // The limit in force before this test writes one.
    EXPECT_EQ(plot.threshold, 80);

    // A new limit recolours the cores and moves the line; the engine's level colours the series.
    d.f.defaults->setValue(SettingsKey::cpuLimit, 50.0);
    PillarStatuses statuses;
    statuses.insert(Pillar::cpu, pageStatus(Pillar::cpu, AlertLevel::warning));
    d.f.engine->publish(statuses);
    // The changed setting reaches the frame through the event loop. Flushing before it arrives
    // would build the model with the old limit of 80.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return frame->inputs().limits.cpu == 50; }, 2000));
    page->refresher().flush();
    // The sample has not changed: the same 86% turns from orange to red because the limit dropped
    // to 50.
    EXPECT_EQ(page->model().cores[1].color, palette.red);
    EXPECT_EQ(page->model().hero.statusLine, QStringLiteral("Busy"));
    EXPECT_EQ(plotOf(page->usageChart()).threshold, 50);
    // The warning level colours the user series orange, while the core above is red: the series
    // follows the engine's level and the cores follow the limit.
    EXPECT_EQ(plotOf(page->usageChart()).series[1].color, palette.orange);
}

// The header's big figure is the live sample; the alert's sentence beside it,
// evaluated from an earlier one, quotes no figure of its own to contradict it.
// The notification's text keeps its figure.
TEST(CPUPage, TheHeaderShowsOneProcessorFigure)
{
    // With a heaviest process given, its name is what the alert's sentence must mention.
    ProcessUsage heaviest;
    heaviest.id = 4242;
    heaviest.name = QStringLiteral("cruncher");
    const struct
    {
        const char *name;
        std::optional<ProcessUsage> heaviest;
        bool systemDominated;
        QString says;
    } cases[] = {
        {"a process", heaviest, false, QStringLiteral("cruncher")},
        {"the system", std::nullopt, true, QStringLiteral("The system itself")},
        {"nobody named", std::nullopt, false, QStringLiteral("heavy load")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PillarPagesFixture d;
        auto [frame, page] = d.page<CPUPage>(Pillar::cpu);
        ASSERT_NE(page, nullptr);
        d.sampleCpu({0.1, 0.1});
        d.sampleCpu({0.3, 0.86});
        CPUReading reading;
        // Far from the 58% of the live samples, so a figure taken from the alert could not pass
        // for the live one.
        reading.totalUsage = 0.99;
        const PillarStatus alert = CPUEvaluator(*d.f.defaults).cpuStatus(reading, c.heaviest, c.systemDominated);
        // Checks the premise: the full message does quote 99%. Without this, the missing percent
        // sign in the header would prove nothing.
        ASSERT_TRUE(alert.message.contains(QStringLiteral("99%"))) << alert.message.toStdString();
        PillarStatuses statuses;
        statuses.insert(Pillar::cpu, alert);
        d.f.engine->publish(statuses);
        // The flush is inside the loop because the published status may arrive in a later pass of
        // the event loop, after a single flush would already have run.
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            page->refresher().flush();
            return page->hero()->statusLabel()->text().contains(c.says);
        }, 2000)) << page->hero()->statusLabel()->text().toStdString();
        EXPECT_EQ(page->hero()->valueLabel()->text(), QStringLiteral("58%"));
        EXPECT_FALSE(page->hero()->statusLabel()->text().contains(u'%'))
            << page->hero()->statusLabel()->text().toStdString();
    }
}

// Works on the model alone, without a monitor, and changes one input at a time to show which one
// brings the swap's detail line and which its colour.
TEST(MemoryPage, StatsAndThresholds)
{
    const Palette palette = Palette::light();
    MemoryPageInputs in;
    in.totalBytes = 16 * gbBytes;
    // 12.3 GB used of 16 GB leaves the 3.7 GB expected in the third figure.
    in.usedBytes = std::uint64_t(12.3 * double(gbBytes));
    in.freeBytes = in.totalBytes - in.usedBytes;
    in.swapUsedBytes = 512 * mbBytes;
    in.swapLimit = 50;
    in.memoryLimit = 85;
    MemoryPageModel model = MemoryPageModel::make(in, palette);
    EXPECT_EQ(model.hero.value, QStringLiteral("12.3"));
    EXPECT_EQ(model.hero.unit, QStringLiteral("GB / 16 GB"));
    EXPECT_EQ(model.memoryTop, double(16 * gbBytes));
    // Both limits are shares of the installed memory: 85% of 16 GB is 13.6 GB, and the swap limit
    // of 50% is 8 GB, although no swap size has been set yet.
    EXPECT_DOUBLE_EQ(*model.memoryThreshold, 13.6 * double(gbBytes));
    EXPECT_DOUBLE_EQ(*model.swapThreshold, 8.0 * double(gbBytes));
    ASSERT_EQ(model.stats.size(), 3);
    EXPECT_EQ(model.stats[1].label, QStringLiteral("Swap"));
    EXPECT_EQ(model.stats[1].value, QStringLiteral("512 MB"));
    EXPECT_FALSE(model.stats[1].detail) << "no swap files, no detail line";
    // An invalid colour means that the figure has no level colour of its own.
    EXPECT_FALSE(model.stats[1].color.isValid());
    EXPECT_EQ(model.stats[2].value, QStringLiteral("3.7 GB"));
    QStringList segments;
    for (const MemorySegment &segment : model.segments)
        segments.append(segment.name);
    // All four names appear although the inputs set no bytes for the first three, so a segment
    // without a value is not dropped from the list.
    EXPECT_EQ(segments, (QStringList{QStringLiteral("App"), QStringLiteral("Wired"), QStringLiteral("Comp."),
                                     QStringLiteral("Free")}));

    // The swap figure takes the swap's level only once memory has a status.
    in.swapUsedBytes = 3 * gbBytes / 2;
    // A known swap size adds the detail line, while the figure itself still shows what is used,
    // 1.5 GB.
    in.swapTotalBytes = 4 * gbBytes;
    model = MemoryPageModel::make(in, palette);
    EXPECT_EQ(model.stats[1].value, QStringLiteral("1.5 GB"));
    EXPECT_EQ(model.stats[1].detail, QStringLiteral("Swap files: 4.0 GB"));
    EXPECT_FALSE(model.stats[1].color.isValid());
    in.status = pageStatus(Pillar::memory, AlertLevel::normal);
    // The memory level stays normal while the swap level is critical, so the red can come only
    // from the swap's own level.
    in.status->swapLevel = AlertLevel::critical;
    EXPECT_EQ(MemoryPageModel::make(in, palette).stats[1].color, palette.red);
    in.status->swapLevel = AlertLevel::normal;
    EXPECT_FALSE(MemoryPageModel::make(in, palette).stats[1].color.isValid());

    // Before the installed memory is known no chart has a bound or a line at 0.
    const MemoryPageModel unknown = MemoryPageModel::make({}, palette);
    // An unknown total gives empty optionals. A 0 would be taken for a real bound or line.
    EXPECT_FALSE(unknown.memoryTop);
    EXPECT_FALSE(unknown.memoryThreshold);
    EXPECT_FALSE(unknown.swapThreshold);
}

// Checks that limits changed after the page was made reach its charts, and that the swap limit is
// measured against the installed memory and not against the swap files.
TEST(MemoryPage, ChartsDrawTheLimitsOfTheInstalledMemory)
{
    PillarPagesFixture d;
    auto [frame, page] = d.page<MemoryPage>(Pillar::memory);
    d.f.defaults->setValue(SettingsKey::memoryLimit, 85.0);
    d.f.defaults->setValue(SettingsKey::swapLimit, 25.0);
    // Waits for the swap limit, which was written last, before any sample is taken.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return frame->inputs().limits.swap == 25; }, 2000));
    d.sampleMemory(6 * gbBytes, 2 * gbBytes, 1 * gbBytes, SwapUsage{8 * gbBytes, 1 * gbBytes});
    d.sampleMemory(7 * gbBytes, 2 * gbBytes, 1 * gbBytes, SwapUsage{8 * gbBytes, 2 * gbBytes});
    page->refresher().flush();

    const double installed = 16.0 * (1ull << 30); // the fixture's memory modules
    const TrendChartPlot &used = plotOf(page->usedChart());
    EXPECT_EQ(used.yMax, installed);
    EXPECT_DOUBLE_EQ(*used.threshold, 0.85 * installed);
    EXPECT_TRUE(used.binaryAxis);
    ASSERT_EQ(used.series.size(), 1);
    // The used figure is the sum of the three parts of the last sample: 7 + 2 + 1 = 10 GB.
    EXPECT_EQ(used.series[0].samples.last().value, double(10 * gbBytes));
    const TrendChartPlot &swap = plotOf(page->swapChart());
    EXPECT_FALSE(swap.yMax) << "the swap chart scales to its data and its line";
    // A quarter of the 16 GiB installed, so 4 GiB. A quarter of the 8 GB of swap files would be 2
    // GB.
    EXPECT_DOUBLE_EQ(*swap.threshold, 0.25 * installed);
    EXPECT_EQ(swap.series[0].name, QStringLiteral("Swap"));
    const TrendChartPlot &pressure = plotOf(page->pressureChart());
    EXPECT_EQ(pressure.yMax, 100);
    EXPECT_FALSE(pressure.threshold);
    EXPECT_EQ(page->stats()->stats()[1].detail, QStringLiteral("Swap files: 8.0 GB"));
}

// An unknown figure shows a dash: a model name that is missing, empty or blank, and a usage the
// driver does not publish.
TEST(GPUPage, UnknownModelAndUnpublishedUsage)
{
    const Palette palette = Palette::light();
    const struct
    {
        std::optional<QString> name;
        const char *shown;
    } names[] = {
        {std::nullopt, "—"}, {QString(), "—"}, {QStringLiteral("  "), "—"},
        {QStringLiteral("AMD Radeon RX 6600"), "AMD Radeon RX 6600"},
    };
    for (const auto &c : names) {
        GPUPageInputs in;
        in.name = c.name;
        // The expected texts are decoded as UTF-8 because the dash takes several bytes; read as
        // Latin-1 it would become several characters.
        EXPECT_EQ(GPUPageModel::make(in, palette).stats[0].value, QString::fromUtf8(c.shown));
    }

    GPUPageInputs in;
    in.usage = 0.426;
    in.usedMemoryBytes = 900 * mbBytes;
    in.allocatedMemoryBytes = gbBytes;
    // No status is set here, so the level by itself must turn the usage colour red.
    in.level = AlertLevel::critical;
    GPUPageModel model = GPUPageModel::make(in, palette);
    EXPECT_EQ(model.hero.value, QStringLiteral("43%"));
    EXPECT_EQ(model.stats[1].value, QStringLiteral("900 MB"));
    EXPECT_EQ(model.stats[2].value, QStringLiteral("1.0 GB"));
    EXPECT_EQ(model.usageColor, palette.red);
    EXPECT_EQ(model.memoryColor, palette.accent) << "the memory chart keeps the accent colour";
    // The usage of 0.426 is still set, so the flag must win over a value that is present.
    in.publishesUsage = false;
    EXPECT_EQ(GPUPageModel::make(in, palette).hero.value, QStringLiteral("—"));
}

// Usage and memory share the path from sample to chart but not the unit: usage is drawn in
// percent, memory in bytes.
TEST(GPUPage, ScalesOnlyTheLiveUsage)
{
    PillarPagesFixture d;
    auto [frame, page] = d.page<GPUPage>(Pillar::gpu);
    d.sampleGpu(37, 1536 * mbBytes, 4 * gbBytes, QByteArray("\xff\xfe"));
    page->refresher().flush();
    EXPECT_EQ(page->model().hero.value, QStringLiteral("37%"));
    EXPECT_EQ(page->model().stats[0].value, QStringLiteral("—")) << "a model name that is not text";
    EXPECT_EQ(page->model().stats[1].value, QStringLiteral("1.5 GB"));
    const TrendChartPlot &usage = plotOf(page->usageChart());
    EXPECT_EQ(usage.series[0].samples.last().value, 37);
    // The limit in force when no setting has been written.
    EXPECT_EQ(usage.threshold, 90);
    // The bytes arrive unchanged; the percent scaling must not touch this series.
    EXPECT_EQ(plotOf(page->memoryChart()).series[0].samples.last().value, double(1536 * mbBytes));

    // The driver stops publishing: the figure says so instead of repeating the last one.
    d.sampleGpu(std::nullopt, 0, 0);
    page->refresher().flush();
    EXPECT_EQ(page->model().hero.value, QStringLiteral("—"));
}

// A computer without swap: the swap chart has no limit line, so its axis is
// not stretched to a limit nothing can reach.
TEST(MemoryPage, WithoutSwapTheSwapChartHasNoLimit)
{
    PillarPagesFixture d;
    auto [frame, page] = d.page<MemoryPage>(Pillar::memory);
    // A limit is set and awaited, so the missing line below comes from the missing swap and not
    // from a missing limit.
    d.f.defaults->setValue(SettingsKey::swapLimit, 50.0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return frame->inputs().limits.swap == 50; }, 2000));
    d.sampleMemory(6 * gbBytes, 2 * gbBytes, 1 * gbBytes, SwapUsage{0, 0});
    d.sampleMemory(7 * gbBytes, 2 * gbBytes, 1 * gbBytes, SwapUsage{0, 0});
    page->refresher().flush();
    const TrendChartPlot &swap = plotOf(page->swapChart());
    EXPECT_FALSE(swap.threshold);
    // Half of the installed 16 GiB would put a line near 8.6 GB and stretch the axis to it.
    // Without the line the axis ends below 1 GB.
    EXPECT_LT(swap.chart(std::nullopt).yUpper, double(gbBytes));
    EXPECT_TRUE(plotOf(page->usedChart()).threshold) << "memory keeps its limit";
}
