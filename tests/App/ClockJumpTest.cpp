// Every component that measures an interval or an age, run once with a
// steady wall clock and once with the wall clock set back an hour, set back a
// day and set forward a day at the same moment: time passes the same in all
// four runs, so what a component does must not change. The one exception is
// a stored wall time compared with now: a date ahead of now counts as due.

#include "support/ProcessCycle.h"
#include "Alerts/AlertEngine.h"
#include "App/AlertScriptRunner.h"
#include "Readings/NetworkReading.h"
#include "Core/TimeSeries.h"
#include "History/ChartLoads.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "History/HistoryTestSupport.h"
#include "History/StoredSeries.h"
#include "Monitors/Network/WiFiSignalSource.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Settings/SettingsKey.h"

#include "AppDelegateTestFixture.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/FakeClock.h"
#include "fakes/Net/ProbedMonitor.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "fakes/Storage/FakeStorage.h"
#include "support/TestSupport.h"
#include "support/HistoryStoreQueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include <sys/stat.h>

using namespace Orlicat;

namespace {

constexpr double hour = 3600;
constexpr double day = 86400;

using TestSupport::spinUntil;

// The alert engine's VPN drop: warned after 5 s, given up after 900 s.
QString vpnDrop(double jump)
{
    EngineFixture f;
    f.defaults->setValue(SettingsKey::warnOnVPNDrop, true);
    const auto at = [&](double seconds, bool vpn) {
        f.clock.advance(seconds);
        NetworkReading reading;
        reading.isConnected = true;
        reading.hasVPN = vpn;
        // Steady latency, no loss and ten good results keep the target from raising the level
        // itself, so that a warning points to the VPN.
        PingTarget target(QStringLiteral("1.1.1.1"));
        target.latencyMs = 30;
        target.lossPercent = 0;
        target.recentResults = QList<bool>(10, true);
        target.history.append(30, f.clock.now());
        reading.targets = {target};
        const PillarStatus status =
            f.engine->network().networkStatus(reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
        f.tick({{Pillar::network, status}});
        return QString::fromLatin1(status.level == AlertLevel::normal ? "normal" : "warning");
    };
    at(0, true);
    // The drop is first seen at second 1, the start of the count. The calls below fall 5, 15, 899
    // and 900 s after it (5, + 10, + 884, + 1), so the last two stand just before and at the 900 s
    // limit.
    at(1, false);
    at(5, false);
    // The jump comes after the warning threshold and before the limit, while the engine is
    // counting.
    f.clock.jump(jump);
    const QString atFifteen = at(10, false);
    const QString before = at(884, false);
    const QString after = at(1, false);
    // Giving up on a drop returns the level to normal without the VPN being back, so a recovery
    // notification would be wrong; the table expects 0.
    int recoveries = 0;
    for (const EngineCall &call : f.callsOf(Pillar::network))
        recoveries += call.notification == NotificationKind::recovery ? 1 : 0;
    return QStringLiteral("15 s: %1, 899 s: %2, 900 s: %3, recoveries: %4")
        .arg(atFifteen, before, after)
        .arg(recoveries);
}

// The event store counts an open problem's time and saves it at its save interval.
QString eventCounting(double jump)
{
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.filePath(QStringLiteral("events.sqlite"));
    EventStore store(path, clock);
    HistoryTest::opened(store);
    store.problems().note(statusOf(Pillar::cpu, AlertLevel::warning), ProblemPhase::began(clock.now(), false), clock.now());
    const auto tick = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            store.problems().advance(clock.now());
        }
    };
    tick(10);
    clock.jump(jump);
    // With a save interval of S the problem lasts 10 + S − 5 = S + 5 s. The table expects S + 1 in
    // the saved row, so the last four seconds exist in memory alone and show that the saves keep
    // their interval.
    tick(int(OpenProblems::saveInterval) - 5);
    // The saves run on the store's queue. The row is read once they are done, and before the
    // problem ends, since ending it could overwrite the periodic count.
    EventStoreQueue::of(store).waitUntilIdle();
    const auto saved = HistoryTest::queryInt(path, "SELECT warning_s FROM events WHERE id = 1");
    store.problems().note(statusOf(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), clock.now());
    const ProblemEvent event = store.problems().lastFinished().value_or(ProblemEvent());
    return QStringLiteral("saved %1 s, counted %2 s, ends after it began: %3")
        .arg(saved.value_or(-1))
        .arg(event.warningSeconds)
        .arg(event.endedAt && *event.endedAt >= event.startedAt ? "yes" : "no");
}

// One day's retention after a run that ended 100 s ago.
QString samplePrune(double jump)
{
    QTemporaryDir dir;
    FakeClock clock;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")), clock);
    defaults.setValue(SettingsKey::historyRetentionDays, 1);
    HistoryStore store(dir.filePath(QStringLiteral("history.sqlite")), dir.filePath(QStringLiteral("processes.sqlite")),
                       std::nullopt, std::nullopt, defaults, clock);
    HistoryTest::opened(store);
    store.recorder().record(QStringLiteral("cpu"), 12);
    store.flushNow();
    clock.advance(100);
    // Set forward a day, the sample looks 86,500 s old, beyond the 86,400 s of one day; set back,
    // it lies ahead of now. Its real age is 100 s in each run, so it must stay.
    clock.jump(jump);
    store.pruneToRetention(clock.now());
    HistoryStoreQueue::of(store).waitUntilIdle();
    const auto kept =
        HistoryTest::queryInt(dir.filePath(QStringLiteral("history.sqlite")), "SELECT COUNT(*) FROM samples");
    return QStringLiteral("samples kept: %1").arg(kept.value_or(-1));
}

// A finished problem, 100 s old, against an age limit of one day. As in samplePrune(), the day
// forward makes it look older than the limit, and the row must still be kept.
QString eventPrune(double jump)
{
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.filePath(QStringLiteral("events.sqlite"));
    EventStore store(path, clock);
    HistoryTest::opened(store);
    store.problems().note(statusOf(Pillar::cpu, AlertLevel::warning), ProblemPhase::began(clock.now(), false), clock.now());
    clock.advance(10);
    store.problems().note(statusOf(Pillar::cpu, AlertLevel::normal), ProblemPhase::ended(), clock.now());
    clock.advance(100);
    clock.jump(jump);
    store.prune(clock.now(), qint64(day));
    EventStoreQueue::of(store).waitUntilIdle();
    return QStringLiteral("events kept: %1").arg(HistoryTest::queryInt(path, "SELECT COUNT(*) FROM events").value_or(-1));
}

// An open problem saved after the jump, then a kill: the next launch closes
// the row at its last save, never before it began.
QString eventLaunchClose(double jump)
{
    QTemporaryDir dir;
    FakeClock clock;
    const QString path = dir.filePath(QStringLiteral("events.sqlite"));
    {
        // The inner scope destroys the first store before the second opens the same file.
        EventStore store(path, clock);
        HistoryTest::opened(store);
        store.problems().note(statusOf(Pillar::cpu, AlertLevel::warning), ProblemPhase::began(clock.now(), false), clock.now());
        clock.advance(10);
        store.problems().advance(clock.now());
        // Set back an hour, the later save happens at 10 − 3600 + 60 = −3530 s relative to the
        // start. Taken as it is, that time would end the problem before it began.
        clock.jump(jump);
        clock.advance(60);
        store.problems().advance(clock.now());
        EventStoreQueue::of(store).waitUntilIdle();
    } // no flush: as after a kill
    EventStore relaunched(path, clock);
    HistoryTest::opened(relaunched);
    // SQL yields 1 or 0 here, and NULL when ended is not set; a missing row counts as -1. Whatever
    // is not 1 reads as no.
    const auto ended = HistoryTest::queryInt(path, "SELECT ended >= started FROM events WHERE id = 1");
    const ProblemEvent last = relaunched.problems().lastFinished().value_or(ProblemEvent());
    return QStringLiteral("stored end after start: %1, read end after start: %2")
        .arg(ended.value_or(-1) == 1 ? "yes" : "no")
        .arg(last.endedAt && *last.endedAt >= last.startedAt ? "yes" : "no");
}

// A live chart's five minutes after the jump: only samples up to now, in the
// order they were taken, the newest last.
QString liveWindow(double jump)
{
    FakeClock clock;
    TimeSeries series;
    // 300 samples of value 1 fill the five minutes before the jump; the ten of value 2 follow it.
    // After a jump back, the old ones carry dates ahead of now.
    for (int i = 0; i < 300; ++i) {
        clock.advance(1);
        series.append(1, clock.now());
    }
    clock.jump(jump);
    for (int i = 0; i < 10; ++i) {
        clock.advance(1);
        series.append(2, clock.now());
    }
    const QList<Sample> window = series.window(300, 300, clock.now());
    const bool ordered = std::is_sorted(window.cbegin(), window.cend(),
                                        [](const Sample &a, const Sample &b) { return a.date < b.date; });
    return QStringLiteral("in order: %1, newest last: %2")
        .arg(ordered ? "yes" : "no")
        .arg(!window.isEmpty() && window.last().date == clock.now() ? "yes" : "no");
}

// Ping results go stale 120 s after the last measurement while no automatic pings run.
QString staleResults(double jump)
{
    TestNet::ProbedMonitor probed;
    NetworkMonitor &monitor = *probed.monitor;
    probed.connect();
    monitor.pings().setTargets({QStringLiteral("192.0.2.1")});
    probed.fakes.probes->queueEcho(QStringLiteral("192.0.2.1"), {ICMPPing::Outcome::reply(10)});
    probed.fakes.probes->queueEcho(QStringLiteral("192.168.1.1"), {ICMPPing::Outcome::reply(1)});
    probed.fakes.probes->queueLookups({DNSProbe::Outcome::answered(20)});
    monitor.pings().send(1, true);
    EXPECT_TRUE(probed.settle());
    // The lookup and the router answer arrive on their own; both must be in before the jump, or a
    // late one could be dated after it.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return monitor.dnsChecker().dns() && monitor.routerProber().router()->measuredAt; }));
    probed.clock.jump(jump);
    const auto look = [&](double seconds) {
        probed.clock.advance(seconds);
        monitor.pings().expireStaleResults();
        return QString::fromLatin1(monitor.pings().lastMeasuredAt() ? "current" : "cleared");
    };
    // Looks at 110 s and 110 + 11 = 121 s, either side of the 120 s. The first one gets a
    // statement of its own because C++ does not fix the order in which arguments are evaluated,
    // and each look moves the clock.
    const QString before = look(110);
    return QStringLiteral("110 s: %1, 121 s: %2").arg(before, look(11));
}

// A target measured over TCP tries ICMP again after 60 s.
QString icmpRetry(double jump)
{
    FakeClock clock;
    PingTarget target(QStringLiteral("192.0.2.1"));
    target.method = LatencyMethod::tcp;
    // Dated now, so the retry is due 60 s later. The attempt is a stored wall time, and this run
    // therefore changes with the jump: see allDue in the test.
    target.lastICMPAttempt = clock.now();
    clock.jump(jump);
    const auto plan = [&](double seconds) {
        clock.advance(seconds);
        // A plan of two steps means ICMP first and TCP as the fallback; one step means TCP alone.
        return QString::fromLatin1(PingRounds::probePlan(target, clock.now()).size() == 2 ? "ICMP, then TCP"
                                                                                                : "TCP");
    };
    const QString before = plan(10);
    return QStringLiteral("10 s: %1, 60 s: %2").arg(before, plan(50));
}

// The Wi-Fi signal is read at most once per 10 s interval (0.5 s early at most).
QString signalReads(double jump)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    fakes.wifi->setReading(WiFiReading{true, -60, std::nullopt});
    NetworkMonitor monitor(clock, fakes.platform());
    bool applied = false;
    monitor.onMeteredKind = [&](std::optional<MeteredKind>) { applied = true; };
    EXPECT_TRUE(TestSupport::spinUntil([&] { return applied; }));
    // The handler writes to a local that is destroyed before the monitor, so it is removed as soon
    // as it has served.
    monitor.onMeteredKind = nullptr;
    monitor.apply(ConnectionPath(
        PathSnapshot{true, {{"wlan0", InterfaceType::wifi}}, false, false, UnsatisfiedReason::notAvailable}));
    // A read set off by the new path has to finish here: it starts the 10 s interval, and the
    // looks at 5 and 5 + 5 = 10 s are measured from it.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor.wifi().isReading(); }));
    clock.jump(jump);
    const auto look = [&](double seconds) {
        clock.advance(seconds);
        const int before = fakes.wifi->reads;
        monitor.wifi().refresh();
        EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor.wifi().isReading(); }));
        return QString::fromLatin1(fakes.wifi->reads > before ? "read" : "not read");
    };
    const QString early = look(5);
    return QStringLiteral("5 s: %1, 10 s: %2").arg(early, look(5));
}

// An announced signal level fills a reading without one for 900 s.
QString announcedSignal(double jump)
{
    FakeClock clock;
    auto backend = std::make_shared<Fakes::FakeWiFiBackend>();
    // Connected, yet without a level, so a number in the result can come from the announcement
    // alone.
    backend->setReading(WiFiReading{true, std::nullopt, std::nullopt});
    WiFiSignalSource source(backend, clock);
    source.setMonitoring(true);
    int announcements = 0;
    source.onAnnouncement = [&] { ++announcements; };
    backend->announce(QStringLiteral("wlan0"), -61);
    // The announcement is delivered through the event loop; it must arrive, and get its date,
    // before the jump.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return announcements == 1; }));
    clock.jump(jump);
    const auto look = [&](double seconds) {
        clock.advance(seconds);
        bool done = false;
        std::optional<WiFiReading> result;
        source.read(QStringLiteral("wlan0"), false, [&](std::optional<WiFiReading> reading) {
            result = reading;
            done = true;
        });
        // The callback writes to locals of this call, so the call may not return before it has
        // run.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return done; }));
        return result && result->rssi ? QStringLiteral("%1 dBm").arg(*result->rssi) : QStringLiteral("none");
    };
    const QString fresh = look(10);
    return QStringLiteral("10 s: %1, 901 s: %2").arg(fresh, look(891));
}

// The disk monitor reads the free space every 29.5 s.
QString spaceReads(double jump)
{
    QTemporaryDir dir;
    FakeClock clock;
    StorageSources sources;
    sources.root = SysRoot(dir.path());
    auto space = std::make_shared<FakeFileSystemSpace>();
    space->spaces[QStringLiteral("/")] = {1000, 400};
    sources.space = space;
    sources.devices = std::make_shared<FakeBlockDevices>();
    DiskMonitor monitor(clock, sources, [] { return std::optional<SSDHealth>(); });
    // The space is read off the event loop.
    const auto settle = [&] { EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor.isReadingVolumes(); })); };
    monitor.start(1000);
    // The start's own read is done before the clock jumps and begins the 29.5 s interval.
    settle();
    clock.jump(jump);
    const auto look = [&](double seconds) {
        clock.advance(seconds);
        const qsizetype before = space->asked.count(QStringLiteral("/"));
        monitor.tick();
        settle();
        return QString::fromLatin1(space->asked.count(QStringLiteral("/")) > before ? "read" : "not read");
    };
    const QString early = look(29);
    const QString due = look(0.5);
    monitor.stop();
    return QStringLiteral("29 s: %1, 29.5 s: %2").arg(early, due);
}

// The heartbeat looks at the weekly digest at most every 30 s.
QString digestChecks(double jump)
{
    ShellTest::DelegateFixture f;
    auto delegate = f.make();
    delegate->applicationDidFinishLaunching();
    f.notifications->digest = true;
    // The forced check sets the start of the 30 s; the looks pass false and depend on the time
    // gone by.
    delegate->heartbeat().refreshDigest(true);
    f.clock.jump(jump);
    const auto look = [&](double seconds) {
        f.clock.advance(seconds);
        const qsizetype before = f.log.count(QStringLiteral("planDigest"));
        delegate->heartbeat().refreshDigest(false);
        return QString::fromLatin1(f.log.count(QStringLiteral("planDigest")) > before ? "checked" : "not checked");
    };
    const QString early = look(29);
    return QStringLiteral("29 s: %1, 30 s: %2").arg(early, look(1));
}

// A cached chart series is read again once its lifetime (60 s here) has passed.
QString cachedSeries(double jump)
{
    FakeClock clock;
    SerialQueue queue(QStringLiteral("me.orlicat.test-cache"));
    ChartLoads loads(clock);
    StoredSeriesCache<int> cache(-1, loads, clock);
    // Atomic because the loader adds to it on the queue's thread while the test reads it on its
    // own.
    std::atomic<int> reads = 0;
    const auto ask = [&] {
        cache.series(QStringLiteral("cpu"), 60, 0, queue, [&] { return ++reads; });
        // First the queue finishes the load, then the event loop delivers what was posted back; in
        // the other order the cache could still lack the result at the next ask.
        queue.waitUntilIdle();
        QCoreApplication::processEvents();
    };
    // Fills the cache at second 0, before the jump; the looks follow at 59 and 59 + 1 = 60 s, when
    // the lifetime is over.
    ask();
    clock.jump(jump);
    const auto look = [&](double seconds) {
        clock.advance(seconds);
        const int before = reads;
        ask();
        return QString::fromLatin1(reads > before ? "read again" : "cached");
    };
    const QString early = look(59);
    return QStringLiteral("59 s: %1, 60 s: %2").arg(early, look(1));
}

// A live process that left every top list keeps its trace 330 s after its last sample.
QString processTrace(double jump)
{
    auto source = std::make_shared<FakeProcessSource>();
    FakeClock clock;
    ProcessMonitor::Dependencies deps;
    deps.source = source;
    deps.apps = std::make_shared<FakeAppRegistry>();
    deps.clock = &clock;
    deps.sessionUid = 1000;
    deps.networkRead = [] { return std::optional<NetworkUsage::Sample>(); };
    deps.networkUptime = [] { return 100.0; };
    ProcessMonitor monitor(std::move(deps));
    const ProcessKey followed{300, 1};
    // Thirteen processes use processor time in each cycle, so that the followed one, which uses
    // none, has to rely on its footprint for a place in a top list.
    for (int i = 0; i < 13; ++i)
        source->add(100 + i, 1, 1, QStringLiteral("busy%1").arg(i));
    source->add(followed.pid, followed.startTime, 1, QStringLiteral("followed")).sample.footprint = 1'000'000;
    const auto cycle = [&](double seconds) {
        clock.advance(seconds);
        for (int i = 0; i < 13; ++i)
            source->addCpu(100 + i, 1);
        EXPECT_TRUE(TestSupport::sampleProcesses(monitor));
    };
    cycle(2);
    cycle(2);
    EXPECT_TRUE(monitor.tracking().traces().contains(followed));
    source->processes[followed.pid].sample.footprint = 1; // out of every top list, still running
    // The last cycle before the jump, 2 s after the followed process was last listed. With 300 and
    // 31 s more the looks fall at 302 and 333 s, either side of the 330 s.
    cycle(2);
    clock.jump(jump);
    const auto look = [&](double seconds) {
        cycle(seconds);
        return QString::fromLatin1(monitor.tracking().traces().contains(followed) ? "kept" : "dropped");
    };
    const QString kept = look(300);
    return QStringLiteral("302 s: %1, 333 s: %2").arg(kept, look(31));
}

// Throughput is the counters' difference over the time between two readings.
QString throughput(double jump)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor(clock, fakes.platform());
    bool applied = false;
    monitor.onMeteredKind = [&](std::optional<MeteredKind>) { applied = true; };
    EXPECT_TRUE(TestSupport::spinUntil([&] { return applied; }));
    monitor.onMeteredKind = nullptr;
    fakes.counters->wide.insert(QStringLiteral("eth0"), {1000, 1000});
    monitor.apply(ConnectionPath(
        PathSnapshot{true, {{"eth0", InterfaceType::wiredEthernet}}, false, false, UnsatisfiedReason::notAvailable}));
    monitor.throughput().refresh();
    // The first reading becomes the base of the difference and must be complete before the
    // counters change.
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor.throughput().isReading(); }));
    clock.advance(2);
    // The jump falls between the two readings: set back an hour, the wall clock shows −3598 s for
    // an interval that lasted 2 s. The expected rates are (3000 − 1000) / 2 = 1000 and (1500 −
    // 1000) / 2 = 250.
    clock.jump(jump);
    fakes.counters->wide[QStringLiteral("eth0")] = {3000, 1500};
    monitor.throughput().refresh();
    EXPECT_TRUE(TestSupport::spinUntil([&] { return !monitor.throughput().isReading(); }));
    return QStringLiteral("down %1 B/s, up %2 B/s").arg(monitor.throughput().downloadBytesPerSecond()).arg(monitor.throughput().uploadBytesPerSecond());
}

// A metered session seen 60 s ago resumes; its last sighting is a stored date.
QString meteredSession(double jump)
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    NetworkMonitor monitor(clock, fakes.platform());
    bool applied = false;
    monitor.onMeteredKind = [&](std::optional<MeteredKind>) { applied = true; };
    EXPECT_TRUE(TestSupport::spinUntil([&] { return applied; }));
    monitor.onMeteredKind = nullptr;
    monitor.apply(ConnectionPath(
        PathSnapshot{true, {{"wlan0", InterfaceType::wifi}}, true, false, UnsatisfiedReason::notAvailable}));
    monitor.meteredSessions().count(1000, 100, clock.now());
    clock.advance(60);
    // Set back an hour, the last sighting lies 3540 s ahead of now; set forward a day, it is
    // 86,460 s old. The table expects a new session in both cases.
    clock.jump(jump);
    monitor.meteredSessions().count(500, 50, clock.now());
    const auto session = monitor.meteredSessions().session();
    // 1000 + 500 = 1500 bytes show that the second count joined the first; a new session would
    // hold 500. No session at all also reads as started anew.
    return QString::fromLatin1(session && session->downloadBytes == 1500 ? "60 s: resumed" : "60 s: started anew");
}

// The typical latency averages the samples of the last 120 s; their dates are stored wall times.
QString typicalLatency(double jump)
{
    FakeClock clock;
    TimeSeries history;
    // Samples at seconds 0, 1 and 2. Read at second 3 + 60 = 63 they are 63, 62 and 61 s old, all
    // within 120 s, and 20, 30 and 40 average 30.
    for (const double value : {20.0, 30.0, 40.0}) {
        history.append(value, clock.now());
        clock.advance(1);
    }
    clock.advance(60);
    // Each jump moves all three dates out of the window, ahead of now or a day behind it, so
    // nothing is left to average and the result is none.
    clock.jump(jump);
    const std::optional<double> typical = PingTarget::typical(history, clock.now());
    return typical ? QStringLiteral("%1 ms").arg(*typical) : QStringLiteral("none");
}

// A burst of chart loads holds the old pictures for one second.
QString chartHold(double jump)
{
    FakeClock clock;
    ChartLoads loads(clock);
    loads.begin();
    const auto look = [&](double seconds) {
        clock.advance(seconds);
        return QString::fromLatin1(loads.isHolding() ? "holding" : "not holding");
    };
    const QString early = look(0.5);
    clock.jump(jump);
    const QString later = look(0.6);
    // Ends the load after both looks, so it is the time gone by that lifts the hold and not the
    // end of the load.
    loads.end();
    return QStringLiteral("0.5 s: %1, 1.1 s: %2").arg(early, later);
}

// The alert script runs at most once per 600 s cooldown.
QString scriptCooldown(double jump)
{
    QTemporaryDir dir;
    const QString scripts = dir.filePath("shortcuts");
    const QString runs = dir.filePath("runs");
    QDir().mkpath(scripts);
    QFile script(scripts + "/count");
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho run >> '" + runs.toUtf8() + "'\n");
    // Closing writes the buffered text out, and Linux refuses to run a file that is still open for
    // writing.
    script.close();
    chmod(QFile::encodeName(script.fileName()).constData(), 0700);
    UserDefaults defaults(dir.filePath("settings.json"));
    defaults.setValue(SettingsKey::alertShortcutName, QStringLiteral("count"));
    FakeClock clock;
    AlertScriptRunner::Setup setup;
    setup.scriptsFolder = scripts;
    setup.home = dir.path();
    setup.inputFolder = dir.filePath("data");
    AlertScriptRunner runner(defaults, clock, setup);
    PillarStatus critical;
    critical.pillar = Pillar::memory;
    critical.level = AlertLevel::critical;
    const auto post = [&](double seconds) {
        clock.advance(seconds);
        runner.notificationPosted(critical, NotificationKind::alert);
        runner.waitUntilIdle();
        QFile file(runs);
        // Each run adds one line, so the newlines are the number of runs; a file that cannot be
        // opened counts as none.
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    // The first run starts the cooldown at second 0, before the jump; 599 s later the count is
    // still 1, and at 599 + 1 = 600 s it becomes 2.
    post(0);
    clock.jump(jump);
    const qsizetype early = post(599);
    return QStringLiteral("599 s: %1 runs, 600 s: %2 runs").arg(early).arg(post(1));
}

// One component with the text that its run must return. run builds its own clock and objects on
// each call, so the four runs of a row share no state.
struct Row
{
    const char *component;
    std::function<QString(double jump)> run;
    QString steady;                     // with the wall clock left alone, and with every jump…
    std::map<double, QString> otherwise; // …but these
};

} // namespace

// Runs each component with the clock left alone and with the three jumps, and compares the summary
// text it returns. A new component needs a function that jumps between its timed steps and a row
// here; an entry in otherwise is meant for behaviour that rests on a stored date.
TEST(ClockJump, TimedComponentsKeepTheirIntervalsWhenTheWallClockJumps)
{
    // After a jump the last attempt is either ahead of now or a day old, so both looks already
    // plan ICMP.
    const QString allDue = QStringLiteral("10 s: ICMP, then TCP, 60 s: ICMP, then TCP");
    const QList<Row> rows = {
        {"alert engine: VPN drop", vpnDrop, QStringLiteral("15 s: warning, 899 s: warning, 900 s: normal, recoveries: 0"), {}},
        {"event store: counting and saving", eventCounting,
         QStringLiteral("saved %1 s, counted %2 s, ends after it began: yes")
             .arg(int(OpenProblems::saveInterval) + 1)
             .arg(int(OpenProblems::saveInterval) + 5),
         {}},
        {"history store: retention", samplePrune, QStringLiteral("samples kept: 1"), {}},
        {"event store: retention", eventPrune, QStringLiteral("events kept: 1"), {}},
        {"event store: closing at the next launch", eventLaunchClose,
         QStringLiteral("stored end after start: yes, read end after start: yes"), {}},
        {"time series: live chart window", liveWindow, QStringLiteral("in order: yes, newest last: yes"), {}},
        {"ping cycle: stale results", staleResults, QStringLiteral("110 s: current, 121 s: cleared"), {}},
        // The last ICMP attempt is a stored date: one ahead of now is due.
        {"probe plan: ICMP retry", icmpRetry, QStringLiteral("10 s: TCP, 60 s: ICMP, then TCP"),
         {{-hour, allDue}, {-day, allDue}, {day, allDue}}},
        {"network monitor: Wi-Fi signal reads", signalReads, QStringLiteral("5 s: not read, 10 s: read"), {}},
        {"Wi-Fi signal source: announcements", announcedSignal, QStringLiteral("10 s: -61 dBm, 901 s: none"), {}},
        {"network monitor: throughput", throughput, QStringLiteral("down 1000 B/s, up 250 B/s"), {}},
        {"disk monitor: space reads", spaceReads, QStringLiteral("29 s: not read, 29.5 s: read"), {}},
        {"heartbeat: digest checks", digestChecks, QStringLiteral("29 s: not checked, 30 s: checked"), {}},
        {"stored series cache", cachedSeries, QStringLiteral("59 s: cached, 60 s: read again"), {}},
        {"process monitor: traces", processTrace, QStringLiteral("302 s: kept, 333 s: dropped"), {}},
        // Stored dates: one ahead of now (the clock was set back) is stale, never fresh.
        {"network monitor: metered session", meteredSession, QStringLiteral("60 s: resumed"),
         {{-hour, QStringLiteral("60 s: started anew")},
          {-day, QStringLiteral("60 s: started anew")},
          {day, QStringLiteral("60 s: started anew")}}},
        {"ping target: typical latency", typicalLatency, QStringLiteral("30 ms"),
         {{-hour, QStringLiteral("none")}, {-day, QStringLiteral("none")}, {day, QStringLiteral("none")}}},
        {"chart loads: hold", chartHold, QStringLiteral("0.5 s: holding, 1.1 s: not holding"), {}},
        {"alert script: cooldown", scriptCooldown, QStringLiteral("599 s: 1 runs, 600 s: 2 runs"), {}},
    };
    for (const Row &row : rows) {
        // 0.0 is the steady run. It has no entry in any otherwise map and so is held to the steady
        // text.
        for (const double jump : {0.0, -hour, -day, day}) {
            const auto other = row.otherwise.find(jump);
            const QString expected = other != row.otherwise.end() ? other->second : row.steady;
            EXPECT_EQ(row.run(jump).toStdString(), expected.toStdString())
                << row.component << ", wall clock moved by " << jump << " s";
        }
    }
}
