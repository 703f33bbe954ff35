#include "App/AppDelegateTestFixture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Alerts/AlertEngine.h"
#include "Alerts/Pillar.h"
#include "App/Heartbeat.h"
#include "App/Monitors.h"
#include "Core/Collector.h"
#include "Intents/AppIntentHost.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Settings/SettingsKey.h"
#include "fakes/Thermal/FakeThermalSources.h"
#include "support/TestSupport.h"

using namespace Orlicat;
using namespace Orlicat::ShellTest;

// One heartbeat after launch: the held notifications (a mute just ended), the
// digest refresh, the tray redraw and the widget snapshot follow each other in
// that order, and the samples written are those of the monitors that exist
// (no battery, no graphics, offline: no battery, graphics or latency keys).
TEST(Heartbeat, RunsItsStepsInOrderAndRecordsOnlyWhatTheMachineHas)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));

    f.defaults.setValue(SettingsKey::notificationsSnoozedUntil, double(f.clock.now().toSecsSinceEpoch() + 10));
    delegate->heartbeat().tick();
    ASSERT_TRUE(delegate->monitors().silence->active());
    f.clock.advance(31); // past the mute's end and the digest's 30 s gate
    f.log.calls.clear();
    delegate->heartbeat().tick();

    QStringList pillars;
    for (Pillar pillar : allCases<Pillar>())
        if (delegate->monitors().alerts->statuses().contains(pillar))
            pillars.append(rawValue(pillar));
    EXPECT_EQ(pillars.join(' '), "network cpu memory disk thermal");

    EXPECT_EQ(f.log.calls.join(' '), "deliverPending cancelDigest statusItem.update widget.update");

    delegate->historyStore().flushNow();
    EXPECT_EQ(f.storedMetrics().join(' '), "cpu cpuSystem cpuUser diskRead diskWrite memorySwap memoryUsed "
                                           "networkDown networkUp thermalState")
        << f.storedMetrics().join(' ').toStdString();

    // Offline: the widget shows the processor and memory rows only.
    QStringList ids;
    for (const WidgetValue &value : f.widgets->lastValues)
        ids.append(value.id);
    EXPECT_EQ(ids.join(' '), "cpu memory");
}

// Without an ended silence nothing is delivered; a forced digest refresh plans
// the digest when it is on, and within 30 s an unforced one does nothing.
TEST(Heartbeat, DigestRefreshIsGatedUnlessForced)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    f.notifications->digest = true;

    f.log.calls.clear();
    delegate->heartbeat().tick();
    EXPECT_EQ(f.log.count("deliverPending"), 0);
    EXPECT_EQ(f.log.count("planDigest"), 0);

    delegate->heartbeat().refreshDigest(true);
    EXPECT_EQ(f.log.count("planDigest"), 1);
    f.clock.advance(31);
    delegate->heartbeat().tick();
    EXPECT_EQ(f.log.count("planDigest"), 2);
}

// The digest carries a fixed text until the week's summary has loaded, then the summary.
TEST(Heartbeat, DigestBodyIsTheSummaryOnceItHasLoaded)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    f.notifications->digest = true;

    delegate->heartbeat().refreshDigest(true);
    EXPECT_EQ(f.notifications->digestBody,
              QStringLiteral("Your summary of the last 7 days is ready. Open Orlicat to see it."));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        delegate->heartbeat().refreshDigest(true);
        return f.notifications->digestBody == QStringLiteral("A quiet week: no problems.");
    }));
}

// A digest missed while Orlicat was not running must not go out with the
// stand-in text: the plan says the summary is still loading, and is made
// again, with the summary, once it has loaded.
TEST(Heartbeat, TheDigestIsPlannedAgainOnceTheSummaryHasLoaded)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    f.notifications->digest = true;

    delegate->heartbeat().refreshDigest(true);
    if (f.notifications->digestSummaryLoaded)
        GTEST_SKIP() << "the summary loaded before the first look";
    EXPECT_EQ(f.notifications->digestBody,
              QStringLiteral("Your summary of the last 7 days is ready. Open Orlicat to see it."));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return f.notifications->digestSummaryLoaded; }));
    EXPECT_EQ(f.notifications->digestBody, QStringLiteral("A quiet week: no problems."));
}

// With a battery and a graphics device all seven pillars are evaluated and
// their samples written.
TEST(Heartbeat, BatteryAndGraphicsAddTheirPillarsAndSamples)
{
    DelegateFixture f;
    auto delegate = f.make([&f](Application::Platform &) {
        f.gpu->devices = QList<GPUAccelerator>{{"card0", GPUPerformanceStatistics{40, 1u << 30, 2u << 30}}};
        f.powerSupplies->supplies = {PowerSupply{"BAT0",
                                                 {{"type", "Battery"},
                                                  {"present", "1"},
                                                  {"status", "Discharging"},
                                                  {"capacity", "80"},
                                                  {"energy_now", "40000000"},
                                                  {"energy_full", "50000000"},
                                                  {"energy_full_design", "60000000"},
                                                  {"power_now", "10000000"},
                                                  {"cycle_count", "120"}}}};
    });
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));
    delegate->heartbeat().tick();

    EXPECT_EQ(delegate->monitors().alerts->statuses().size(), 7);
    delegate->historyStore().flushNow();
    const QStringList metrics = f.storedMetrics();
    for (const char *key : {"battery", "batteryWatts", "gpu", "gpuMemory"})
        EXPECT_TRUE(metrics.contains(key)) << key << " in " << metrics.join(' ').toStdString();
}

// Connected over Wi-Fi: each measurement counts once however many heartbeats
// see it: every target's latency under its host and the first target's also
// under the plain key, the first target's loss, the router's latency, the DNS
// time and the signal. Heartbeats' values are averaged per stored period, so a
// measurement counted at every heartbeat would weigh more than the next one.
TEST(Heartbeat, RecordsEachNetworkMeasurementOnce)
{
    DelegateFixture f;
    f.network.wifi->setReading(WiFiReading{true, -58, std::nullopt});
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();

    InterfaceAddress address;
    address.name = QStringLiteral("wlan0");
    address.family = InterfaceAddress::Family::ipv4;
    address.address = QStringLiteral("192.168.1.20");
    address.netmask = QStringLiteral("255.255.255.0");
    address.isUpAndRunning = true;
    f.network.details->addresses = QList<InterfaceAddress>{address};
    f.network.details->gateways.insert(QStringLiteral("wlan0"), QStringLiteral("192.168.1.1"));
    f.network.details->globalDns = DnsConfiguration{{QStringLiteral("192.168.1.1")}, {}};
    NetworkMonitor &network = *delegate->monitors().network;
    f.network.path->set(PathSnapshot{true, {{QStringLiteral("wlan0"), InterfaceType::wifi}}, false, false,
                                     UnsatisfiedReason::notAvailable});
    ASSERT_TRUE(TestSupport::spinUntil([&] { return network.link().isConnected() && network.wifi().rssi(); }));

    const auto measure = [&](double first, double second, double router, double dns, int heartbeats) {
        f.network.probes->queueEcho(QStringLiteral("192.0.2.10"), {ICMPPing::Outcome::reply(first)});
        f.network.probes->queueEcho(QStringLiteral("192.0.2.20"), {ICMPPing::Outcome::reply(second)});
        f.network.probes->queueEcho(QStringLiteral("192.168.1.1"), {ICMPPing::Outcome::reply(router)});
        f.network.probes->queueLookups({DNSProbe::Outcome::answered(dns)});
        const std::optional<QDateTime> before = network.pings().lastMeasuredAt();
        f.clock.advance(31); // past the DNS check's interval
        network.pings().setTargets({QStringLiteral("192.0.2.10"), QStringLiteral("192.0.2.20")});
        network.pings().send(1, true);
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            return network.pings().lastMeasuredAt() != before && !network.pings().isMeasuring() && network.dnsChecker().dns()
                && network.dnsChecker().dns()->outcome == DNSProbe::Outcome::answered(dns) && network.routerProber().router()
                && network.routerProber().router()->latencyMs == router;
        }));
        for (int i = 0; i < heartbeats; ++i)
            delegate->heartbeat().tick();
    };
    // One stored period: the first measurement seen by three heartbeats, the second by one.
    measure(12.5, 40, 2, 31, 3);
    measure(14, 42, 3, 29, 1);
    delegate->historyStore().flushNow();

    EXPECT_EQ(f.storedValues(QStringLiteral("latency")), (QList<double>{13.25}));
    EXPECT_EQ(f.storedValues(QStringLiteral("latency:192.0.2.10")), (QList<double>{13.25}));
    EXPECT_EQ(f.storedValues(QStringLiteral("latency:192.0.2.20")), (QList<double>{41}));
    EXPECT_EQ(f.storedValues(QStringLiteral("packetLoss")), (QList<double>{0}));
    EXPECT_EQ(f.storedValues(QStringLiteral("gatewayLatency")), (QList<double>{2.5}));
    EXPECT_EQ(f.storedValues(QStringLiteral("dnsTime")), (QList<double>{30}));
    EXPECT_EQ(f.storedValues(QStringLiteral("wifiSignal")), (QList<double>{-58}));
    EXPECT_TRUE(f.storedValues(QStringLiteral("latencyTCP")).isEmpty());
}

// Until a monitor's first reading is in, its pillar is measuring: the status
// the command line gives says so, never "Everything looks fine" nor a figure
// of nothing (0 MB free, 0 %, connected without a look at the links). Each
// pillar reads its value from its first reading on.
TEST(Heartbeat, APillarWithoutItsFirstReadingIsMeasuring)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching(); // its first beat comes before any reading
    const auto report = [] { return IntentReport::status(IntentEnvironment::actions()->statusReport()); };
    const QString first = report();
    EXPECT_TRUE(first.startsWith("Measuring\u2026\n")) << first.toStdString();
    for (const char *line : {"\nInternet: Measuring\u2026", "\nProcessor: Measuring\u2026", "\nMemory: Measuring\u2026"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(line))) << line << " in " << first.toStdString();
    EXPECT_FALSE(first.contains("Everything looks fine")) << first.toStdString();
    EXPECT_FALSE(first.contains("MB")) << first.toStdString();
    EXPECT_FALSE(first.contains("Connected")) << first.toStdString();
    QStringList widget;
    for (const WidgetValue &value : f.widgets->lastValues)
        widget.append(value.id + ' ' + value.text);
    EXPECT_EQ(widget.join(", "), "cpu Measuring\u2026, memory Measuring\u2026");

    // The links, the memory and two looks at the processor's counters later, every pillar has its value.
    ASSERT_TRUE(f.sampled(*delegate));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return delegate->monitors().network->link().hasPath(); }));
    f.memory->next.composition = MemoryComposition{2ull << 30, 1ull << 30, 0, 1ull << 30};
    ASSERT_TRUE(TestSupport::sampleOnce(*delegate->monitors().memory));
    CpuTicks ticks;
    ticks.columns[CpuTicks::user] = 100;
    ticks.columns[CpuTicks::idle] = 300;
    f.cpu->next.machine = ticks;
    ASSERT_TRUE(TestSupport::sampleOnce(*delegate->monitors().cpu));
    ticks.columns[CpuTicks::user] = 200;
    ticks.columns[CpuTicks::idle] = 600;
    f.cpu->next.machine = ticks;
    ASSERT_TRUE(TestSupport::sampleOnce(*delegate->monitors().cpu));
    delegate->heartbeat().tick();
    const QString later = report();
    EXPECT_FALSE(later.contains("Measuring")) << later.toStdString();
    EXPECT_TRUE(later.contains("\nMemory (Normal): ")) << later.toStdString();
    EXPECT_TRUE(later.contains("\nProcessor (Normal): ")) << later.toStdString();

    // The widget's free memory is in decimal units, as every other figure.
    const double free = double(delegate->monitors().memory->reading().freeBytes);
    ASSERT_GT(free, 1e9);
    QString memory;
    for (const WidgetValue &value : f.widgets->lastValues) {
        if (value.id == QLatin1String("memory"))
            memory = value.text;
    }
    const QStringList parts = memory.split(QLatin1Char(' '));
    ASSERT_EQ(parts.size(), 3) << memory.toStdString();
    EXPECT_EQ(parts.at(1), QStringLiteral("GB")) << memory.toStdString();
    EXPECT_NEAR(parts.at(0).toDouble() * 1e9, free, 0.051e9) << memory.toStdString();
}

// Each beat takes every pillar's reading once, evaluates that reading and
// publishes it: the engine's statuses and what the views read of the beat are
// the same figures, dated at the beat.
TEST(Heartbeat, PublishesTheOneReadingEachBeatEvaluated)
{
    DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));
    const Monitors &monitors = delegate->monitors();
    QSignalSpy published(&delegate->heartbeat().feed(), &ReadingsFeed::changed);

    for (int beat = 1; beat <= 2; ++beat) {
        f.clock.advance(1);
        delegate->heartbeat().tick();
        const BeatReadings &readings = delegate->heartbeat().readings();
        EXPECT_EQ(published.count(), beat);
        EXPECT_EQ(readings.takenAt, f.clock.now());
        EXPECT_EQ(readings.cpu.totalUsage, monitors.cpu->totalUsage());
        EXPECT_EQ(readings.cpu.hasReading, monitors.cpu->hasReading());
        EXPECT_EQ(readings.memory, monitors.memory->reading());
        EXPECT_EQ(readings.gpu, monitors.gpu->reading());
        EXPECT_EQ(readings.thermal, monitors.thermal->reading());
        EXPECT_EQ(readings.network.hasPath, monitors.network->link().hasPath());
    }
}

// The heartbeat falls on the monitors' beats and evaluates the readings of
// its own beat's pass, never those of the beat before: each beat's processor
// figure is new, and the published one is the monitor's of that beat.
TEST(Heartbeat, EvaluatesThePassOfItsOwnBeat)
{
    DelegateFixture f;
    f.defaults.setValue(SettingsKey::refreshInterval, 5.0); // the beats are the test's own
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));
    ASSERT_TRUE(TestSupport::drainEvents()); // the launch's own application of the settings
    Collector &collector = *delegate->monitors().collector;
    const CPUMonitor &cpu = *delegate->monitors().cpu;
    QSignalSpy published(&delegate->heartbeat().feed(), &ReadingsFeed::changed);

    CpuTicks ticks; // a first sample to count from
    ticks.columns[CpuTicks::idle] = 1000;
    f.cpu->next.machine = ticks;
    ASSERT_TRUE(TestSupport::sampleOnce(*delegate->monitors().cpu));
    std::optional<double> before;
    for (const std::uint64_t busy : {100, 200, 300}) {
        SCOPED_TRACE(busy);
        ticks.columns[CpuTicks::user] += busy;
        ticks.columns[CpuTicks::idle] += 400 - busy;
        f.cpu->next.machine = ticks;
        published.clear();
        collector.beat();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !published.isEmpty() && !collector.isPassUnderWay(); }));
        EXPECT_EQ(published.count(), 1);
        const double evaluated = delegate->heartbeat().readings().cpu.totalUsage;
        EXPECT_DOUBLE_EQ(evaluated, double(busy) / 400);
        EXPECT_DOUBLE_EQ(evaluated, cpu.totalUsage());
        EXPECT_NE(evaluated, before);
        before = evaluated;
    }
}

// The widget's rows are the published beat's figures: a reading that lands
// between two beats shows at the next beat, in the widget as in the tray, and
// the snapshot written at a beat is that beat's.
TEST(Heartbeat, TheWidgetShowsThePublishedBeat)
{
    DelegateFixture f;
    f.defaults.setValue(SettingsKey::refreshInterval, 5.0);
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));
    ASSERT_TRUE(TestSupport::drainEvents()); // the launch's own application of the settings
    CPUMonitor &cpu = *delegate->monitors().cpu;
    const auto cpuText = [](const QList<WidgetValue> &values) {
        for (const WidgetValue &value : values)
            if (value.id == QStringLiteral("cpu"))
                return value.text;
        return QString();
    };
    CpuTicks ticks; // a first sample to count from
    ticks.columns[CpuTicks::idle] = 1000;
    f.cpu->next.machine = ticks;
    ASSERT_TRUE(TestSupport::sampleOnce(cpu));
    const auto load = [&](std::uint64_t busy) {
        ticks.columns[CpuTicks::user] += busy;
        ticks.columns[CpuTicks::idle] += 400 - busy;
        f.cpu->next.machine = ticks;
        return TestSupport::sampleOnce(cpu);
    };

    ASSERT_TRUE(load(100));
    delegate->heartbeat().tick();
    EXPECT_EQ(cpuText(f.widgets->lastValues), QStringLiteral("25%"));

    ASSERT_TRUE(load(300)); // between two beats
    EXPECT_EQ(cpuText(delegate->heartbeat().widgetValues()), QStringLiteral("25%"));

    delegate->heartbeat().tick();
    EXPECT_EQ(cpuText(f.widgets->lastValues), QStringLiteral("75%"));
    EXPECT_EQ(cpuText(delegate->heartbeat().widgetValues()), QStringLiteral("75%"));
}

// A battery that reports no temperature has the one the thermal sensors read
// at the beat: the beat's battery reading shows it and the store keeps it, and
// the battery's own history takes the published beat's, not a later pass's.
TEST(Heartbeat, TheBatteryTemperatureStandsInFromTheBeatsSensors)
{
    DelegateFixture f;
    f.defaults.setValue(SettingsKey::refreshInterval, 5.0); // the beats are the test's own
    FakeThermalSensorSource *sensors = nullptr;
    auto delegate = f.make([&](Application::Platform &p) {
        auto source = std::make_unique<FakeThermalSensorSource>();
        source->set = ThermalSensorSet{{}, {}, {SensorKey{QStringLiteral("bat0")}}, {}};
        source->setValue(QStringLiteral("bat0"), 30.5);
        sensors = source.get();
        p.thermalSensors = std::move(source);
        f.powerSupplies->supplies = {PowerSupply{"BAT0", {{"type", "Battery"}, {"present", "1"},
                                                          {"status", "Discharging"}, {"capacity", "80"}}}};
    });
    delegate->applicationDidFinishLaunching();
    ASSERT_TRUE(f.sampled(*delegate));
    ASSERT_TRUE(TestSupport::drainEvents()); // the launch's own application of the settings
    ThermalMonitor &thermal = *delegate->monitors().thermal;
    BatteryMonitor &battery = *delegate->monitors().battery;
    const auto passThermal = [&] {
        thermal.start(3600);
        return TestSupport::spinUntil([&] { return !thermal.isReadingSensors(); });
    };
    const auto sampleBattery = [&] {
        battery.start(3600);
        return TestSupport::sampled(battery);
    };
    const auto beatShows = [&] { return delegate->heartbeat().readings().battery.temperatureCelsius; };

    ASSERT_TRUE(passThermal());
    delegate->heartbeat().tick();
    EXPECT_EQ(beatShows(), 30.5);
    ASSERT_TRUE(sampleBattery());
    EXPECT_EQ(battery.histories().temperatureHistory().lastValue(), 30.5);
    delegate->historyStore().flushNow(); // a stored period of its own

    sensors->setValue(QStringLiteral("bat0"), 33.0); // between two beats
    ASSERT_TRUE(passThermal());
    ASSERT_EQ(thermal.batteryTemperature(), 33.0);
    ASSERT_TRUE(sampleBattery());
    EXPECT_EQ(battery.histories().temperatureHistory().lastValue(), 30.5);
    EXPECT_EQ(beatShows(), 30.5);

    delegate->heartbeat().tick();
    EXPECT_EQ(beatShows(), 33.0);
    ASSERT_TRUE(sampleBattery());
    EXPECT_EQ(battery.histories().temperatureHistory().lastValue(), 33.0);
    delegate->historyStore().flushNow();
    EXPECT_EQ(f.storedValues(QStringLiteral("batteryTemperature")), (QList<double>{30.5, 33.0}));
}
