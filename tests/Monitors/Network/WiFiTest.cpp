/*
 * Exercises the path of a Wi-Fi reading from a backend through WiFiSignalSource into
 * NetworkMonitor, and the parsing of the files behind the Linux backend. The source tests use a
 * fake backend alone, while the monitor tests share a fixture that starts connected on wlan0 with
 * one reading already in. Readings and announcements arrive through the event loop, so tests spin
 * until a condition holds before checking results. Intervals pass by advancing a fake clock, and
 * the fakes count reads so that throttling can be measured.
 */
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Network/WiFiSignalSource.h"
#include "Platform/Network/WiFiBackend.h"

#include "fakes/FakeClock.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// Makes the asynchronous read synchronous by spinning the event loop until the callback has run.
// An empty result is a valid answer, so a separate flag marks completion. The callback writes to
// locals by reference and must therefore run before this returns.
std::optional<WiFiSignalSource::Reading> readNow(WiFiSignalSource &source, std::optional<QString> interface,
                                                 bool readsName)
{
    bool done = false;
    std::optional<WiFiSignalSource::Reading> result;
    source.read(interface, readsName, [&](std::optional<WiFiSignalSource::Reading> reading) {
        result = reading;
        done = true;
    });
    EXPECT_TRUE(spinUntil([&] { return done; }));
    return result;
}

// Members are destroyed in reverse order, so the monitor goes before the clock and the fakes it
// was built from. Keep it declared last.
struct WiFiMonitorTest : ::testing::Test
{
    FakeClock clock;
    Fakes::FakeNetwork fakes;
    std::unique_ptr<NetworkMonitor> monitor;

    void SetUp() override
    {
        // Set before the monitor exists, so that its first read already finds a level.
        fakes.wifi->setReading(WiFiReading{true, -60, QString("Home")});
        bool applied = false;
        monitor = std::make_unique<NetworkMonitor>(clock, fakes.platform());
        // Serves as the sign that the monitor has applied its first platform state. The hook is
        // cleared below because it captures a local of SetUp by reference.
        monitor->onMeteredKind = [&](std::optional<MeteredKind>) { applied = true; };
        ASSERT_TRUE(spinUntil([&] { return applied; }));
        monitor->onMeteredKind = nullptr;
        monitor->apply(ConnectionPath(
            PathSnapshot{true, {{"wlan0", InterfaceType::wifi}}, false, false, UnsatisfiedReason::notAvailable}));
        settle();
    }

    // Lets the reading in flight arrive.
    void settle() { ASSERT_TRUE(spinUntil([&] { return !monitor->wifi().isReading(); })); }
};

} // namespace

TEST(WiFiSignalSourceTest, AnnouncementsFillAMissingSignalForFifteenMinutes)
{
    FakeClock clock;
    auto backend = std::make_shared<Fakes::FakeWiFiBackend>();
    WiFiSignalSource source(backend, clock);
    // Power is on but the level is missing, so any level seen later must come from an
    // announcement.
    backend->setReading(WiFiReading{true, std::nullopt, std::nullopt});
    int announcements = 0;
    source.onAnnouncement = [&] { ++announcements; };

    // Not monitoring, or no negative level: dropped.
    backend->announce("wlan0", -61);
    QCoreApplication::processEvents();
    source.setMonitoring(true);
    // Repeating the same state must not start the backend again, hence one start after two calls.
    source.setMonitoring(true);
    EXPECT_EQ(backend->monitoringStarts, 1);
    // Zero is no negative level, so it is dropped even while monitoring is on.
    backend->announce("wlan0", 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(announcements, 0);
    EXPECT_TRUE(source.announced().isEmpty());

    backend->announce("wlan0", -61);
    ASSERT_TRUE(spinUntil([&] { return announcements == 1; }));
    // Fifteen minutes are 900 s. At 899 s the announced -61 still fills the gap; the 2 s added
    // further down make 901 s, and the level is missing again.
    clock.advance(899);
    EXPECT_EQ(readNow(source, QString("wlan0"), false), (WiFiReading{true, -61, std::nullopt}));
    // Without a name: power only, never merged.
    EXPECT_EQ(readNow(source, std::nullopt, false), (WiFiReading{true, std::nullopt, std::nullopt}));
    clock.advance(2);
    EXPECT_EQ(readNow(source, QString("wlan0"), false), (WiFiReading{true, std::nullopt, std::nullopt}));

    // A real change of monitoring empties the announcements; a refused start leaves it off.
    source.setMonitoring(false);
    EXPECT_TRUE(source.announced().isEmpty());
    backend->monitoringWorks = false;
    source.setMonitoring(true);
    EXPECT_FALSE(source.isMonitoring());

    // An interrupted service restarts monitoring.
    backend->monitoringWorks = true;
    source.setMonitoring(true);
    // Taken after the successful start, so the check below counts only the restart caused by the
    // interruption.
    const int starts = backend->monitoringStarts;
    backend->interrupt();
    ASSERT_TRUE(spinUntil([&] { return backend->monitoringStarts == starts + 1; }));
    EXPECT_TRUE(source.isMonitoring());
}

TEST(WiFiSignalSourceTest, QualityPhraseNeverWraps)
{
    for (WiFiQuality quality : {WiFiQuality::strong, WiFiQuality::good, WiFiQuality::weak}) {
        const QString text = phrase(quality);
        EXPECT_FALSE(text.contains(QLatin1Char(' ')));
        EXPECT_FALSE(text.contains(QLatin1Char('-')));
    }
}

TEST_F(WiFiMonitorTest, SignalIsReadAtMostOncePerInterval)
{
    ASSERT_EQ(monitor->wifi().rssi(), -60);
    EXPECT_EQ(monitor->wifi().signalHistory().samples().size(), 1);
    EXPECT_FALSE(monitor->wifi().name()); // the name switch is off

    // Ticks at 0, 5, 9.6, 19, 19.2 s with a 10 s interval read at 0, 9.6 and 19.2 s.
    clock.advance(100);
    const int before = fakes.wifi->reads;
    int expected = before;
    double elapsed = 0;
    // The interval has some tolerance: 9.6 s after a read is enough, but 19.0 s is only 9.4 s
    // after the read at 9.6 s and is skipped. At 19.2 s the gap is 9.6 s again.
    for (const auto &[at, reads] : {std::pair{0.0, true}, {5.0, false}, {9.6, true}, {19.0, false}, {19.2, true}}) {
        // The table holds absolute times and the clock takes steps, so going from 5 to 9.6
        // advances 4.6 s.
        clock.advance(at - elapsed);
        elapsed = at;
        monitor->wifi().refresh();
        expected += reads ? 1 : 0;
        settle();
        EXPECT_EQ(fakes.wifi->reads, expected) << at;
    }
}

// Offline, the default radio is read for its power; a machine that has no
// Wi-Fi interface at all is not read at every interval, only once a minute
// or when the path changes (a new link, perhaps a Wi-Fi one).
TEST_F(WiFiMonitorTest, AMachineWithoutWiFiIsReadOnceAMinuteOrWhenThePathChanges)
{
    const PathSnapshot offline{false, {{"eth0", InterfaceType::wiredEthernet}}, false, false,
                               UnsatisfiedReason::notAvailable};
    // An empty reading stands for a machine without a Wi-Fi interface, unlike a reading whose
    // power is off.
    fakes.wifi->setReading(std::nullopt);
    clock.advance(100);
    monitor->apply(ConnectionPath(offline));
    settle();
    // The baseline comes after the read that followed the path change; the minute is counted from
    // that read.
    int expected = fakes.wifi->reads;
    ASSERT_FALSE(fakes.wifi->lastInterface);

    // Advances, ticks and settles before comparing, so no read is still in flight when the next
    // tick comes.
    const auto tickAfter = [&](double seconds, bool reads, const char *when) {
        clock.advance(seconds);
        monitor->wifi().refresh();
        settle();
        expected += reads ? 1 : 0;
        EXPECT_EQ(fakes.wifi->reads, expected) << when;
    };
    // Five ticks cover 10 to 50 s without a read; the sixth, at 60 s, reads and starts a new
    // minute.
    for (int interval = 1; interval < 6; ++interval)
        tickAfter(10, false, "an interval within the minute");
    tickAfter(10, true, "a minute after the last read");
    tickAfter(10, false, "still none");

    // A path change lifts the wait; the reading comes at the next interval.
    monitor->apply(ConnectionPath(offline));
    settle();
    // Only 20 s after the last read, so without the path change this tick would still be waiting.
    tickAfter(10, true, "after a path change");

    // A Wi-Fi radio found is read at every interval again.
    fakes.wifi->setReading(WiFiReading{false, std::nullopt, std::nullopt});
    monitor->apply(ConnectionPath(offline));
    tickAfter(10, true, "the radio appeared");
    EXPECT_EQ(monitor->link().offlineReason(), OfflineReason::wifiOff);
    tickAfter(10, true, "the radio is read at every interval");
}

TEST_F(WiFiMonitorTest, NameSwitchClearsAtOnceAndReadsWithoutWaiting)
{
    const int before = fakes.wifi->reads;
    // The clock has not moved since the fixture's read, so this read happens despite the interval.
    monitor->wifi().setReadsName(true);
    settle();
    EXPECT_EQ(fakes.wifi->reads, before + 1);
    EXPECT_EQ(monitor->wifi().name(), QString("Home"));
    monitor->wifi().setReadsName(false);
    // Checked without settling: the name must be gone as soon as the switch is off.
    EXPECT_FALSE(monitor->wifi().name());
}

TEST_F(WiFiMonitorTest, ReadingFromBeforeAWiFiChangeIsDiscarded)
{
    clock.advance(60);
    fakes.wifi->setReading(WiFiReading{true, -70, std::nullopt});
    monitor->wifi().refresh(); // in flight for wlan0
    // Applied before the event loop runs again, so the wlan0 reading arrives after the interface
    // has changed.
    monitor->apply(ConnectionPath(
        PathSnapshot{true, {{"wlan1", InterfaceType::wifi}}, false, false, UnsatisfiedReason::notAvailable}));
    EXPECT_FALSE(monitor->wifi().rssi());
    const int before = fakes.wifi->reads;
    ASSERT_TRUE(spinUntil([&] { return monitor->wifi().rssi() == -70; }));
    EXPECT_GT(fakes.wifi->reads, before); // asked again after dropping the stale reading
    EXPECT_EQ(fakes.wifi->lastInterface, QString("wlan1"));
    // A single sample shows that neither the wlan0 history nor the stale reading was carried over
    // to wlan1.
    EXPECT_EQ(monitor->wifi().signalHistory().samples().size(), 1);
}

TEST(WiFiFilesTest, LinuxBackendOnFixtureTrees)
{
    const SysRoot root(TestSupport::fixturePath("net-basic"));
    EXPECT_EQ(WiFiFiles::signalLevel(root, "wlan0"), -56);
    EXPECT_FALSE(WiFiFiles::signalLevel(root, "wlan1"));
    EXPECT_FALSE(WiFiFiles::isWlanBlocked(root)); // only the Bluetooth switch is on

    const LinuxWiFiBackend backend(root);
    // The name is requested but stays empty, since this backend gives none here.
    EXPECT_EQ(backend.read(QString("wlan0"), true), (WiFiReading{true, -56, std::nullopt}));
    EXPECT_EQ(backend.read(std::nullopt, false), (WiFiReading{true, std::nullopt, std::nullopt}));
    EXPECT_FALSE(backend.read(QString("eth0"), false)); // not a Wi-Fi interface

    const LinuxWiFiBackend off(SysRoot(TestSupport::fixturePath("net-wifi-off")));
    EXPECT_EQ(off.read(std::nullopt, false), (WiFiReading{false, std::nullopt, std::nullopt}));
    // With the radio off, naming the interface adds no level.
    EXPECT_EQ(off.read(QString("wlan0"), true), (WiFiReading{false, std::nullopt, std::nullopt}));

    // This machine has no Wi-Fi: no reading, cleanly.
    if (!SysRoot::system().exists("/sys/class/ieee80211")) {
        EXPECT_FALSE(LinuxWiFiBackend().read(std::nullopt, false));
    }
}

TEST(WiFiFilesTest, SignalLevelIsANegativeWholeDBm)
{
    // Accepted levels run from -255 to -1. Positive values are unsigned bytes and have 256
    // subtracted: 200 gives -56 and 1 gives -255. Fractions are cut toward zero, so -56.7 gives
    // -56, while -.5 becomes 0 and is refused.
    const struct
    {
        const char *level;
        std::optional<int> dBm;
    } cases[] = {{"-56.", -56},           {"200.", -56}, {"-1.", -1},       {"255.", -1},
                 {"-255.", -255},         {"1.", -255},  {"-56.7", -56},    {"-.5", std::nullopt},
                 {"0.5", std::nullopt},   {"0.", std::nullopt}, {"-256.", std::nullopt},
                 {"256.", std::nullopt},  {"nan", std::nullopt}, {"-inf", std::nullopt}};
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("proc/net"));
    for (const auto &c : cases) {
        QFile file(root.filePath("proc/net/wireless"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Two header lines come first; the level under test is the number after the link quality
        // of 54.
        file.write(QByteArray("Inter-| sta-|   Quality        |\n face | tus | link level noise |\n"
                              " wlan0: 0000   54.  ")
                   + c.level + "  -256        0\n");
        // Closing flushes the buffered text, which the parser needs to find on disk.
        file.close();
        EXPECT_EQ(WiFiFiles::signalLevel(SysRoot(root.path()), "wlan0"), c.dBm) << c.level;
    }
}
