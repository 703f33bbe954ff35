// The window's battery and thermal pages, drawn from fake monitors: a
// charging and a discharging battery; sensors in a warm and a critical
// state, and a computer without sensors.

#include "Gallery.h"

#include "UI/Window/Pillars/BatteryHealthBlock.h"
#include "UI/Window/Pillars/BatteryPage.h"
#include "UI/Window/Pillars/ThermalPage.h"
#include "fakes/Window/PowerThermalFixture.h"

#include <cmath>
#include <memory>

using namespace Orlicat;

namespace {

// The monitors and the page's frame; lives as long as the page.
class PowerThermalStage final : public QObject
{
public:
    // Declared before the frame because members are destroyed in reverse order: the frame, built
    // with f.defaults, goes while the fixture still exists.
    PowerThermalFixture f;
    std::unique_ptr<PillarPage> frame;
};

// Values are stored as whole-number text, with the fraction cut off: 1900000 + 250000 * sin(0.15)
// is about 1937359.5 and is written as "1937359". A supply name that matches nothing leaves the
// fixture unchanged.
void setAttribute(PowerThermalFixture &f, const QString &supply, const QString &attribute, double value)
{
    for (PowerSupply &s : f.supplies->supplies) {
        if (s.name == supply)
            s.attributes.insert(attribute, QByteArray::number(qint64(value)));
    }
}

// Takes the values oldest first and spaces them 30 days apart, ending on the fixture's current
// day. With seven values the first is dated 30 * (0 - 7 + 1) = -180 days and the last 0; the
// second argument climbs from 80 to 320.
void recordHealth(PowerThermalFixture &f, QList<double> values)
{
    const QDateTime today = f.clock.now();
    for (qsizetype i = 0; i < values.size(); ++i)
        f.history.recorder().recordBatteryHealth(values.at(i), 80 + 40 * i, std::nullopt, today.addDays(30 * (i - values.size() + 1)));
    // Flushed here because batteryPage waits for the stored days to load, so they have to be
    // written before the page is built.
    f.history.flushNow();
}

// Expects a stage whose readings are already in place. The caller gets the page, which owns the
// stage from then on, so deleting the page frees the fixture too.
QWidget *batteryPage(PowerThermalStage *stage)
{
    PowerThermalFixture &f = stage->f;
    BatteryPage *page = nullptr;
    // The builder lambda fills in the local page pointer, which is null until it has run; the
    // setParent call below depends on it.
    stage->frame = std::make_unique<PillarPage>(Pillar::battery, f.defaults, [&](PillarPage &frame) {
        page = new BatteryPage(f.series, f.sources(), frame);
        return page;
    });
    // The page is about to own the stage and, through it, the frame, so the frame must give up its
    // widget first.
    stage->frame->takeWidget();
    stage->setParent(page);
    // The stored health days load in the background.
    TestSupport::spinUntil([page] {
        // Each round refreshes and then looks again. isVisibleTo asks whether the block would show
        // if the page did, so it works on a page that is not on screen. The outcome of the wait is
        // not checked: the page is returned either way.
        page->refreshNow();
        return page->healthBlock()->isVisibleTo(page);
    }, 3000);
    page->refreshNow();
    return page;
}

QWidget *charging()
{
    auto *stage = new PowerThermalStage;
    PowerThermalFixture &f = stage->f;
    f.useSupplies(QStringLiteral("sensors-battery-charging"));
    f.accessories = {{QStringLiteral("MX Master 3"), 64, true}, {QStringLiteral("WH-1000XM4"), 38, false},
                     {QStringLiteral("Keychron K2"), 91, false}};
    // Each step changes the attributes before its tick, so each of the 140 ticks meets new values.
    // The charge climbs steadily from 2000000 to 2444800, while current and temperature swing
    // around 1900000 and 300.
    for (int i = 0; i < 140; ++i) {
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("charge_now"), 2000000 + 3200 * i);
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("current_now"), 1900000 + 250000 * std::sin(i * 0.15));
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("temp"), 300 + 12 * std::sin(i * 0.05));
        f.tickBattery();
    }
    recordHealth(f, {97, 97, 96, 95, 94, 92, 90});
    return batteryPage(stage);
}

QWidget *discharging()
{
    auto *stage = new PowerThermalStage;
    PowerThermalFixture &f = stage->f;
    f.useSupplies(QStringLiteral("sensors-intel-laptop"));
    f.powerSaver.set(true);
    for (int i = 0; i < 140; ++i) {
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("energy_now"), 11000000 - 9000 * i);
        // Integer division lowers the percentage once every 40 ticks: 21 for i below 40, then 20,
        // 19, and 18 from i = 120. The last value must agree with the 18% written in the status
        // message below.
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("capacity"), 21 - i / 40);
        setAttribute(f, QStringLiteral("BAT0"), QStringLiteral("power_now"), 9870000 + 3000000 * std::sin(i * 0.2));
        f.tickBattery();
    }
    PillarStatus status;
    status.pillar = Pillar::battery;
    status.level = AlertLevel::warning;
    status.summary = QStringLiteral("Low");
    status.title = QStringLiteral("Battery low");
    status.message = QStringLiteral("The battery is at 18% and lasts about 1 h 10 min at this pace.");
    status.advice = QStringLiteral("Plug in your charger soon.");
    f.publish(status);
    return batteryPage(stage);
}

// Hands over ownership as batteryPage does, but refreshes only once because it has no background
// load to wait for.
QWidget *thermalPage(PowerThermalStage *stage)
{
    PowerThermalFixture &f = stage->f;
    ThermalPage *page = nullptr;
    stage->frame = std::make_unique<PillarPage>(Pillar::thermal, f.defaults, [&](PillarPage &frame) {
        page = new ThermalPage(f.series, f.sources(), frame);
        return page;
    });
    stage->frame->takeWidget();
    stage->setParent(page);
    page->refreshNow();
    return page;
}

// Swings each reading around its given centre at its own pace. For warm() that keeps the CPU
// within 70 to 86, the GPU within 57 to 65 and the fan within 2800 to 4000.
void runSensors(PowerThermalFixture &f, double cpu, double gpu, double fan)
{
    for (int i = 0; i < 140; ++i) {
        f.useSensors(cpu + 8 * std::sin(i * 0.11), gpu + 4 * std::sin(i * 0.07), {{fan + 600 * std::sin(i * 0.09), 6200}});
        f.passThermal();
    }
}

PillarStatus thermalStatus(AlertLevel level, const QString &message)
{
    PillarStatus status;
    status.pillar = Pillar::thermal;
    status.level = level;
    status.title = QStringLiteral("Running hot");
    status.summary = QStringLiteral("Hot");
    status.message = message;
    status.advice = QStringLiteral("Quit stress-ng if you are not using it.");
    status.action = AdviceAction::quit({4242, 7, QStringLiteral("stress-ng"), QStringLiteral("stress-ng")});
    return status;
}

QWidget *warm()
{
    auto *stage = new PowerThermalStage;
    PowerThermalFixture &f = stage->f;
    // Set before runSensors so that all 140 passes happen under this state.
    f.state.state = ThermalState::fair;
    runSensors(f, 78, 61, 3400);
    f.publish(thermalStatus(AlertLevel::warning, QStringLiteral("Warm, mostly because of stress-ng.")));
    return thermalPage(stage);
}

QWidget *criticalThermal()
{
    auto *stage = new PowerThermalStage;
    PowerThermalFixture &f = stage->f;
    f.state.state = ThermalState::critical;
    runSensors(f, 96, 84, 5600);
    f.publish(thermalStatus(AlertLevel::critical, QStringLiteral("Throttling, mostly because of stress-ng.")));
    return thermalPage(stage);
}

QWidget *noSensors()
{
    auto *stage = new PowerThermalStage;
    PowerThermalFixture &f = stage->f;
    // An empty set followed by one pass gives the page a completed reading that holds no sensors.
    f.sensors.set = ThermalSensorSet{};
    f.passThermal();
    return thermalPage(stage);
}

const Gallery::Area windowPowerThermalArea{QStringLiteral("window-power-thermal"), QStringLiteral("Window: battery and thermal pages"), {
    {QStringLiteral("battery-charging"), QStringLiteral("Battery page, charging, with accessories and health trend"), charging, 760, Gallery::Surface::window},
    {QStringLiteral("battery-discharging"), QStringLiteral("Battery page, discharging in Power Saver, warning"), discharging, 760, Gallery::Surface::window},
    {QStringLiteral("thermal-warm"), QStringLiteral("Thermal page, moderate, warning status (explanation only)"), warm, 760, Gallery::Surface::window},
    {QStringLiteral("thermal-critical"), QStringLiteral("Thermal page, critical"), criticalThermal, 760, Gallery::Surface::window},
    {QStringLiteral("thermal-no-sensors"), QStringLiteral("Thermal page without sensors"), noSensors, 760, Gallery::Surface::window},
}};

} // namespace
