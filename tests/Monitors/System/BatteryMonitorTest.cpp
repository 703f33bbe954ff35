/*
 * Follows battery data from raw supply entries to what BatteryMonitor publishes. Plain functions
 * turn a list of supplies into a power source reading, extras and adapter watts, and are checked
 * with fixtures and tables. The monitor tests run on a fixture whose supplies, events, power
 * saver, accessory reader and clock are all fakes; one tick samples and spins the event loop until
 * the reads are back, so values are compared only after it. The power saver is tested against a
 * mock daemon on a private bus, where each change has to be waited for as well.
 */
#include "Monitors/System/BatteryMonitor.h"

#include "Platform/Power/PowerSaver.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Power/PowerSupplyEvents.h"
#include "fakes/FakeClock.h"
#include "fakes/Power/FakePowerSources.h"
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Values stay text, as sysfs gives them, so every row goes through the real parsing too.
PowerSupply supply(const char *name, std::initializer_list<std::pair<const char *, const char *>> attributes)
{
    PowerSupply result{QString::fromLatin1(name), {}};
    for (const auto &[key, value] : attributes)
        result.attributes.insert(QString::fromLatin1(key), QByteArray(value));
    return result;
}

PowerSupply mains(bool online)
{
    return supply("AC", {{"type", "Mains"}, {"online", online ? "1" : "0"}});
}

// The type is inserted after the row's attributes, so the entry is a battery whatever the row
// says. Rows with two batteries name the second one BAT1 to keep them apart.
PowerSupply battery(std::initializer_list<std::pair<const char *, const char *>> attributes, const char *name = "BAT0")
{
    PowerSupply result = supply(name, attributes);
    result.attributes.insert(QStringLiteral("type"), "Battery");
    return result;
}

// A monitor over fake supplies with a counted accessory reader.
struct BatteryFixture
{
    const std::shared_ptr<FakePowerSupplyReader> supplies = std::make_shared<FakePowerSupplyReader>();
    FakePowerSupplyEvents events;
    FakePowerSaver powerSaver;
    FakeClock clock;
    // What the accessory reads give; shared with a read the monitor may leave running.
    struct AccessoryReads
    {
        // Atomic because a read may count while the test's own thread goes on.
        std::atomic<int> count = 0;
        // An empty list is a successful read that found nothing; no value is a failed read. It has
        // no lock, so tests change it only between ticks, when no read is running.
        std::optional<QList<AccessoryBattery>> list = QList<AccessoryBattery>{};
    };
    const std::shared_ptr<AccessoryReads> reads = std::make_shared<AccessoryReads>();
    // References into the shared state, so they must be declared after reads: members are
    // initialised in the order of their declaration.
    std::atomic<int> &accessoryReads = reads->count;
    std::optional<QList<AccessoryBattery>> &accessoryList = reads->list;
    // Declared last, so that the fakes it points to exist before it and outlive it. The reader is
    // bound to its own shared_ptr and captures nothing of the fixture, so a read that outlasts the
    // monitor still finds its counter and list.
    BatteryMonitor monitor{supplies, &events, &powerSaver,
                           BatteryMonitor::AccessoryReader::bind([](const std::shared_ptr<AccessoryReads> &reads) {
                               ++reads->count;
                               return reads->list;
                           }, reads),
                           clock};

    // One timer tick, run until its reads (the accessories' if any) are back.
    void tick()
    {
        // With an interval of an hour, the sample taken at the start is the only one. Stopping
        // ends the timer but not the reads already begun, which is why the tick then waits for
        // them.
        monitor.start(3600); // samples at once
        monitor.stop();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.accessories().isReading() && !monitor.isSampling(); }));
    }
};

std::optional<PowerSourceReading> readingOf(const char *fixture)
{
    return PowerSourceReading::fromSupplies(
        SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(QString::fromLatin1(fixture)))).read());
}

} // namespace

TEST(PowerSourceReading, ReadsLaptopFixtures)
{
    const auto discharging = readingOf("sensors-intel-laptop");
    ASSERT_TRUE(discharging);
    EXPECT_EQ(*discharging, (PowerSourceReading{77, false, false, 240})); // 39.48 Wh at 9.87 W

    const auto charging = readingOf("sensors-battery-charging");
    ASSERT_TRUE(charging);
    // 2.45 of 4.41 Ah is about 55.6 %. The difference between the two, 1.96 Ah, is what the
    // minutes below are worked out from.
    EXPECT_NEAR(charging->percent.value_or(0), 2.45 / 4.41 * 100, 1e-9);
    EXPECT_TRUE(charging->isCharging);
    EXPECT_TRUE(charging->externalPower);
    EXPECT_EQ(charging->minutesRemaining, 60); // 1.96 Ah to go at 1.96 A

    // BAT0 is not present: BAT1 is read. Full on mains: no minutes.
    EXPECT_EQ(readingOf("sensors-battery-full"), (PowerSourceReading{100, false, true, std::nullopt}));

    // Without a battery there is no reading at all, which differs from a reading of 0 %.
    EXPECT_FALSE(readingOf("sensors-amd-desktop"));
}

// A peripheral's figures may be fetched from the device itself: they are not read.
TEST(PowerSourceReading, ReadsNothingOfAPeripheralButWhatSaysSo)
{
    const auto supplies =
        SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-intel-laptop")))).read();
    const auto mouse = std::find_if(supplies.cbegin(), supplies.cend(),
                                    [](const PowerSupply &s) { return s.name == QLatin1String("hidpp_battery_0"); });
    ASSERT_NE(mouse, supplies.cend());
    // Comparing the whole hash, not single keys, is what shows that no other attribute was read.
    EXPECT_EQ(mouse->attributes, (QHash<QString, QByteArray>{{QStringLiteral("scope"), "Device"},
                                                            {QStringLiteral("type"), "Battery"}}));
}

TEST(PowerSourceReading, DecodesTheEdgesOfABatteryEntry)
{
    // A reading lists percent, charging, external power and minutes. Capacity is cut to 100;
    // without it the counters give the percentage, 500 of 1000 being 50, and a full counter of 0
    // gives none. Driver times are in seconds, so 5430 is 90 minutes. In the row with -1, the
    // counters alone would give (2 - 1) / 1 = 1 hour, but the driver's refusal stands. A power of
    // 0 gives no minutes, since there is nothing to divide by.
    const struct
    {
        QList<PowerSupply> supplies;
        std::optional<PowerSourceReading> reading;
    } cases[] = {
        // Peripheral batteries are not the computer's.
        {{supply("hidpp", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "50"}})}, std::nullopt},
        {{battery({{"capacity", "120"}, {"status", "Discharging"}})}, PowerSourceReading{100, false, false, {}}},
        {{battery({{"energy_now", "10"}, {"energy_full", "0"}, {"status", "Discharging"}})},
         PowerSourceReading{std::nullopt, false, false, {}}},
        {{battery({{"charge_now", "500"}, {"charge_full", "1000"}, {"status", "Discharging"}})},
         PowerSourceReading{50, false, false, {}}},
        // A driver estimate of −1 gives no minutes and is not second-guessed.
        {{mains(true), battery({{"capacity", "40"}, {"status", "Charging"}, {"time_to_full_now", "-1"},
                                {"energy_now", "1"}, {"energy_full", "2"}, {"power_now", "1"}})},
         PowerSourceReading{40, true, true, std::nullopt}},
        {{mains(true), battery({{"capacity", "40"}, {"status", "Charging"}, {"time_to_full_now", "5430"}})},
         PowerSourceReading{40, true, true, 90}},
        // On mains and not charging there are no minutes whatever the entry says.
        {{mains(true), battery({{"capacity", "80"}, {"status", "Not charging"}, {"time_to_empty_now", "600"}})},
         PowerSourceReading{80, false, true, std::nullopt}},
        // No mains entry: the status tells.
        {{battery({{"capacity", "80"}, {"status", "Full"}})}, PowerSourceReading{80, false, true, std::nullopt}},
        {{battery({{"capacity", "80"}, {"status", "Discharging"}, {"power_now", "0"}, {"energy_now", "5"}})},
         PowerSourceReading{80, false, false, std::nullopt}},
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(PowerSourceReading::fromSupplies(c.supplies), c.reading) << "row " << row++;
}

TEST(PowerSourceReading, CombinesEveryInternalBattery)
{
    // BAT0 full and idle, BAT1 at 12 % discharging at 9 W: 26.3 of 46.98 Wh left.
    const auto two = readingOf("sensors-two-batteries");
    ASSERT_TRUE(two);
    // Energies are summed before dividing, so each battery weighs by its size. The idle one counts
    // towards the minutes too: 26.3 / 9 hours is 175.3 minutes, given as 175.
    EXPECT_NEAR(two->percent.value_or(0), 26.3 / 46.98 * 100, 1e-9);
    EXPECT_FALSE(two->isCharging);
    EXPECT_FALSE(two->externalPower);
    EXPECT_EQ(two->minutesRemaining, 175); // 26.3 Wh at 9 W

    // Charge row: 1.5 of 4 Ah is 37.5 %, and 1.5 Ah at 1.5 A lasts 60 minutes. Mixed row: 1 and 2
    // Ah at 10 V become 10 and 20 Wh, so 20 of 40 Wh is 50 %, and at 5 + 5 W it lasts 120 minutes.
    // Mains row: 30 of 40 Wh is 75 %, and the missing 10 Wh at 10 W take 60 minutes; the driver's
    // 99999 seconds speak for one battery alone and are not used.
    const struct
    {
        const char *name;
        QList<PowerSupply> supplies;
        std::optional<PowerSourceReading> reading;
    } cases[] = {
        {"charge counters summed, currents summed",
         {battery({{"status", "Discharging"}, {"charge_now", "1000000"}, {"charge_full", "2000000"},
                   {"current_now", "500000"}}),
          battery({{"status", "Discharging"}, {"charge_now", "500000"}, {"charge_full", "2000000"},
                   {"current_now", "1000000"}}, "BAT1")},
         PowerSourceReading{37.5, false, false, 60}},
        {"a charge-counting battery joins an energy-counting one through its design voltage",
         {battery({{"status", "Discharging"}, {"energy_now", "10000000"}, {"energy_full", "20000000"},
                   {"power_now", "5000000"}}),
          battery({{"status", "Discharging"}, {"charge_now", "1000000"}, {"charge_full", "2000000"},
                   {"voltage_min_design", "10000000"}, {"current_now", "500000"}, {"voltage_now", "10000000"}},
                  "BAT1")},
         PowerSourceReading{50, false, false, 120}},
        {"one charging, one full, on mains",
         {mains(true),
          battery({{"status", "Full"}, {"capacity", "100"}, {"energy_now", "20000000"}, {"energy_full", "20000000"}}),
          battery({{"status", "Charging"}, {"capacity", "40"}, {"energy_now", "10000000"}, {"energy_full", "20000000"},
                   {"power_now", "10000000"}, {"time_to_full_now", "99999"}}, "BAT1")},
         PowerSourceReading{75, true, true, 60}},
        {"only capacities: their mean, no minutes",
         {battery({{"status", "Discharging"}, {"capacity", "80"}}),
          battery({{"status", "Discharging"}, {"capacity", "40"}}, "BAT1")},
         PowerSourceReading{60, false, false, std::nullopt}},
        {"a battery that is not present is no part of it",
         {battery({{"status", "Discharging"}, {"capacity", "30"}}),
          battery({{"status", "Unknown"}, {"present", "0"}, {"capacity", "0"}}, "BAT1")},
         PowerSourceReading{30, false, false, std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PowerSourceReading::fromSupplies(c.supplies), c.reading) << c.name;

    // The facts: energies and rates of both, the first battery's cycles.
    const BatteryExtras extras = extrasFromSupplies(
        SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-two-batteries")))).read());
    // The full battery is idle and adds nothing to the rate. Health is the summed full energy over
    // the summed design energy, about 98.1 %.
    EXPECT_EQ(extras.watts, -9.0);
    EXPECT_NEAR(extras.healthPercent.value_or(0), 46.98 / 47.88 * 100, 1e-9);
    EXPECT_EQ(extras.cycleCount, 312);
}

TEST(PowerSourceReading, RatesOnlyAnOnlinePowerDeliverySource)
{
    const auto root = SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-battery-charging")));
    EXPECT_EQ(adapterWattsFromSupplies(SysfsPowerSupplyReader(root).read()), 65);
    // A plain mains entry states no rating, so there is nothing to report although it is online.
    EXPECT_FALSE(adapterWattsFromSupplies({mains(true)}));
    // The brackets mark the type in use, here C, with PD only on offer. The 15 W that 5 V and 3 A
    // would give are therefore not reported.
    EXPECT_FALSE(adapterWattsFromSupplies({supply("ucsi", {{"type", "USB"}, {"online", "1"},
                                                           {"usb_type", "[C] PD"}, {"voltage_max", "5000000"},
                                                           {"current_max", "3000000"}})}));
}

TEST(BatteryMonitor, WithoutABatteryStillReadsAccessories)
{
    BatteryFixture f;
    f.accessoryList = QList<AccessoryBattery>{{QStringLiteral("Mouse"), 30, false}};
    f.tick();
    // The clock has not moved, so this tick starts no accessory read; the list from the first must
    // survive it.
    f.tick();
    EXPECT_FALSE(f.monitor.powerSource().hasBattery());
    // Without any reading percent() answers 0, so only hasPercent() tells an empty battery from an
    // unknown one.
    EXPECT_EQ(f.monitor.powerSource().percent(), 0);
    EXPECT_FALSE(f.monitor.powerSource().hasPercent());
    EXPECT_TRUE(f.monitor.histories().percentHistory().isEmpty());
    EXPECT_TRUE(f.monitor.histories().temperatureHistory().isEmpty());
    EXPECT_EQ(f.monitor.details().extras(), BatteryExtras{});
    EXPECT_EQ(f.monitor.accessories().batteries(), *f.accessoryList);
}

TEST(BatteryMonitor, SamplesTheBatteryAndItsHistories)
{
    BatteryFixture f;
    f.supplies->supplies = SysfsPowerSupplyReader(SysRoot(TestSupport::fixturePath(QStringLiteral("sensors-battery-charging")))).read();
    f.tick();
    EXPECT_TRUE(f.monitor.powerSource().hasBattery());
    EXPECT_TRUE(f.monitor.powerSource().isCharging());
    EXPECT_TRUE(f.monitor.powerSource().externalPower());
    // The fake clock moves only when told to, so the time noted during the tick equals now
    // exactly.
    EXPECT_EQ(f.monitor.powerSource().externalPowerSince(), f.clock.now());
    EXPECT_EQ(f.monitor.powerSource().minutesRemaining(), 60);
    EXPECT_EQ(f.monitor.powerSource().adapterWatts(), 65);
    // The extras come from the same tick as the power source, so one sample fills the details and
    // the histories together.
    EXPECT_EQ(f.monitor.details().extras().cycleCount, 87);
    EXPECT_EQ(f.monitor.histories().percentHistory().samples().size(), 1);
    EXPECT_EQ(f.monitor.histories().wattsHistory().samples().size(), 1);
    EXPECT_TRUE(f.monitor.histories().systemWattsHistory().isEmpty()); // Linux has no whole-system figure
    EXPECT_EQ(f.monitor.histories().temperatureHistory().lastValue(), 31.2);
}

TEST(BatteryMonitor, TracksSinceWhenExternalPowerIsOn)
{
    BatteryFixture f;
    f.supplies->supplies = {mains(true), battery({{"capacity", "50"}, {"status", "Charging"}})};
    const QDateTime pluggedAt = f.clock.now();
    f.tick();
    EXPECT_EQ(f.monitor.powerSource().externalPowerSince(), pluggedAt);
    // Staying plugged in must not move the start: after 30 more seconds it is still the time of
    // the first tick that saw external power.
    f.clock.advance(30);
    f.tick();
    EXPECT_EQ(f.monitor.powerSource().externalPowerSince(), pluggedAt);

    f.supplies->supplies = {mains(false), battery({{"capacity", "50"}, {"status", "Discharging"}})};
    f.clock.advance(30);
    f.tick();
    EXPECT_FALSE(f.monitor.powerSource().externalPower());
    EXPECT_FALSE(f.monitor.powerSource().externalPowerSince());

    // Plugging in again starts afresh, so the time expected is that of this tick and not
    // pluggedAt.
    f.supplies->supplies = {mains(true), battery({{"capacity", "50"}, {"status", "Charging"}})};
    f.clock.advance(30);
    f.tick();
    EXPECT_EQ(f.monitor.powerSource().externalPowerSince(), f.clock.now());
}

TEST(BatteryMonitor, KeepsTheLastValuesWhenTheBatteryGoesOrLosesItsPercent)
{
    BatteryFixture f;
    f.supplies->supplies = {battery({{"capacity", "64"}, {"status", "Discharging"}, {"time_to_empty_now", "6000"}})};
    f.tick();
    ASSERT_EQ(f.monitor.powerSource().percent(), 64);

    // With a full counter of 0 and no capacity, this battery is there but gives no percentage. The
    // last one stays, whereas the minutes follow the new reading and go.
    f.supplies->supplies = {battery({{"energy_full", "0"}, {"status", "Discharging"}})};
    f.tick();
    EXPECT_EQ(f.monitor.powerSource().percent(), 64);
    EXPECT_TRUE(f.monitor.powerSource().hasPercent());
    EXPECT_FALSE(f.monitor.powerSource().minutesRemaining());

    f.supplies->supplies = {battery({{"capacity", "60"}, {"status", "Discharging"}, {"time_to_empty_now", "6000"}})};
    f.tick();
    // Counted before the battery is taken away, to show that a tick without one adds no sample,
    // although the last percentage and the 100 minutes (6000 seconds) stay readable.
    const int samples = int(f.monitor.histories().percentHistory().samples().size());
    f.supplies->supplies = {};
    f.tick();
    EXPECT_FALSE(f.monitor.powerSource().hasBattery());
    EXPECT_EQ(f.monitor.powerSource().percent(), 60);
    EXPECT_EQ(f.monitor.powerSource().minutesRemaining(), 100);
    EXPECT_EQ(f.monitor.histories().percentHistory().samples().size(), samples);
}

TEST(BatteryMonitor, ReadsAccessoriesAtMostOnceAMinuteAndNeverTwiceAtOnce)
{
    BatteryFixture f;
    f.tick();
    f.clock.advance(10);
    f.tick();
    EXPECT_EQ(f.accessoryReads, 1);
    // Exactly 60 seconds after the first read, which is enough for the next: the minute is counted
    // from the last read, not from the tick in between.
    f.clock.advance(50);
    f.tick();
    EXPECT_EQ(f.accessoryReads, 2);

    // A failed read keeps the list; an empty one replaces it.
    f.accessoryList = QList<AccessoryBattery>{{QStringLiteral("Keyboard"), 80, false}};
    // Each change of the list needs a full minute before its tick. Without it no read would start,
    // and the old list would stay for that reason alone.
    f.clock.advance(60);
    f.tick();
    f.accessoryList = std::nullopt;
    f.clock.advance(60);
    f.tick();
    EXPECT_EQ(f.monitor.accessories().batteries().size(), 1);
    f.accessoryList = QList<AccessoryBattery>{};
    f.clock.advance(60);
    f.tick();
    EXPECT_TRUE(f.monitor.accessories().batteries().isEmpty());

    // Ticks while a read is under way start none.
    f.clock.advance(60);
    // Not tick(), which would wait for the read to end. This starts the sixth read; the second
    // start comes a minute later by the clock, so only the read still under way can hold it back.
    // The event loop does not run in between, so that read can't be taken as finished.
    f.monitor.start(3600);
    f.monitor.stop();
    f.clock.advance(60);
    f.monitor.start(3600);
    f.monitor.stop();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.monitor.accessories().isReading() && !f.monitor.isSampling(); }));
    EXPECT_EQ(f.accessoryReads, 6);
}

// A battery that reports no temperature keeps the sensors' in its history, as
// the beat read them when it samples; its own reading leaves the stand-in to the beat.
TEST(BatteryMonitor, FallsBackToTheSensorTemperature)
{
    BatteryFixture f;
    f.supplies->supplies = {battery({{"capacity", "50"}, {"status", "Discharging"}})};
    std::optional<double> sensor = 31.26;
    // Given as a function, so the monitor asks for the value when it samples and not when it is
    // set up.
    f.monitor.details().setSensorTemperature([&sensor] { return sensor; });
    f.tick();
    EXPECT_EQ(f.monitor.histories().temperatureHistory().lastValue(), 31.3);
    EXPECT_EQ(f.monitor.reading().temperatureCelsius, std::nullopt);

    // 287 tenths are 28.7 degrees. The sensor would still answer 31.26, so this shows that the
    // battery's own figure goes first.
    f.supplies->supplies = {battery({{"capacity", "50"}, {"status", "Discharging"}, {"temp", "287"}})};
    f.tick();
    EXPECT_EQ(f.monitor.histories().temperatureHistory().lastValue(), 28.7);
    EXPECT_EQ(f.monitor.reading().temperatureCelsius, 28.7);
}

TEST(BatteryMonitor, HandsTheNewestSamplesToTheAlertEngine)
{
    BatteryFixture f;
    f.supplies->supplies = {battery({{"capacity", "50"}, {"status", "Discharging"}, {"power_now", "5000000"}})};
    // More samples than a reading hands over, so both of its limits show. The history keeps all
    // 200; the last 180 of them begin at index 20, and of the watts only the last 30 are passed
    // on.
    for (int i = 0; i < 200; ++i) {
        f.clock.advance(10);
        f.tick();
    }
    f.monitor.details().updateTypicalDrain(7.5);
    const BatteryReading reading = f.monitor.reading();
    ASSERT_EQ(reading.percentHistory.size(), 180);
    EXPECT_EQ(reading.percentHistory.first(), f.monitor.histories().percentHistory().samples().at(20));
    EXPECT_EQ(reading.percentHistory.last(), f.monitor.histories().percentHistory().samples().last());
    EXPECT_EQ(reading.wattsHistory.size(), 30);
    // 5000000 microwatts are 5 W, negative because the battery is discharging.
    EXPECT_EQ(reading.wattsHistory.last().value, -5.0);
    EXPECT_TRUE(reading.systemWattsHistory.isEmpty());
    EXPECT_EQ(reading.typicalDrainWatts, 7.5);
}

TEST(BatteryMonitor, FollowsSupplyEventsAndPowerSaving)
{
    BatteryFixture f;
    f.powerSaver.set(true);
    // Made after the saver was turned on, so the state must be taken at construction and not only
    // from changes. It also shows that a monitor can do without supply events and an accessory
    // reader.
    BatteryMonitor withSaver(f.supplies, nullptr, &f.powerSaver, {}, f.clock);
    EXPECT_TRUE(withSaver.isLowPowerMode());
    f.powerSaver.set(false);
    EXPECT_FALSE(withSaver.isLowPowerMode());

    // A supply event reads the power source alone: no accessories, no history.
    f.supplies->supplies = {mains(false), battery({{"capacity", "42"}, {"status", "Discharging"}})};
    // This monitor was never started, so whatever it shows afterwards comes from the event alone.
    f.events.send();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !f.monitor.isSampling(); }));
    EXPECT_TRUE(f.monitor.powerSource().hasBattery());
    EXPECT_EQ(f.monitor.powerSource().percent(), 42);
    EXPECT_TRUE(f.monitor.histories().percentHistory().isEmpty());
    EXPECT_EQ(f.accessoryReads, 0);
}

TEST(PowerProfilesPowerSaver, FollowsTheActiveProfile)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    // Made while no daemon is on the bus, which counts as off. It lives on through the test so
    // that it can see the daemon arrive.
    PowerProfilesPowerSaver absent(bus.connection());
    EXPECT_FALSE(absent.isPowerSaver());

    if (!bus.startTemplate(QStringLiteral("power_profiles_daemon"), QStringLiteral("net.hadess.PowerProfiles"),
                           QStringLiteral(R"({"ActiveProfile": "power-saver"})")))
        GTEST_SKIP() << bus.error().toStdString();
    PowerProfilesPowerSaver saver(bus.connection());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return saver.isPowerSaver(); }));
    // The one made before the daemon came notices it too.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return absent.isPowerSaver(); }));

    // Properties.Set takes the interface, the property and the value, the last as a variant.
    // Without the QDBusVariant it would go out as a plain string and the signature would not
    // match.
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("net.hadess.PowerProfiles") << QStringLiteral("ActiveProfile")
        << QVariant::fromValue(QDBusVariant(QStringLiteral("balanced")));
    const QDBusMessage reply = bus.connection().call(set);
    ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    // The call has returned by now, but the saver hears of the change through the event loop, so
    // its state has to be waited for.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !saver.isPowerSaver(); }));

    // Back to power-saver before the services stop; with the state already off, the last check
    // would prove nothing.
    set.setArguments({QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("ActiveProfile"),
                      QVariant::fromValue(QDBusVariant(QStringLiteral("power-saver")))});
    bus.connection().call(set);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return saver.isPowerSaver(); }));

    // The daemon going away turns it off.
    bus.stopServices();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !saver.isPowerSaver(); }));
}

// The profile is asked for without waiting: a daemon that hangs holds up nothing.
TEST(PowerProfilesPowerSaver, ADaemonThatHangsDoesNotHoldUpTheCaller)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus daemon: " << bus.error().toStdString();
    if (!bus.startTemplate(QStringLiteral("power_profiles_daemon"), QStringLiteral("net.hadess.PowerProfiles"),
                           QStringLiteral(R"({"ActiveProfile": "power-saver"})")))
        GTEST_SKIP() << bus.error().toStdString();
    // A frozen daemon keeps its name on the bus, so a call to it is not refused at once but hangs
    // until its time-out. That is the case in which a waiting constructor would show.
    bus.freezeServices(true);
    QElapsedTimer made;
    made.start();
    PowerProfilesPowerSaver saver(bus.connection());
    // The limit lies well under that time-out, so a constructor that waited for the answer could
    // not pass.
    EXPECT_LT(made.elapsed(), 1000); // the call's own time-out is 2 s
    // Until an answer has come, the state counts as off; once the daemon runs again it must still
    // turn on without a new saver being made.
    EXPECT_FALSE(saver.isPowerSaver());
    bus.freezeServices(false);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return saver.isPowerSaver(); }));
}

TEST(BatteryMonitor, ThisMachineHasNoBatteryNoDaemonsAndNoEvents)
{
    // The real sources take the place of the fakes, all but the clock. The expectations describe
    // the machine the test runs on: no battery, no accessories and no power saving.
    const auto supplies = std::make_shared<const SysfsPowerSupplyReader>();
    UdevPowerSupplyEvents events; // may or may not watch here; must not fail
    PowerProfilesPowerSaver powerSaver(QDBusConnection::systemBus());
    FakeClock clock;
    BatteryMonitor monitor(supplies, &events, &powerSaver,
                           [] { return AccessoryBatteries::read(QDBusConnection::systemBus()); }, clock);
    monitor.start(3600);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.accessories().isReading() && !monitor.isSampling(); }));
    monitor.stop();
    EXPECT_FALSE(monitor.powerSource().hasBattery());
    EXPECT_FALSE(monitor.isLowPowerMode());
    EXPECT_TRUE(monitor.accessories().batteries().isEmpty());
    EXPECT_FALSE(monitor.powerSource().adapterWatts());
}
