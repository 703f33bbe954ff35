#pragma once

#include "Alerts/AlertEngine.h"
#include "App/MonitorSeries.h"
#include "History/HistoryStore.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Platform/Power/PowerSupplies.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/PillarPageParts.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/FakePowerSources.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "support/Borrowed.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace Orlicat {

// The battery and thermal monitors over fakes, with settings, an engine and
// a history store of their own, for the battery and thermal pages.
struct PowerThermalFixture
{
    PowerThermalFixture()
    {
        SettingsDefault::registerDefaults(defaults);
    }

    // The supplies of a fixture tree below tests/fixtures.
    void useSupplies(const QString &fixture)
    {
        supplies->supplies = SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(fixture))).read();
    }

    // One battery sample `seconds` after the last, with its accessory read
    // back, published unless `publishes` is false.
    bool tickBattery(double seconds = 2, bool publishes = true)
    {
        clock.advance(seconds);
        battery.start(3600); // samples at once
        battery.stop();
        const bool done
            = TestSupport::spinUntil([&] { return !battery.accessories().isReading() && !battery.isSampling(); });
        if (publishes)
            publishReadings();
        return done;
    }

    // Sensors: a processor and a graphics temperature and the given fans
    // (current, max; a max below 0 is none).
    void useSensors(std::optional<double> cpu, std::optional<double> gpu, const QList<std::pair<double, double>> &fans)
    {
        ThermalSensorSet set;
        set.cpu = {{QStringLiteral("cpu"), 1}};
        set.gpu = {{QStringLiteral("gpu"), 1}};
        sensors.setValue(QStringLiteral("cpu"), cpu);
        sensors.setValue(QStringLiteral("gpu"), gpu);
        for (qsizetype i = 0; i < fans.size(); ++i) {
            const QString id = QStringLiteral("fan%1").arg(i);
            FanKeys keys{{id, 1}, std::nullopt, std::nullopt};
            sensors.setValue(id, fans.at(i).first);
            if (fans.at(i).second >= 0) {
                keys.max = SensorKey{id + QStringLiteral("max"), 1};
                sensors.setValue(id + QStringLiteral("max"), fans.at(i).second);
            }
            set.fans.append(keys);
        }
        sensors.set = set;
    }

    // One sensor pass and a look at the state, `seconds` after the last,
    // published unless `publishes` is false.
    bool passThermal(double seconds = 2, bool publishes = true)
    {
        clock.advance(seconds);
        thermal.state().refresh();
        thermal.start(3600);
        const bool done = TestSupport::spinUntil([&] {
            return !thermal.isReadingSensors() && thermal.state().thermalState() == state.state.load();
        });
        thermal.stop();
        if (publishes)
            publishReadings();
        return done;
    }

    // The monitors' readings as the beat's, as the heartbeat publishes them.
    void publishReadings()
    {
        BeatReadings readings;
        readings.takenAt = clock.now();
        readings.battery = battery.reading();
        readings.thermal = thermal.reading();
        feed.publish(readings);
    }

    // Publishes one status of `pillar` in the engine.
    void publish(const PillarStatus &status) { engine.publish({{status.pillar, status}}); }

    // What the battery and thermal pages read besides their monitor.
    PillarPageSources sources()
    {
        return {&engine, &history, &clock, &defaults, ProcessActions::Environment::system(nullptr), nullptr, &feed};
    }

    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json")), clock};
    AlertEngine engine{defaults, clock, std::nullopt, [](qint32) { return true; }};
    HistoryStore history{dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                         std::nullopt, std::nullopt, defaults, clock};
    const std::shared_ptr<FakePowerSupplyReader> supplies = std::make_shared<FakePowerSupplyReader>();
    FakePowerSaver powerSaver;
    // Shared with an accessory read the monitor may leave running.
    const std::shared_ptr<QList<AccessoryBattery>> accessoryList = std::make_shared<QList<AccessoryBattery>>();
    QList<AccessoryBattery> &accessories = *accessoryList;
    BatteryMonitor battery{supplies, nullptr, &powerSaver,
                           BatteryMonitor::AccessoryReader::bind([](const std::shared_ptr<QList<AccessoryBattery>> &list) {
                               return std::optional<QList<AccessoryBattery>>(*list);
                           }, accessoryList),
                           clock};
    FakeThermalSensorSource sensors;
    FakeThermalStateSource state;
    ThermalMonitor thermal{TestSupport::borrowed(sensors), TestSupport::borrowed(state), clock};
    // The monitors' kept histories, as the pages chart them.
    const ChartSeries series = monitorSeries({.battery = &battery, .thermal = &thermal});
    ReadingsFeed feed;
};

} // namespace Orlicat
