/*
 * Checks how thermal values travel from the sensor sources through ThermalMonitor into its
 * temperatures, fans, histories and thermal state, using fakes, fixture trees and hwmon trees
 * built on disk. Sensor passes and looks at the state finish later than the call that starts them,
 * so a test runs the event loop until the result is back before it checks it. Discovery yields a
 * set of sensor keys, which later passes read again, and implausible or failed values are left
 * out. The thermal state takes a path of its own, from trip points and throttle counts, and needs
 * no sensor pass. Some tests call that state logic directly, without a monitor.
 */
#include "Monitors/System/ThermalMonitor.h"

#include "Platform/Thermal/ThermalSensorEvents.h"
#include "fakes/FakeClock.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "support/Borrowed.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Runs the event loop until `done` holds (the limit only guards against a hang).
// One sensor pass, started the way the timer starts it, run to its end.
void pass(ThermalMonitor &monitor)
{
    // A start begins a pass at once, even on a monitor that was started before, so a test calls
    // this helper again for each further pass. Sensor values have to be set before the call.
    monitor.start(3600);
    // A failed ASSERT leaves just this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.isReadingSensors(); }));
}

// A monitor over sensors the test sets.
struct FakeMachine
{
    // The order of these members matters: the monitor borrows the three above it, so they must be
    // built before it and destroyed after it.
    FakeThermalSensorSource source;
    FakeThermalStateSource state;
    FakeClock clock;
    ThermalMonitor monitor{TestSupport::borrowed(source), TestSupport::borrowed(state), clock};

    void set(QList<std::pair<const char *, std::optional<double>>> values)
    {
        // Ids that are not in the list keep their earlier value, so a test can change one sensor
        // between two passes. An empty optional makes the read of that id fail.
        for (const auto &[id, value] : values)
            source.setValue(QString::fromLatin1(id), value);
    }
};

SensorKey key(const char *id)
{
    return SensorKey{QString::fromLatin1(id)};
}

// A monitor over a fixture tree.
struct LinuxMachine
{
    explicit LinuxMachine(const QString &fixture)
        : root(TestSupport::fixturePath(fixture))
    {
    }
    // The root has to stay first, because both sources are built from it, and the monitor last,
    // because it borrows the sources and the clock.
    SysRoot root;
    HwmonSensorSource source{root};
    ThermalZoneStateSource state{root};
    FakeClock clock;
    ThermalMonitor monitor{TestSupport::borrowed(source), TestSupport::borrowed(state), clock};
};

// An hwmon tree laid out as the kernel does it, empty at first: each chip's
// folder lies below its device, /sys/class/hwmon/hwmonN links to it and the
// chip's "device" links back to the device.
class HwmonTree
{
public:
    // The class folder exists from the start, so a source finds a readable but empty hwmon folder
    // before the first chip is added.
    HwmonTree() { QDir(m_dir.path()).mkpath(QStringLiteral("sys/class/hwmon")); }

    QString root() const { return m_dir.path(); }

    void addChip(const QString &number, const QString &device, const QString &name,
                 const QList<std::pair<QString, QString>> &files)
    {
        // For "platform/coretemp.0" and "hwmon3" this gives
        // sys/devices/platform/coretemp.0/hwmon/hwmon3. The folder must be made before the files,
        // since opening a file for writing creates no folders.
        const QString chip = QStringLiteral("sys/devices/%1/hwmon/%2").arg(device, number);
        QDir(m_dir.path()).mkpath(chip);
        write(chip + QStringLiteral("/name"), name);
        for (const auto &[file, value] : files)
            write(chip + QLatin1Char('/') + file, value);
        // The first argument is the target, stored as given and resolved from the folder that
        // holds the link. Two steps up from .../coretemp.0/hwmon/hwmon3 is .../coretemp.0, the
        // device itself.
        ASSERT_TRUE(QFile::link(QStringLiteral("../.."), m_dir.filePath(chip + QStringLiteral("/device"))));
        // Seen from sys/class/hwmon, "../.." is sys, so the target is the chip's folder under
        // sys/devices. Relative targets keep both links inside the temporary tree.
        ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/%1/hwmon/%2").arg(device, number),
                                m_dir.filePath(QStringLiteral("sys/class/hwmon/") + number)));
    }

    void removeChip(const QString &number)
    {
        // The chip's folder is found by resolving the link, so the link has to go last. The
        // device's own folder stays, and the same device can then get a chip with a new number.
        const QString link = m_dir.filePath(QStringLiteral("sys/class/hwmon/") + number);
        QDir(QFileInfo(link).canonicalFilePath()).removeRecursively();
        QFile::remove(link);
    }

private:
    void write(const QString &relative, const QString &text)
    {
        QFile file(m_dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text ends in a newline, as sysfs files do, so the reader has to cope with it. The
        // file is closed when this function returns, and a pass started afterwards sees the whole
        // content.
        file.write(text.toUtf8() + '\n');
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(ThermalMonitor, TakesTheHottestPlausibleValues)
{
    FakeMachine m;
    // The set lists processor, graphics and battery keys, then the fans, each fan with its speed,
    // minimum and maximum.
    m.source.set = ThermalSensorSet{{key("cpu0"), key("cpu1")},
                                    {key("gpu0")},
                                    {key("bat0"), key("bat1"), key("bat2")},
                                    {FanKeys{key("fan0"), key("fan0min"), key("fan0max")}}};
    // Large battery values are hundredths of a degree and come out rounded to tenths: 3122 becomes
    // 31.2. A small one such as 150 is taken as degrees, which is why it is out of range.
    // Processor values keep their decimals, as 48.25 shows.
    m.set({{"cpu0", 48.25}, {"cpu1", 130.0}, {"gpu0", 55.0}, {"bat0", 3051}, {"bat1", 3122}, {"bat2", 150},
           {"fan0", 0}, {"fan0min", 1200}, {"fan0max", 6000}});
    pass(m.monitor);

    EXPECT_TRUE(m.monitor.reading().hasSensors);
    EXPECT_TRUE(m.monitor.hasCPUSensor());
    EXPECT_EQ(m.monitor.cpuTemperature(), 48.25); // 130 is out of range
    EXPECT_EQ(m.monitor.gpuTemperature(), 55.0);
    EXPECT_EQ(m.monitor.batteryTemperature(), 31.2); // the hotter of 30.5 and 31.2; 150 °C is out
    // This must be an ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(m.monitor.fans().size(), 1);
    EXPECT_EQ(m.monitor.fans().first(), (ThermalMonitor::Fan{0, 1200, 6000}));
    // A speed of 0 is a valid reading, not a failed one: the fan stays in the list, gets its own
    // text and adds a 0 to the history.
    EXPECT_EQ(m.monitor.fanText(), QStringLiteral("Fan off"));
    EXPECT_EQ(m.monitor.histories().cpuHistory().lastValue(), 48.25);
    EXPECT_EQ(m.monitor.histories().fanHistory().lastValue(), 0.0);
}

TEST(ThermalMonitor, DropsFailedAndImplausibleReadsForOnePassOnly)
{
    FakeMachine m;
    // The fans have no keys for minimum and maximum, so those fields stay empty in the reading
    // instead of becoming 0.
    m.source.set = ThermalSensorSet{{key("cpu")}, {}, {}, {FanKeys{key("fan0"), {}, {}}, FanKeys{key("fan1"), {}, {}}}};
    m.set({{"cpu", 48.2}, {"fan0", 1500}, {"fan1", 2500}});
    pass(m.monitor);
    ASSERT_EQ(m.monitor.fans().size(), 2);

    // The processor sensor now reads 4 °C and fan 1 fails.
    m.set({{"cpu", 4.0}, {"fan1", std::nullopt}});
    pass(m.monitor);
    EXPECT_FALSE(m.monitor.cpuTemperature());
    // This follows the last pass, not the discovered set: the key "cpu" is still known, but it
    // gave no usable value.
    EXPECT_FALSE(m.monitor.hasCPUSensor());
    EXPECT_TRUE(m.monitor.reading().hasSensors);
    // A fan whose speed can't be read is left out altogether. The other fan keeps the 1500 set
    // before the first pass.
    EXPECT_EQ(m.monitor.fans(), (QList<ThermalMonitor::Fan>{{1500, std::nullopt, std::nullopt}}));
    // The dropped value adds no sample, neither a 0 nor a repeat of 48.2, so two passes leave one
    // sample.
    EXPECT_EQ(m.monitor.histories().cpuHistory().samples().size(), 1);

    m.set({{"cpu", 50.0}, {"fan1", 2500}});
    pass(m.monitor);
    EXPECT_EQ(m.monitor.cpuTemperature(), 50.0);
    // The fan history takes the fastest fan of a pass, here 2500 rather than 1500.
    EXPECT_EQ(m.monitor.histories().fanHistory().lastValue(), 2500.0);
}

TEST(ThermalMonitor, KeepsAnEmptySensorSetAndDoesNotDiscoverAgain)
{
    FakeMachine m;
    // A set is present here, though it has no processor, graphics or fan keys. That differs from
    // having no set at all, which the next test covers.
    m.source.set = ThermalSensorSet{{}, {}, {key("bat0")}, {}};
    m.set({{"bat0", 30.0}});
    pass(m.monitor);
    EXPECT_FALSE(m.monitor.reading().hasSensors); // battery sensors don't count
    EXPECT_EQ(m.monitor.batteryTemperature(), 30.0);
    pass(m.monitor);
    // Two passes, one discovery: a set once found is used again even if it holds little. Looking
    // again on every pass would make this count 2.
    EXPECT_EQ(m.source.discoveries, 1);
}

TEST(ThermalMonitor, RetriesDiscoveryWhileTheSensorsCannotBeReached)
{
    FakeMachine m;
    // The source has a value for "cpu" but no set yet. Without a key from discovery the value is
    // not read, so the reading and the history stay empty.
    m.set({{"cpu", 48.0}});
    pass(m.monitor);
    EXPECT_FALSE(m.monitor.reading().hasSensors);
    EXPECT_FALSE(m.monitor.cpuTemperature());
    EXPECT_TRUE(m.monitor.histories().cpuHistory().isEmpty());

    m.source.set = ThermalSensorSet{{key("cpu")}, {}, {}, {}};
    pass(m.monitor);
    // Each of the two passes tried discovery, because the first try brought no set to keep.
    EXPECT_EQ(m.source.discoveries, 2);
    EXPECT_EQ(m.monitor.cpuTemperature(), 48.0);
}

TEST(ThermalMonitor, DropsTicksWhileAPassIsUnderWay)
{
    FakeThermalSensorSource source;
    source.set = ThermalSensorSet{{SensorKey{QStringLiteral("cpu")}}, {}, {}, {}};
    source.setValue(QStringLiteral("cpu"), 60);
    // The fake now holds a pass inside the source until the test releases it, which keeps
    // isReadingSensors() true while more starts come in.
    source.holdPasses = true;
    FakeThermalStateSource state;
    FakeClock clock;
    ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock);

    monitor.start(3600);
    // The pass goes to the pool at the event loop's next turn, with the other reads of its tick.
    bool entered = false;
    // tryAcquire takes the permit away, so a second call would fail. The flag remembers the first
    // success, and the condition stays true if it is checked again.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return entered || (entered = source.entered.tryAcquire()); }));
    for (int tick = 0; tick < 3; ++tick)
        monitor.start(3600); // each start passes at once, like a tick
    EXPECT_TRUE(monitor.isReadingSensors());
    // Holding is switched off so that the pass at the end of the test runs through. The single
    // release lets go of the one pass that is waiting.
    source.holdPasses = false;
    source.release.release();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !monitor.isReadingSensors(); }));
    EXPECT_EQ(source.discoveries, 1);
    // Four starts gave one sample: the three that came during the pass were dropped, not queued
    // for later.
    EXPECT_EQ(monitor.histories().cpuHistory().samples().size(), 1);

    pass(monitor);
    EXPECT_EQ(monitor.histories().cpuHistory().samples().size(), 2);
}

// The zones are read on the monitor's queue, never on the main thread.
TEST(ThermalMonitor, RefreshTakesTheStateOffTheMainThreadWithoutReadingSensors)
{
    FakeThermalSensorSource source;
    FakeThermalStateSource state;
    state.state = ThermalState::fair;
    FakeClock clock;
    // No start() is called in this test. Building the monitor is enough to set off the first look
    // at the state.
    ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock);
    EXPECT_EQ(monitor.state().thermalState(), ThermalState::nominal); // until the first look is back
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.state().thermalState() == ThermalState::fair; }));
    EXPECT_NE(state.readOn.load(), QThread::currentThread());

    state.state = ThermalState::critical;
    // The wait above has seen the first look's result, so this count is settled before the
    // refreshes begin.
    const int before = state.reads;
    monitor.state().refresh();
    monitor.state().refresh(); // a look is under way: one more after it…
    monitor.state().refresh(); // …whatever the number of asks
    // Three asks give two reads: the first starts a look, and the other two share the one that
    // follows it.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return state.reads == before + 2; }));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.state().thermalState() == ThermalState::critical; }));
    // Running the remaining events gives a surplus look the chance to show up. Without this step
    // the count below could be checked too early.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_EQ(state.reads, before + 2);
    EXPECT_EQ(monitor.reading().state, ThermalState::critical);
    EXPECT_NE(state.readOn.load(), QThread::currentThread());
    // Looking at the state leaves the sensors alone: without a start there is not even a
    // discovery.
    EXPECT_EQ(source.discoveries, 0);
}

TEST(ThermalMonitor, LabelsEveryState)
{
    const struct
    {
        ThermalState state;
        const char *label;
    } cases[] = {{ThermalState::nominal, "Nominal"},
                 {ThermalState::fair, "Moderate"},
                 {ThermalState::serious, "Serious"},
                 {ThermalState::critical, "Critical"},
                 {ThermalState(9), "Unknown"}};
    for (const auto &c : cases) {
        FakeThermalSensorSource source;
        FakeThermalStateSource state;
        state.state = c.state;
        FakeClock clock;
        ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock);
        // For the nominal case this holds at once, since a monitor reports nominal before its
        // first look is back. The other cases have to wait for the look.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.state().thermalState() == c.state; }));
        EXPECT_EQ(monitor.state().thermalStateLabel(), QLatin1String(c.label));
        EXPECT_FALSE(monitor.state().stateExplanation().isEmpty());
    }
}

TEST(ThermalMonitor, ReadsIntelLaptopHwmon)
{
    LinuxMachine m(QStringLiteral("sensors-intel-laptop"));
    pass(m.monitor);
    EXPECT_TRUE(m.monitor.reading().hasSensors);
    EXPECT_EQ(m.monitor.cpuTemperature(), 64.5); // coretemp; acpitz, nvme and thinkpad temps are not the processor
    EXPECT_FALSE(m.monitor.gpuTemperature());
    EXPECT_FALSE(m.monitor.batteryTemperature()); // BAT0 has no temperature
    // The stopped fan is kept with speed 0, and its missing limits stay empty. The history takes
    // the faster one, 2712.
    EXPECT_EQ(m.monitor.fans(), (QList<ThermalMonitor::Fan>{{2712, std::nullopt, std::nullopt},
                                                            {0, std::nullopt, std::nullopt}}));
    EXPECT_EQ(m.monitor.histories().fanHistory().lastValue(), 2712.0);
    EXPECT_EQ(m.monitor.state().thermalState(), ThermalState::nominal);
}

TEST(ThermalMonitor, ReadsAmdDesktopHwmon)
{
    LinuxMachine m(QStringLiteral("sensors-amd-desktop"));
    pass(m.monitor);
    EXPECT_EQ(m.monitor.cpuTemperature(), 48.25); // Tccd1 at 130 °C is implausible
    EXPECT_EQ(m.monitor.gpuTemperature(), 57.0);
    // A minimum of 0 is a limit that was read, while an empty one means there was none to read. A
    // fan can also have one limit without the other, as the third does.
    EXPECT_EQ(m.monitor.fans(), (QList<ThermalMonitor::Fan>{{1180, 0, 3300},
                                                            {0, std::nullopt, std::nullopt},
                                                            {845, 200, std::nullopt}}));
}

TEST(ThermalMonitor, FallsBackToThePackageThermalZone)
{
    LinuxMachine m(QStringLiteral("sensors-hot-zones"));
    pass(m.monitor);
    EXPECT_EQ(m.monitor.cpuTemperature(), 96.0);
    // No text at all differs from "Fan off", which a fan at speed 0 gets.
    EXPECT_FALSE(m.monitor.fanText());
    EXPECT_EQ(m.monitor.state().thermalState(), ThermalState::serious); // the disabled zone's critical trip is ignored
}

TEST(ThermalMonitor, FindsHwmonChipsThatComeLaterAndFollowsThemWhenRenumbered)
{
    HwmonTree tree;
    HwmonSensorSource source{SysRoot(tree.root())};
    FakeThermalStateSource state;
    FakeClock clock;
    // The monitor is given a pointer to this object, so it is declared first and outlives the
    // monitor.
    ThermalSensorEvents events;
    ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock, &events);
    pass(monitor);
    EXPECT_FALSE(monitor.reading().hasSensors);

    // The driver loads later; udev tells of the new chip.
    tree.addChip(QStringLiteral("hwmon3"), QStringLiteral("platform/coretemp.0"), QStringLiteral("coretemp"),
                 {{QStringLiteral("temp1_input"), QStringLiteral("55000")}});
    // The signal makes the next pass discover again. Without it the monitor would go on with the
    // empty set from the first pass.
    Q_EMIT events.changed();
    pass(monitor);
    EXPECT_TRUE(monitor.reading().hasSensors);
    EXPECT_EQ(monitor.cpuTemperature(), 55.0);

    // The numbers are handed out again: the processor's chip is now hwmon5 and
    // a graphics chip took hwmon3. Before any event arrives, the processor's
    // sensor is still read from its own chip.
    tree.removeChip(QStringLiteral("hwmon3"));
    // The same device path returns under a new number, with 56000 thousandths of a degree. A read
    // that followed the old number would now find the graphics chip and report 71.0 for the
    // processor.
    tree.addChip(QStringLiteral("hwmon5"), QStringLiteral("platform/coretemp.0"), QStringLiteral("coretemp"),
                 {{QStringLiteral("temp1_input"), QStringLiteral("56000")}});
    tree.addChip(QStringLiteral("hwmon3"), QStringLiteral("pci0000:00/0000:00:02.0"), QStringLiteral("amdgpu"),
                 {{QStringLiteral("temp1_input"), QStringLiteral("71000")}});
    pass(monitor);
    EXPECT_EQ(monitor.cpuTemperature(), 56.0);
    // The graphics chip is there but not yet discovered, as no event has come since it was added.
    EXPECT_FALSE(monitor.gpuTemperature());

    Q_EMIT events.changed();
    pass(monitor);
    EXPECT_EQ(monitor.cpuTemperature(), 56.0);
    EXPECT_EQ(monitor.gpuTemperature(), 71.0);

    // A chip that goes away is read no more.
    tree.removeChip(QStringLiteral("hwmon3"));
    // No event is sent this time. The key is still known, but its read fails and the value drops
    // out of the reading.
    pass(monitor);
    EXPECT_FALSE(monitor.gpuTemperature());
}

TEST(ThermalMonitor, ThisMachineHasNoSensors)
{
    // Neither source is given a fixture root, so the outcome depends on where the test runs: it
    // passes where the default root shows no usable sensors.
    HwmonSensorSource source;
    ThermalZoneStateSource state;
    FakeClock clock;
    ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock);
    pass(monitor);
    EXPECT_FALSE(monitor.reading().hasSensors);
    EXPECT_FALSE(monitor.hasCPUSensor());
    EXPECT_FALSE(monitor.cpuTemperature());
    EXPECT_TRUE(monitor.fans().isEmpty());
    EXPECT_EQ(monitor.state().thermalState(), ThermalState::nominal);
}

TEST(ThermalState, FollowsTheZonesTripPoints)
{
    using Trip = ThermalZone::TripPoint;
    const auto zone = [](double celsius, QList<Trip> trips) {
        return ThermalZone{QStringLiteral("zone"), celsius, std::move(trips)};
    };
    // A temperature equal to a trip point counts as having reached it: 95 against this one is
    // already serious. Somewhat below it, as at 90, the state is fair, and at 60 it is nominal.
    const Trip passive{QStringLiteral("passive"), 95};
    const Trip critical{QStringLiteral("critical"), 105};
    // Reaching a hot trip is enough for critical: 101 is over 100 but still under the critical
    // trip at 105.
    const Trip hot{QStringLiteral("hot"), 100};
    const Trip active{QStringLiteral("active"), 40};
    // A trip at 0 is taken as not set. Otherwise a zone at 50 would be past it and count as
    // critical.
    const Trip unset{QStringLiteral("critical"), 0};
    const struct
    {
        QList<ThermalZone> zones;
        // Throttling raises the state to serious even without zones, and a zone at 90 that would
        // be fair alone becomes serious too.
        bool throttled;
        ThermalState state;
    } cases[] = {
        {{}, false, ThermalState::nominal},
        {{}, true, ThermalState::serious},
        {{zone(60, {passive, critical, active})}, false, ThermalState::nominal}, // active trips don't count
        {{zone(90, {passive, critical})}, false, ThermalState::fair},
        {{zone(95, {passive, critical})}, false, ThermalState::serious},
        {{zone(101, {passive, hot, critical})}, false, ThermalState::critical},
        {{zone(105, {critical})}, false, ThermalState::critical},
        {{zone(50, {unset})}, false, ThermalState::nominal},
        {{zone(50, {passive}), zone(96, {passive})}, false, ThermalState::serious}, // the worst zone wins
        {{zone(90, {passive})}, true, ThermalState::serious},
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(thermalStateFrom(c.zones, c.throttled), c.state) << "row " << row++;
}

TEST(ThermalState, ReadsZonesAndSeesThrottleCountsRise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString &path, const QByteArray &text) {
        // The path begins with a slash, so it is appended as it is. The parent folders are made on
        // each call, which lets the test write the files in any order.
        QDir().mkpath(QFileInfo(dir.path() + path).path());
        QFile file(dir.path() + path);
        // Truncating matters when a file is written a second time: nothing of the old value may
        // remain behind the new one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text + '\n');
    };
    write(QStringLiteral("/sys/class/thermal/thermal_zone0/type"), "x86_pkg_temp");
    write(QStringLiteral("/sys/class/thermal/thermal_zone0/temp"), "70000");
    write(QStringLiteral("/sys/class/thermal/thermal_zone0/trip_point_0_type"), "passive");
    write(QStringLiteral("/sys/class/thermal/thermal_zone0/trip_point_0_temp"), "95000");
    write(QStringLiteral("/sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count"), "3");
    write(QStringLiteral("/sys/devices/system/cpu/cpu1/thermal_throttle/package_throttle_count"), "1");
    ThermalZoneStateSource source{SysRoot(dir.path())};

    EXPECT_EQ(source.zones(),
              (QList<ThermalZone>{{QStringLiteral("x86_pkg_temp"), 70, {{QStringLiteral("passive"), 95}}}}));
    // The total adds up core and package counts over all processors: 3 from cpu0 and 1 from cpu1.
    EXPECT_EQ(source.throttleCount(), 4u);
    EXPECT_EQ(source.current(), ThermalState::nominal); // the first look only sets the baseline
    EXPECT_EQ(source.current(), ThermalState::nominal);
    write(QStringLiteral("/sys/devices/system/cpu/cpu0/thermal_throttle/core_throttle_count"), "9");
    // The total went from 4 to 10 since the last look, which means throttling. The zone itself is
    // at 70, far from its trip at 95, so the rise alone makes this serious.
    EXPECT_EQ(source.current(), ThermalState::serious);
    // Each look compares with the one before it, so the same total of 10 no longer counts as a
    // rise. Calling current() once more than needed therefore changes what the next call returns.
    EXPECT_EQ(source.current(), ThermalState::nominal);
    write(QStringLiteral("/sys/class/thermal/thermal_zone0/temp"), "91000");
    // The counts are unchanged, so this comes from the zone alone: 91 is close to the passive trip
    // at 95 but has not reached it.
    EXPECT_EQ(source.current(), ThermalState::fair);
}

TEST(ThermalMonitor, SpeaksTheUsersLanguage)
{
    FakeThermalSensorSource source;
    FakeThermalStateSource state;
    state.state = ThermalState::critical;
    FakeClock clock;
    ThermalMonitor monitor(TestSupport::borrowed(source), TestSupport::borrowed(state), clock);
    // The state arrives before any language is switched. The texts below must therefore be made
    // when they are asked for, not stored along with the state.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return monitor.state().thermalState() == ThermalState::critical; }));
    {
        TestSupport::ScopedLanguage portuguese(QLocale(QLocale::Portuguese, QLocale::Brazil));
        EXPECT_EQ(monitor.state().thermalStateLabel(), QStringLiteral("Crítico"));
    }
    {
        // The block above has ended, so the Portuguese object is gone before this one is made and
        // the two never overlap.
        TestSupport::ScopedLanguage spanish(QLocale(QLocale::Spanish, QLocale::Spain));
        EXPECT_EQ(monitor.state().stateExplanation(),
                  QStringLiteral("Tu ordenador está demasiado caliente y funciona a velocidad reducida. "
                                 "Guarda tu trabajo y deja que se enfríe."));
    }
}
