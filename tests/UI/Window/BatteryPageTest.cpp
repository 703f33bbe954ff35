// The battery page: its model from plain inputs, and the page over a
// charging and a discharging battery.

#include "UI/Window/Pillars/AccessoryBatteriesBlock.h"
#include "UI/Window/Pillars/BatteryHealthBlock.h"
#include "UI/Window/Pillars/BatteryPage.h"

#include "Core/Format.h"
#include "UI/Charts/TrendChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/WindowPages.h"
#include "fakes/Window/PowerThermalFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The models built with this palette are checked by their texts, numbers, dates and flags and not
// by their colours, so it does not matter which theme is current when the tests run.
const Palette &batteryPalette()
{
    return ThemeState::shared().palette();
}

// Reduces the stats to their labels, in order, so one comparison covers which stats are there and
// how they are arranged. No stats give an empty list.
QStringList labels(const QList<Stat> &stats)
{
    QStringList result;
    for (const Stat &stat : stats)
        result.append(stat.label);
    return result;
}

// Builds samples two seconds apart from a fixed UTC noon, numbered from 0. For {-12.5, -3.25, 0,
// 18} the times are 12:00:00, 12:00:02, 12:00:04 and 12:00:06, so dates can be compared exactly
// whatever the local clock or time zone.
QList<Sample> batterySamples(std::initializer_list<double> values)
{
    QList<Sample> result;
    const QDateTime start(QDate(2026, 5, 14), QTime(12, 0), Qt::UTC);
    int i = 0;
    for (const double value : values) {
        result.append({i, start.addSecs(2 * i), value});
        ++i;
    }
    return result;
}

// Despite the name, the values lie a week apart: days({97, 93, 86}) falls on 1, 8 and 15 January
// 2026. The charted range therefore has a real width as soon as there are two values.
QList<Sample> days(std::initializer_list<double> values)
{
    QList<Sample> result;
    const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    int i = 0;
    for (const double value : values) {
        result.append({i, start.addDays(7 * i), value});
        ++i;
    }
    return result;
}

// The page in its frame over the fixture's monitors.
struct Page
{
    // The frame calls the lambda to create its page, and the pointer is kept on the way through so
    // tests can reach the page directly. Tests declare the fixture before the Page, so the page is
    // destroyed before the monitors it was given.
    explicit Page(PowerThermalFixture &f)
        : frame(Pillar::battery, f.defaults, [&](PillarPage &pillarPage) {
            page = new BatteryPage(f.series, f.sources(), pillarPage);
            return page;
        })
    {
        frame.resize(720, 900);
        // Fills the page once from the readings taken so far. Tick the fixture before making a
        // Page, or call refreshNow() again after a later tick.
        page->refreshNow();
    }

    // Must stay declared above the frame. Members are initialised in declaration order, so below
    // it the nullptr would overwrite the pointer that the lambda has just stored.
    BatteryPage *page = nullptr; // set while the frame is built
    PillarPage frame;
};

} // namespace

// Walks the combinations of missing and present readings. Where both temperatures are known, the
// one from the extras wins over the sensor's: 29 and 33 show 29. The sensor's figure is the
// fallback, and with no reading the list of stats is empty.
TEST(BatteryPage, SensorFiguresAndTemperatureChartOnlyWhereKnown)
{
    const struct
    {
        std::optional<double> registry;
        std::optional<double> sensor;
        std::optional<double> systemWatts;
        QStringList stats;
        std::optional<double> shownCelsius;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt},
        {std::nullopt, 33.0, std::nullopt, {QStringLiteral("Temperature")}, 33.0},
        {29.0, 33.0, std::nullopt, {QStringLiteral("Temperature")}, 29.0},
        {std::nullopt, std::nullopt, 14.2, {QStringLiteral("Computer using")}, std::nullopt},
        {29.0, std::nullopt, 14.2, {QStringLiteral("Temperature"), QStringLiteral("Computer using")}, 29.0},
    };
    for (const auto &c : cases) {
        BatteryPageInputs in;
        in.extras.temperatureCelsius = c.registry;
        in.extras.systemWatts = c.systemWatts;
        in.sensorTemperature = c.sensor;
        const BatteryPageModel model = batteryPageModel(in, batteryPalette());
        EXPECT_EQ(labels(model.sensorStats), c.stats);
        EXPECT_EQ(model.temperature.has_value(), c.shownCelsius.has_value());
        // Guards first(), which must not be called on the empty list of the row without readings.
        if (c.shownCelsius) {
            EXPECT_EQ(model.sensorStats.first().value, Format::temperature(*c.shownCelsius));
        }
        // The computer's power comes after the temperature, so last() finds it both when it stands
        // alone and when it is second.
        if (c.systemWatts) {
            EXPECT_EQ(model.sensorStats.last().value, QStringLiteral("14.2 W"));
        }
    }
}

TEST(BatteryPage, PowerChartIsPositiveAndAddsTheWholeComputerOnlyWithSamples)
{
    BatteryPageInputs in;
    in.wattsSamples = batterySamples({-12.5, -3.25, 0, 18});
    BatteryPageModel model = batteryPageModel(in, batteryPalette());
    ASSERT_EQ(model.power.size(), 1);
    QList<double> values;
    for (const Sample &sample : model.power.first().samples)
        values.append(sample.value);
    EXPECT_EQ(values, (QList<double>{12.5, 3.25, 0, 18}));
    // Changing the sign must leave the sample at its own time.
    EXPECT_EQ(model.power.first().samples.at(1).date, in.wattsSamples.at(1).date);

    // A single sample is enough to bring in the second series, which follows the battery's own.
    in.systemWattsSamples = batterySamples({20});
    model = batteryPageModel(in, batteryPalette());
    ASSERT_EQ(model.power.size(), 2);
    EXPECT_EQ(model.power.at(1).name, QStringLiteral("Whole computer"));
}

// Small but real use must not read as none: 0.03 and 0.049 would both round to 0.0, so they are
// written as under 0.1, while a measured zero stays "0.0 W". An unknown figure gets a dash, and
// its row prints as -1 if the check fails.
TEST(BatteryPage, ProcessEnergyTexts)
{
    const struct
    {
        std::optional<double> watts;
        const char *text;
    } cases[] = {
        {0.03, "< 0.1 W"}, {0.049, "< 0.1 W"}, {0.0, "0.0 W"}, {2.345, "2.3 W"}, {std::nullopt, "–"},
    };
    for (const auto &c : cases) {
        ProcessUsage process;
        process.energyWatts = c.watts;
        EXPECT_EQ(BatteryPageTexts::energy(process), QString::fromUtf8(c.text)) << c.watts.value_or(-1);
    }
}

// Two inputs are at work: external power picks the title, and whether process energy is reported
// picks the text for an empty list, either unavailable for good or still being collected.
TEST(BatteryPage, EnergyListSaysWhenTheSystemKeepsNoCounter)
{
    BatteryPageInputs in;
    in.externalPower = false;
    BatteryPageModel model = batteryPageModel(in, batteryPalette());
    EXPECT_EQ(model.processesTitle, QStringLiteral("Using battery now"));
    EXPECT_EQ(model.processesEmpty, QStringLiteral("Not available: the system doesn't report the energy each app uses."));

    in.externalPower = true;
    in.reportsProcessEnergy = true;
    model = batteryPageModel(in, batteryPalette());
    EXPECT_EQ(model.processesTitle, QStringLiteral("Using energy now"));
    EXPECT_EQ(model.processesEmpty, QStringLiteral("Collecting data…"));
}

// One day makes no trend, so fewer than two give no model. The rows fit a lower bound ten points
// under the lowest value, rounded down to a ten and held at 0: 86 gives 76 and then 70, 90 gives
// 80, and 5 would fall below zero and gives 0.
TEST(BatteryPage, HealthBlockNeedsTwoDaysAndBoundsItsScale)
{
    EXPECT_FALSE(batteryHealthModel({}, batteryPalette()));
    EXPECT_FALSE(batteryHealthModel(days({91}), batteryPalette()));

    const struct
    {
        QList<Sample> days;
        double lower;
    } cases[] = {
        {days({97, 93, 86}), 70},
        {days({90, 90}), 80},
        {days({40, 5}), 0},
        {days({100, 100}), 90},
    };
    for (const auto &c : cases) {
        const std::optional<BatteryHealthModel> model = batteryHealthModel(c.days, batteryPalette());
        ASSERT_TRUE(model);
        EXPECT_EQ(model->yLower, c.lower) << c.days.last().value;
        const ChartSpec chart = model->chart();
        EXPECT_EQ(chart.yUpper, 100);
        EXPECT_EQ(chart.yLower, c.lower);
        EXPECT_EQ(chart.domain.start, c.days.first().date);
        EXPECT_EQ(chart.domain.end, c.days.last().date);
        ASSERT_EQ(chart.layers.size(), 1);
        EXPECT_EQ(chart.layers.first().points.size(), c.days.size());
        // A point spans from the bottom of the scale up to its value, so its low end has to move
        // together with the axis bound.
        EXPECT_EQ(chart.layers.first().points.last().low, c.lower);
        EXPECT_EQ(chart.layers.first().points.last().high, c.days.last().value);
        EXPECT_FALSE(model->sentence.isEmpty());
    }
}

// The rows keep the order given and are not sorted by charge. The last flag is the stripe, which
// alternates starting with the first row, and 82.4 is shown as 82%.
TEST(BatteryPage, AccessoriesInOrderStripedFromTheFirst)
{
    BatteryPageInputs in;
    in.accessories = {{QStringLiteral("Mouse"), 30, false}, {QStringLiteral("Keyboard"), 82.4, true},
                      {QStringLiteral("Headset"), 100, false}};
    const BatteryPageModel model = batteryPageModel(in, batteryPalette());
    EXPECT_EQ(model.accessories, (QList<AccessoryRow>{{QStringLiteral("Mouse"), false, QStringLiteral("30%"), true},
                                                      {QStringLiteral("Keyboard"), true, QStringLiteral("82%"), false},
                                                      {QStringLiteral("Headset"), false, QStringLiteral("100%"), true}}));
}

TEST(BatteryPage, ChargingBattery)
{
    PowerThermalFixture f;
    f.useSupplies(QStringLiteral("sensors-battery-charging"));
    f.accessories = {{QStringLiteral("MX Master 3"), 64, true}};
    // The readings come before the Page is made, since its one refresh has to find a power history
    // already there.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(f.tickBattery());
    Page p(f);
    BatteryPage &page = *p.page;

    EXPECT_EQ(page.hero()->model().value, QStringLiteral("56%"));
    const QList<Stat> &stats = page.stats()->stats();
    ASSERT_EQ(labels(stats), (QStringList{QStringLiteral("State"), QStringLiteral("Cycles"), QStringLiteral("Health")}));
    EXPECT_TRUE(stats.at(0).value.startsWith(QStringLiteral("Charging"))) << stats.at(0).value.toStdString();
    EXPECT_EQ(stats.at(1).value, QStringLiteral("87"));
    EXPECT_EQ(stats.at(2).value, QStringLiteral("90%"));
    EXPECT_TRUE(page.sensorStats()->isVisibleTo(&page));
    EXPECT_EQ(page.sensorStats()->stats().first().value, Format::temperature(31.2));
    EXPECT_TRUE(page.temperatureBlock()->isVisibleTo(&page));
    EXPECT_FALSE(page.powerSaverNote()->isVisibleTo(&page));

    const BatteryPageModel &model = page.model();
    ASSERT_EQ(model.power.size(), 1) << "Linux has no whole-computer figure";
    // Without this an empty list would let the loop below pass having checked nothing.
    ASSERT_FALSE(model.power.first().samples.isEmpty());
    for (const Sample &sample : model.power.first().samples)
        EXPECT_GT(sample.value, 0);
    // The low limit is not set in this test, so 15 is what the page uses by default. The
    // discharging test sets 25 and gets 25.
    EXPECT_EQ(model.chargeThreshold, 15);
    EXPECT_EQ(page.processes()->titleLabel()->text(), QStringLiteral("Using energy now"));
    EXPECT_TRUE(page.accessoriesBlock()->isVisibleTo(&page));
    EXPECT_FALSE(page.healthBlock()->isVisibleTo(&page)) << "no stored days yet";
}

TEST(BatteryPage, DischargingBattery)
{
    PowerThermalFixture f;
    f.useSupplies(QStringLiteral("sensors-intel-laptop"));
    f.defaults.setValue(QStringLiteral("batteryLowLimit"), 25.0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(f.tickBattery());
    // The sign is still in the monitor's history here, while the page's samples further down are
    // positive. The page's model drops it, not the monitor.
    ASSERT_LT(f.battery.histories().wattsHistory().lastValue(), 0) << "the monitor keeps the sign";
    Page p(f);
    BatteryPage &page = *p.page;

    EXPECT_EQ(page.hero()->model().value, QStringLiteral("77%"));
    const QList<Stat> &stats = page.stats()->stats();
    EXPECT_FALSE(stats.at(0).value.startsWith(QStringLiteral("Charging")));
    EXPECT_EQ(stats.at(1).value, QStringLiteral("312"));
    EXPECT_EQ(stats.at(2).value, QStringLiteral("90%"));
    EXPECT_FALSE(page.sensorStats()->isVisibleTo(&page)) << "neither temperature nor the computer's power";
    EXPECT_FALSE(page.temperatureBlock()->isVisibleTo(&page));
    EXPECT_FALSE(page.accessoriesBlock()->isVisibleTo(&page));
    EXPECT_EQ(page.model().chargeThreshold, 25);
    const QList<Sample> &power = page.model().power.first().samples;
    ASSERT_FALSE(power.isEmpty());
    EXPECT_NEAR(power.last().value, 9.87, 0.01);
    EXPECT_EQ(page.processes()->titleLabel()->text(), QStringLiteral("Using battery now"));
    EXPECT_EQ(page.processes()->emptyLabel()->text(),
              QStringLiteral("Not available: the system doesn't report the energy each app uses."));

    // Power saving shows its note, and leaving it takes the note away at once.
    f.powerSaver.set(true);
    // The test drives both steps itself, a new reading and then a refresh of the page, instead of
    // waiting for either to happen.
    ASSERT_TRUE(f.tickBattery());
    page.refreshNow();
    EXPECT_TRUE(page.powerSaverNote()->isVisibleTo(&page));
    f.powerSaver.set(false);
    ASSERT_TRUE(f.tickBattery());
    page.refreshNow();
    EXPECT_FALSE(page.powerSaverNote()->isVisibleTo(&page));
}

// Two stored days, 60 apart, are enough for the trend to appear. The lowest is 90, so the scale
// starts at 80, as in the health table above.
TEST(BatteryPage, StoredHealthDaysShowTheTrend)
{
    PowerThermalFixture f;
    f.useSupplies(QStringLiteral("sensors-intel-laptop"));
    ASSERT_TRUE(f.tickBattery());
    const QDateTime today = f.clock.now();
    f.history.recorder().recordBatteryHealth(96, 200, std::nullopt, today.addDays(-60));
    f.history.recorder().recordBatteryHealth(90, 312, std::nullopt, today);
    // Writes the recorded days out before the page is made and looks for them.
    f.history.flushNow();
    Page p(f);
    // The stored days may reach the page some time after it asks, so it is refreshed on each pass
    // until the block shows or the wait gives up.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        p.page->refreshNow();
        return p.page->healthBlock()->isVisibleTo(p.page);
    }));
    EXPECT_EQ(p.page->healthBlock()->chart()->chart().yLower, 80);
    EXPECT_EQ(p.page->healthBlock()->chart()->accessibleName(), QStringLiteral("Battery health over time"));
    EXPECT_FALSE(p.page->healthBlock()->chart()->accessibleDescription().isEmpty());
}

// The signal is emitted by hand in place of a click in the list. The window's model must then hold
// the section for that very process, checked straight after the emit, so the selection has to take
// effect at once.
TEST(BatteryPage, WindowSectionOpensTheChosenProcess)
{
    PowerThermalFixture f;
    f.useSupplies(QStringLiteral("sensors-battery-charging"));
    ASSERT_TRUE(f.tickBattery());
    MainWindowModel model;
    PageContext context;
    const std::optional<PillarPageSources> sources = f.sources();
    context.model = &model;
    context.section = WindowSection{WindowSection::Kind::pillar, Pillar::battery, {}};

    const std::unique_ptr<QWidget> shown(BatteryPage::make(&f.series, sources, context));
    auto *frame = qobject_cast<PillarPage *>(shown.get());
    ASSERT_TRUE(frame);
    auto *page = qobject_cast<BatteryPage *>(frame->page());
    ASSERT_TRUE(page);
    ProcessUsage usage;
    usage.id = 4242;
    usage.startTime = 7;
    usage.name = QStringLiteral("firefox-esr");
    Q_EMIT page->processes()->processSelected(usage);
    EXPECT_EQ(model.section(), WindowSection::ofProcess(usage));

    // Without the monitor the section keeps its placeholder.
    const std::unique_ptr<QWidget> placeholder(BatteryPage::make(nullptr, sources, context));
    // The same sources and context are passed as before, so the missing monitor alone decides that
    // a plain widget comes back instead of a framed page.
    EXPECT_FALSE(qobject_cast<PillarPage *>(placeholder.get()));
}
