// The thermal page: the state's scale, the fan figure, the model with and
// without sensors, and the hero that explains instead of offering an action.

#include "UI/Window/Pillars/ThermalPage.h"

#include "Core/Format.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "fakes/Window/PowerThermalFixture.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Read from the shared theme state at each call, so the expected colours follow the theme in force
// instead of being fixed values.
const Palette &palette()
{
    return ThemeState::shared().palette();
}

// Keeps the order of the stats, so one comparison checks both which figures are there and where
// they stand.
QStringList thermalLabels(const QList<Stat> &stats)
{
    QStringList result;
    for (const Stat &stat : stats)
        result.append(stat.label);
    return result;
}

// Builds a thermal page inside its frame. The frame's constructor takes a factory that stores the
// new page in `page`, so `page` has to be declared before `frame`: members are initialised in
// declaration order, and declared later its nullptr would overwrite the stored pointer.
struct ThermalRig
{
    explicit ThermalRig(PowerThermalFixture &f)
        : frame(Pillar::thermal, f.defaults, [&](PillarPage &pillarPage) {
            page = new ThermalPage(f.series, f.sources(), pillarPage);
            return page;
        })
    {
        // Refreshed by hand once, so the tests can read models and block visibility right after
        // construction. What a test wants on the page has to be in the fixture before the rig is
        // made.
        frame.resize(720, 900);
        page->refreshNow();
    }

    ThermalPage *page = nullptr; // set while the frame is built
    PillarPage frame;
};

} // namespace

// Every step up to and including the current one takes the state's colour, and the rest keep the
// track colour. For serious the index is 2, so steps 0 to 2 are red and step 3 is track.
TEST(ThermalPage, ScaleFillsUpToTheStateInItsColour)
{
    const Palette &p = palette();
    const QColor track = Theme::track(p);
    // The last row casts a number that matches no listed state; it has to fall back to the look of
    // nominal, index 0 with one accent step.
    const struct
    {
        ThermalState state;
        int current;
        QList<QColor> fills;
    } cases[] = {
        {ThermalState::nominal, 0, {p.accent, track, track, track}},
        {ThermalState::fair, 1, {p.orange, p.orange, track, track}},
        {ThermalState::serious, 2, {p.red, p.red, p.red, track}},
        {ThermalState::critical, 3, {p.red, p.red, p.red, p.red}},
        {ThermalState(42), 0, {p.accent, track, track, track}},
    };
    for (const auto &c : cases) {
        const ThermalScale scale(c.state);
        EXPECT_EQ(scale.currentIndex(), c.current) << int(c.state);
        const QList<ThermalScale::Segment> segments = scale.segments(p);
        // Asserted, because the loop below reads four segments by index.
        ASSERT_EQ(segments.size(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(segments.at(i).fill, c.fills.at(i)) << int(c.state) << " step " << i;
            EXPECT_EQ(segments.at(i).isCurrent, i == c.current);
        }
    }
    EXPECT_EQ(ThermalScale(ThermalState::fair).currentLabel(), QStringLiteral("Moderate"));
}

// An empty list and a standing fan read differently. Speeds of 0.4 and 0.9 are both below 1 and
// give "Off", so 0.9 is not rounded up to "1 rpm". With 1200 and 2400.4 the faster fan counts,
// rounded and grouped as "2,400 rpm", not the mean of about 1,800.
TEST(ThermalPage, FanFigure)
{
    using Fan = ThermalMonitor::Fan;
    const struct
    {
        QList<Fan> fans;
        const char *text;
    } cases[] = {
        {{}, "No fan"},
        {{Fan{0.4, {}, {}}, Fan{0.9, {}, {}}}, "Off"},
        {{Fan{1200, {}, {}}, Fan{2400.4, {}, 6000}}, "2,400 rpm"},
        {{Fan{1, {}, {}}}, "1 rpm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThermalPageTexts::fanValue(c.fans), QLatin1String(c.text));
}

// The inputs are built up in stages on one `in`, and each model is computed from all that was set
// so far. A change to an early stage therefore reaches the later checks too.
TEST(ThermalPage, SensorsDecideTheFiguresAndCharts)
{
    ThermalPageInputs in;
    in.stateLabel = QStringLiteral("Nominal");
    in.explanation = QStringLiteral("Cool.");

    // No sensors: the state label as the figure, the scale, no stats or charts.
    ThermalPageModel model = thermalPageModel(in, palette());
    EXPECT_EQ(model.hero.value, QStringLiteral("Nominal"));
    EXPECT_FALSE(model.hasSensors);
    EXPECT_TRUE(model.stats.isEmpty());
    EXPECT_FALSE(model.fans);
    EXPECT_EQ(model.scale.size(), 4);

    // Sensors, the processor not read yet.
    in.hasSensors = true;
    // Only the graphics temperature is known here. It fills its own stat but does not stand in for
    // the processor's as the hero's figure, which stays the state label.
    in.gpuTemperature = 51;
    model = thermalPageModel(in, palette());
    EXPECT_EQ(model.hero.value, QStringLiteral("Nominal"));
    // The order matters as well: the checks below, and the fan check in the critical test, pick
    // stats by position.
    EXPECT_EQ(thermalLabels(model.stats), (QStringList{QStringLiteral("Thermal state"), QStringLiteral("CPU"),
                                                QStringLiteral("GPU"), QStringLiteral("Fan")}));
    EXPECT_EQ(model.stats.at(1).value, QStringLiteral("—"));
    EXPECT_EQ(model.stats.at(2).value, Format::temperature(51));
    EXPECT_EQ(model.stats.at(3).value, QStringLiteral("No fan"));
    EXPECT_FALSE(model.fans) << "no fans, no fan chart";

    // With a processor reading the hero's figure changes from the state label to the temperature.
    in.cpuTemperature = 71.6;
    in.level = AlertLevel::warning;
    model = thermalPageModel(in, palette());
    EXPECT_EQ(model.hero.value, Format::temperature(71.6));
    ASSERT_EQ(model.temperature.size(), 2);
    EXPECT_EQ(model.temperature.first().color, palette().orange) << "the processor line takes the level's colour";

    // The fan chart's top is the highest maximum any fan reports; none reports: no top.
    using Fan = ThermalMonitor::Fan;
    // In the second row the middle fan has no maximum and is passed over, leaving 5200 and 6100,
    // so the top is 6100. In the first row the chart is still there, just without a top.
    const struct
    {
        QList<Fan> fans;
        std::optional<double> yMax;
    } fanCases[] = {
        {{Fan{1800, {}, {}}}, std::nullopt},
        {{Fan{1800, {}, 5200}, Fan{1700, 1000, {}}, Fan{1900, {}, 6100}}, 6100},
    };
    for (const auto &c : fanCases) {
        in.fans = c.fans;
        model = thermalPageModel(in, palette());
        ASSERT_TRUE(model.fans);
        EXPECT_EQ(model.fans->yMax, c.yMax);
    }
}

// The published status carries a message, advice and a quit action. The hero takes over its level,
// but its status line comes from the thermal monitor and the advice and action are dropped.
TEST(ThermalPage, CriticalStatusShowsOnlyTheExplanation)
{
    PowerThermalFixture f;
    f.state.state = ThermalState::critical;
    f.useSensors(96.0, 88.0, {{5800, 6000}});
    // The pass has to follow the state and sensor values set above and come before the rig, whose
    // single refresh shows what the monitor has read by then.
    ASSERT_TRUE(f.passThermal());
    ASSERT_TRUE(f.thermal.reading().hasSensors);
    PillarStatus status;
    status.pillar = Pillar::thermal;
    status.level = AlertLevel::critical;
    status.title = QStringLiteral("Too hot");
    status.summary = QStringLiteral("Hot");
    status.message = QStringLiteral("Your computer is throttling, mostly because of stress-ng.");
    status.advice = QStringLiteral("Quit stress-ng.");
    // Given a real action on purpose: without one, the check that the hero has none would prove
    // nothing.
    status.action = AdviceAction::quit({4242, 7, QStringLiteral("stress-ng"), QStringLiteral("stress-ng")});
    f.publish(status);
    ThermalRig p(f);
    ThermalPage &page = *p.page;

    const PageHeroModel &hero = page.hero()->model();
    EXPECT_EQ(hero.value, Format::temperature(96));
    EXPECT_EQ(hero.level, AlertLevel::critical);
    EXPECT_EQ(hero.statusLine, f.thermal.state().stateExplanation());
    EXPECT_FALSE(hero.advice);
    EXPECT_FALSE(hero.action);
    // The rig never calls show(), so isVisible() would be false in any case; isVisibleTo() tells
    // whether the button itself was hidden within the hero.
    EXPECT_FALSE(page.hero()->actionButton()->isVisibleTo(page.hero()));

    const QList<ThermalScale::Segment> &segments = page.scale()->segments();
    ASSERT_EQ(segments.size(), 4);
    for (const ThermalScale::Segment &segment : segments)
        EXPECT_EQ(segment.fill, palette().red);
    EXPECT_EQ(page.scale()->accessibleName(), QStringLiteral("Thermal state"));
    // The description puts the state into words, so it does not depend on the colours alone.
    EXPECT_EQ(page.scale()->accessibleDescription(), QStringLiteral("Critical"));
    EXPECT_EQ(page.scale()->label(3)->font().weight(), QFont::DemiBold);

    EXPECT_TRUE(page.sensorBlock()->isVisibleTo(&page));
    EXPECT_FALSE(page.noSensorsBlock()->isVisibleTo(&page));
    EXPECT_TRUE(page.fanBlock()->isVisibleTo(&page));
    EXPECT_EQ(page.stats()->stats().at(3).value, QStringLiteral("5,800 rpm"));
}

// The fixture publishes no status here and its sensor set is empty, yet the pass still succeeds.
// The hero falls back to the state label, and the two sensor blocks swap visibility compared with
// the critical test.
TEST(ThermalPage, WithoutSensorsOnlyTheStateAndTheExplanation)
{
    PowerThermalFixture f;
    f.state.state = ThermalState::fair;
    f.sensors.set = ThermalSensorSet{};
    ASSERT_TRUE(f.passThermal());
    ASSERT_FALSE(f.thermal.reading().hasSensors);
    ThermalRig p(f);
    ThermalPage &page = *p.page;
    EXPECT_EQ(page.hero()->model().value, QStringLiteral("Moderate"));
    EXPECT_FALSE(page.hero()->model().statusLine) << "no engine status, no status column";
    EXPECT_FALSE(page.sensorBlock()->isVisibleTo(&page));
    EXPECT_TRUE(page.noSensorsBlock()->isVisibleTo(&page));
    const QList<ThermalScale::Segment> &segments = page.scale()->segments();
    ASSERT_EQ(segments.size(), 4);
    // Steps 1 and 2 are the edge of the fill for fair: the current step is the last orange one and
    // the next is already track.
    EXPECT_EQ(segments.at(1).fill, palette().orange);
    EXPECT_EQ(segments.at(2).fill, Theme::track(palette()));
}
