// The network page: the connection path, the figures and notes, the Wi-Fi
// row, the latency series, the connection details, the network-apps block
// and what the page keeps running while it shows.

#include "UI/Window/Pillars/Network/ConnectionDetails.h"
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"
#include "UI/Window/Pillars/Network/NetworkFigures.h"
#include "UI/Window/Pillars/Network/NetworkPage.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"

#include "Monitors/System/DeviceMonitor.h"
#include "Settings/SettingsDefault.h"
#include "Settings/UserDefaults.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Palette.h"
#include "UI/Theme/SegmentedPicker.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "fakes/Devices/FakeDeviceReaders.h"
#include "fakes/FakeClock.h"
#include "support/TestSupport.h"

#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Orlicat;
namespace Model = NetworkPageModel;

namespace {

using Caption = ConnectionPathStops::Caption;
using CaptionKind = Caption::Kind;
using Link = ConnectionPathStops::Link;

// Expected text for a figure whose value is unknown, which is different from a measured zero or a
// failed check.
const QString dash = QStringLiteral("\u2014");

// Builds a target the way a finished ping would leave it. An empty latency stands for a target
// that has not been measured; loss and history keep their defaults, so a test that needs them
// fills them in itself.
PingTarget pingTarget(const QString &host, std::optional<double> latency, LatencyMethod method = LatencyMethod::icmp)
{
    PingTarget t(host);
    t.latencyMs = latency;
    t.method = method;
    return t;
}

// Builds the verdict the path and the figures read. Leaving out the signal quality matters:
// without it the connection stop is expected to say "connected" instead of naming a signal
// strength.
PillarStatus networkStatus(AlertLevel level, std::optional<NetworkFault> fault, bool suspectsSignal = false,
                    std::optional<WiFiQuality> signal = std::nullopt)
{
    PillarStatus s;
    s.pillar = Pillar::network;
    s.level = level;
    s.fault = fault;
    s.suspectsSignal = suspectsSignal;
    s.signal = signal;
    return s;
}

// Baseline for most tests: online, with one target answering pings in 18 ms and no router probe,
// DNS check or status. Each test changes its own copy, so a new default here reaches nearly all
// the expectations below.
NetworkPageState connected()
{
    NetworkPageState s;
    s.isConnected = true;
    s.targets = {pingTarget(QStringLiteral("1.1.1.1"), 18)};
    return s;
}

QString valueOf(const QList<Stat> &stats, const QString &label)
{
    for (const Stat &stat : stats)
        if (stat.label == label)
            return stat.value;
    return QStringLiteral("<none>");
}

// Keeps the labels in display order, so comparing the list also checks the order of the figures.
QStringList networkLabels(const QList<Stat> &stats)
{
    QStringList list;
    for (const Stat &stat : stats)
        list.append(stat.label);
    return list;
}

} // namespace

// Checks which stop takes the blame for a fault. A local fault lands on the router, or on the
// connection when the signal is suspected; a provider or DNS fault lands on the internet stop. The
// stops that are not to blame stay at the normal level.
TEST(NetworkPage, ConnectedPathStops)
{
    RouterProbe router;
    router.latencyMs = 3.2;
    const struct
    {
        const char *name;
        // Empty means no verdict yet: every stop is then expected at the normal level, even with
        // nothing measured.
        std::optional<PillarStatus> status;
        bool wifi;
        // When false the state has no router probe at all. The caption is then "unknown", or "no
        // response" if the fault is blamed on the router.
        bool routerAnswers;
        // Replaces the 18 ms of the baseline target. Empty gives "unknown" on the internet stop,
        // but "no response" when the provider is at fault; a DNS fault with 25 ms measured keeps
        // the time as its caption.
        std::optional<double> latency;
        ConnectionPathStops::Stop connection;
        ConnectionPathStops::Stop router;
        ConnectionPathStops::Stop internet;
        bool blamesDNS;
    } cases[] = {
        {"all well on Wi-Fi", networkStatus(AlertLevel::normal, std::nullopt, false, WiFiQuality::strong), true, true, 18,
         {AlertLevel::normal, Caption::signal(WiFiQuality::strong)}, {AlertLevel::normal, Caption::latency(3.2)},
         {AlertLevel::normal, Caption::latency(18)}, false},
        {"weak signal suspected", networkStatus(AlertLevel::warning, NetworkFault::local, true, WiFiQuality::weak), true,
         false, 18, {AlertLevel::warning, Caption::signal(WiFiQuality::weak)},
         {AlertLevel::normal, Caption::of(CaptionKind::unknown)}, {AlertLevel::normal, Caption::latency(18)}, false},
        {"router silent", networkStatus(AlertLevel::critical, NetworkFault::local), false, false, std::nullopt,
         {AlertLevel::normal, Caption::of(CaptionKind::connected)}, {AlertLevel::critical, Caption::of(CaptionKind::noResponse)},
         {AlertLevel::normal, Caption::of(CaptionKind::unknown)}, false},
        {"provider down, not measured", networkStatus(AlertLevel::critical, NetworkFault::provider), false, true,
         std::nullopt, {AlertLevel::normal, Caption::of(CaptionKind::connected)}, {AlertLevel::normal, Caption::latency(3.2)},
         {AlertLevel::critical, Caption::of(CaptionKind::noResponse)}, false},
        {"DNS to blame", networkStatus(AlertLevel::warning, NetworkFault::dns), false, true, 25,
         {AlertLevel::normal, Caption::of(CaptionKind::connected)}, {AlertLevel::normal, Caption::latency(3.2)},
         {AlertLevel::warning, Caption::latency(25)}, true},
        {"no status, not measured", std::nullopt, true, false, std::nullopt,
         {AlertLevel::normal, Caption::of(CaptionKind::connected)}, {AlertLevel::normal, Caption::of(CaptionKind::unknown)},
         {AlertLevel::normal, Caption::of(CaptionKind::unknown)}, false},
    };
    for (const auto &c : cases) {
        // A fresh state for each row, so a router probe set for one case cannot leak into the
        // next.
        NetworkPageState s = connected();
        s.status = c.status;
        s.hasWiFiInterface = c.wifi;
        // Wired and Wi-Fi are kept opposite here, so the expected link type follows from the one
        // flag in the table.
        s.isWired = !c.wifi;
        s.targets.first().latencyMs = c.latency;
        if (c.routerAnswers)
            s.router = router;
        // Set in every row, because the VPN mark has to show whatever the status says. The offline
        // test sets the same name and expects no mark.
        s.details.vpns = {QStringLiteral("Office")};
        const ConnectionPathStops path = Model::connectionPath(s);
        EXPECT_EQ(path.link, c.wifi ? Link::wifi : Link::wired) << c.name;
        // While online the computer's own stop is always expected to be working; only the offline
        // reasons below can block it.
        EXPECT_EQ(path.mac, (ConnectionPathStops::Stop{AlertLevel::normal, Caption::of(CaptionKind::working)})) << c.name;
        EXPECT_EQ(path.connection, c.connection) << c.name;
        EXPECT_EQ(path.router, c.router) << c.name;
        EXPECT_EQ(path.internet, c.internet) << c.name;
        EXPECT_EQ(path.blamesDNS, c.blamesDNS) << c.name;
        EXPECT_TRUE(path.hasVPN) << c.name;
    }
}

// Offline, the reason alone decides which stop turns critical: the connection when there is no
// link, the computer when access is denied, the internet when a needed VPN is off. The stops
// without blame read "unknown" or, for the computer, "working".
TEST(NetworkPage, OfflinePathStops)
{
    const ConnectionPathStops::Stop working{AlertLevel::normal, Caption::of(CaptionKind::working)};
    const ConnectionPathStops::Stop unknown{AlertLevel::normal, Caption::of(CaptionKind::unknown)};
    const AlertLevel critical = AlertLevel::critical;
    const struct
    {
        // Empty means offline without a known reason, which is expected to read "not connected" on
        // the connection stop.
        std::optional<OfflineReason> reason;
        Link link;
        ConnectionPathStops::Stop mac, connection, router, internet;
    } cases[] = {
        {std::nullopt, Link::other, working, {critical, Caption::of(CaptionKind::notConnected)}, unknown, unknown},
        {OfflineReason::wifiOff, Link::wifi, working, {critical, Caption::of(CaptionKind::off)}, unknown, unknown},
        {OfflineReason::vpnInactive, Link::other, working, unknown, unknown, {critical, Caption::of(CaptionKind::vpnOff)}},
        {OfflineReason::localNetworkDenied, Link::other, {critical, Caption::of(CaptionKind::blocked)}, unknown, unknown,
         unknown},
        {OfflineReason::wifiDenied, Link::other, {critical, Caption::of(CaptionKind::blocked)}, unknown, unknown, unknown},
        {OfflineReason::cellularDenied, Link::other, {critical, Caption::of(CaptionKind::blocked)}, unknown, unknown,
         unknown},
    };
    for (const auto &c : cases) {
        NetworkPageState s = connected();
        s.isConnected = false;
        s.offlineReason = c.reason;
        s.hasWiFiInterface = true; // left over from before: offline only the reason counts
        // The VPN, the DNS fault and the baseline's 18 ms would all show on a connected path. They
        // are left in the state so the checks below prove that being offline overrides them.
        s.details.vpns = {QStringLiteral("Office")};
        s.status = networkStatus(critical, NetworkFault::dns);
        const ConnectionPathStops path = Model::connectionPath(s);
        // Turns the reason into a number for the failure message; -1 marks the row without a
        // reason.
        const int reason = c.reason ? int(*c.reason) : -1;
        EXPECT_EQ(path.link, c.link) << reason;
        EXPECT_EQ(path.mac, c.mac) << reason;
        EXPECT_EQ(path.connection, c.connection) << reason;
        EXPECT_EQ(path.router, c.router) << reason;
        EXPECT_EQ(path.internet, c.internet) << reason;
        EXPECT_FALSE(path.blamesDNS) << reason;
        EXPECT_FALSE(path.hasVPN) << reason;
    }
}

// Covers three stages of the same figures: nothing known, everything measured, and offline with
// the old measurements still in the state.
TEST(NetworkPage, FiguresShowDashWhereUnknown)
{
    const Palette palette = Palette::light();

    // No targets, nothing probed, a negative total for today.
    NetworkPageState bare;
    // Without a target there is nothing to take loss or jitter from, so both are expected as
    // dashes and not as zero.
    bare.targets.clear();
    bare.downloadBytesPerSecond = 1'500'000;
    bare.uploadBytesPerSecond = 2'000;
    // A negative total must not reach the page: -500 bytes is expected to read "0 KB".
    bare.dailyDownload = {{0, QDateTime(), -500}};
    const QList<Stat> none = Model::figures(bare, palette);
    EXPECT_EQ(networkLabels(none), (QStringList{QStringLiteral("Packet loss"), QStringLiteral("Jitter"),
                                          QStringLiteral("Download"), QStringLiteral("Upload"),
                                          QStringLiteral("Data today"), QStringLiteral("Router"),
                                          QStringLiteral("DNS lookup")}));
    // Matched to the labels above by position. Rates use decimal units, so 1,500,000 bytes per
    // second is "1.5 MB/s" and 2,000 is "2 KB/s".
    const QStringList expected{dash, dash, QStringLiteral("1.5 MB/s"), QStringLiteral("2 KB/s"),
                               QStringLiteral("0 KB"), dash, dash};
    for (qsizetype i = 0; i < none.size(); ++i) {
        EXPECT_EQ(none.at(i).value, expected.at(i)) << none.at(i).label.toStdString();
        // An unknown figure carries neither a colour nor a detail, so a dash never looks like a
        // warning.
        EXPECT_FALSE(none.at(i).color.isValid());
        EXPECT_FALSE(none.at(i).detail.has_value());
    }

    // Measured: loss and jitter from the first target, the router and DNS coloured by the fault.
    NetworkPageState s = connected();
    // A reference into the state's list, so the loss and history set through it reach the figures.
    // Adding targets while it is in use could leave it pointing at old storage.
    PingTarget &first = s.targets.first();
    first.lossPercent = 12.5;
    const QDateTime t0(QDate(2026, 5, 14), QTime(12, 0), QTimeZone::utc());
    // Gives 20, 30, 20, 30 ms, one second apart. Neighbouring samples differ by 10 each time,
    // which is the jitter expected below.
    for (int i = 0; i < 4; ++i)
        first.history.append(i % 2 ? 30 : 20, t0.addSecs(i));
    RouterProbe router;
    // Shown with one decimal for the router: 4.36 becomes "4.4 ms".
    router.latencyMs = 4.36;
    router.measuredAt = t0;
    s.router = router;
    // A check that ran and got no answer reads "no reply"; the dash is kept for a check that has
    // no result to show.
    s.dns = DNSCheck{DNSProbe::Outcome::noAnswer(), t0};
    // Today's figure adds both directions: 1,000,000,000 bytes down and 0 up give "1.0 GB".
    s.dailyDownload = {{0, t0, 1e9}};
    s.dailyUpload = {{0, t0, 0}};
    s.status = networkStatus(AlertLevel::warning, NetworkFault::dns);
    QList<Stat> measured = Model::figures(s, palette);
    EXPECT_EQ(valueOf(measured, QStringLiteral("Packet loss")), QStringLiteral("12.5%"));
    EXPECT_EQ(valueOf(measured, QStringLiteral("Jitter")), QStringLiteral("10 ms"));
    EXPECT_EQ(valueOf(measured, QStringLiteral("Data today")), QStringLiteral("1.0 GB"));
    EXPECT_EQ(valueOf(measured, QStringLiteral("Router")), QStringLiteral("4.4 ms"));
    EXPECT_EQ(valueOf(measured, QStringLiteral("DNS lookup")), QStringLiteral("no reply"));
    // Index 6 is the DNS lookup and 5 the router, in the label order checked above. The warning
    // colours only the figure its fault points to, so the router keeps no colour.
    EXPECT_EQ(measured.at(6).color, palette.orange);
    EXPECT_FALSE(measured.at(5).color.isValid());

    // Offline: loss stays, the router and DNS go.
    s.isConnected = false;
    // The probe and the DNS result are still in the state here; the connection flag alone turns
    // them into dashes.
    measured = Model::figures(s, palette);
    EXPECT_EQ(valueOf(measured, QStringLiteral("Packet loss")), QStringLiteral("12.5%"));
    EXPECT_EQ(valueOf(measured, QStringLiteral("Router")), dash);
    EXPECT_EQ(valueOf(measured, QStringLiteral("DNS lookup")), dash);
}

// Follows the order in which the headline picks its value: offline first, then the first target's
// latency, then the download rate.
TEST(NetworkPage, HeroFallsBackToTheDownloadRateAndSaysOffline)
{
    NetworkPageState s = connected();
    EXPECT_EQ(Model::hero(s), (NetworkHero{QStringLiteral("18"), QStringLiteral("ms")}));
    // Measured by opening a TCP connection, so the unit says so. The latency is rounded to whole
    // milliseconds: 42.4 becomes 42.
    s.targets = {pingTarget(QStringLiteral("example.org"), 42.4, LatencyMethod::tcp)};
    EXPECT_EQ(Model::hero(s), (NetworkHero{QStringLiteral("42"), QStringLiteral("ms · TCP")}));
    s.downloadBytesPerSecond = 512'000;
    // Only the latency goes; the target stays. An unmeasured target has to fall back to the rate
    // just as an empty list does in the next step.
    s.targets.first().latencyMs.reset();
    EXPECT_EQ(Model::hero(s), (NetworkHero{QStringLiteral("512 KB/s"), QStringLiteral("↓")}));
    s.targets.clear();
    EXPECT_EQ(Model::hero(s), (NetworkHero{QStringLiteral("512 KB/s"), QStringLiteral("↓")}));
    // Offline reads "Offline", as in the popover, never as a rate of nothing.
    s.targets = {pingTarget(QStringLiteral("1.1.1.1"), 18)};
    // The target has a latency again and the rate is zero, so either could have been shown.
    // "Offline" has to win over both, and it has no unit.
    s.downloadBytesPerSecond = 0;
    s.isConnected = false;
    EXPECT_EQ(Model::hero(s), (NetworkHero{QStringLiteral("Offline"), QString()}));
}

TEST(NetworkPage, ProbeNotesNameTheTcpTargets)
{
    NetworkPageState s = connected();
    s.targets = {pingTarget(QStringLiteral("1.1.1.1"), 18), pingTarget(QStringLiteral("a.example"), 40, LatencyMethod::tcp),
                 pingTarget(QStringLiteral("b.example"), std::nullopt, LatencyMethod::tcp),
                 pingTarget(QStringLiteral("c.example"), 55, LatencyMethod::tcp)};
    // The qualifying hosts share one note, joined in target order, instead of getting one each.
    EXPECT_EQ(Model::probeNotes(s),
              QStringList{QStringLiteral("a.example, c.example doesn't answer pings. Its time is how long a TCP "
                                         "connection (port 443) takes to open, which is a different measure.")});

    // A router that never answered adds its note first; offline there are no notes.
    RouterProbe router;
    // Several failed probes and no latency make this a router that never answered, which is what
    // earns it a note of its own.
    router.recentResults = {false, false, false};
    s.router = router;
    const QStringList notes = Model::probeNotes(s);
    // Stops the test here if a note is missing, since the next line reads the first one.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes.first().startsWith(QStringLiteral("Your router doesn't answer pings"))) << notes.first().toStdString();
    s.isConnected = false;
    EXPECT_TRUE(Model::probeNotes(s).isEmpty());

    // Timed over TCP without a latency: no note.
    NetworkPageState silent = connected();
    silent.targets = {pingTarget(QStringLiteral("a.example"), std::nullopt, LatencyMethod::tcp)};
    EXPECT_TRUE(Model::probeNotes(silent).isEmpty());
}

TEST(NetworkPage, LatencyNoteOnlyWithDataWhilePingsRunOnDemand)
{
    const QList<Sample> one{{0, QDateTime(QDate(2026, 5, 14), QTime(12, 0), QTimeZone::utc()), 5}};
    // The first series is empty and only the router has a sample: data in one series is enough for
    // the note.
    const QList<TrendSeries> measured{{QStringLiteral("1.1.1.1"), {}, {}}, {QStringLiteral("Router"), one, {}}};
    // The second argument is the ping interval. Zero means pings run on demand, the one case that
    // needs the note; with 30 it is expected to be absent even though the data is the same.
    EXPECT_TRUE(Model::latencyNote(measured, 0).has_value());
    EXPECT_FALSE(Model::latencyNote(measured, 30).has_value());
    EXPECT_FALSE(Model::latencyNote({{QStringLiteral("1.1.1.1"), {}, {}}}, 0).has_value());
}

// The signal figure has one home at a time: the main row while only the strength is known, the
// Wi-Fi row as soon as link details exist.
TEST(NetworkPage, WifiFiguresMoveToTheirOwnRow)
{
    NetworkPageState s = connected();
    // Stays set for the whole test, so its later absence from the main row is caused by the link
    // details and not by a missing value.
    s.wifiRSSI = -67;
    const QColor orange(255, 149, 0);
    QList<Stat> main = Model::connectionStats(s, orange);
    ASSERT_EQ(main.size(), 1);
    EXPECT_EQ(main.first().label, QStringLiteral("Wi-Fi signal"));
    EXPECT_EQ(main.first().value, QStringLiteral("-67 dBm"));
    EXPECT_EQ(main.first().color, orange);

    WiFiLink link;
    link.rssi = -52;
    link.rate = 866.7;
    link.security = QStringLiteral("WPA2 Personal");
    // The security text is set as well, but an open network has to read "Open network" whatever
    // that text says.
    link.isOpen = true;
    s.wifi = link;
    EXPECT_TRUE(Model::connectionStats(s, orange).isEmpty());

    const QList<Stat> row = Model::wifiStats(link, {});
    // In row order, with dashes for the fields the link leaves out: the row keeps its seven
    // figures however little is known. The rate is rounded, 866.7 to "867 Mb/s".
    const QStringList values{QStringLiteral("-52 dBm"), dash, QStringLiteral("867 Mb/s"), dash, dash, dash,
                             QStringLiteral("Open network")};
    // Guards the loop below, which reads both lists by index.
    ASSERT_EQ(row.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(row.at(i).value, values.at(i)) << row.at(i).label.toStdString();
    // Channel and band share one figure, so both are needed for "36 · 5 GHz". The band was unset
    // above.
    link.channel = 36;
    link.band = QStringLiteral("5 GHz");
    link.frequencyMHz = 5180;
    link.noise = -90;
    // With the flag cleared the security text set earlier comes through.
    link.isOpen = false;
    EXPECT_EQ(valueOf(Model::wifiStats(link, {}), QStringLiteral("Channel")), QStringLiteral("36 · 5 GHz"));
    EXPECT_EQ(valueOf(Model::wifiStats(link, {}), QStringLiteral("Frequency")), QStringLiteral("5,180 MHz"));
    EXPECT_EQ(valueOf(Model::wifiStats(link, {}), QStringLiteral("Noise")), QStringLiteral("-90 dBm"));
    EXPECT_EQ(valueOf(Model::wifiStats(link, {}), QStringLiteral("Security")), QStringLiteral("WPA2 Personal"));
}

TEST(NetworkPage, MeteredSessionFigure)
{
    NetworkPageState s = connected();
    // The state's kind says the link is metered now, the session holds what was used. Both are
    // needed for the figure to appear.
    s.meteredKind = MeteredKind::hotspot;
    MeteredSession session;
    session.kind = MeteredKind::hotspot;
    session.startedAt = QDateTime(QDate(2026, 5, 14), QTime(9, 5));
    session.downloadBytes = 1'000'000'000;
    // Both directions count: 1,000,000,000 + 536,870,912 = 1,536,870,912 bytes, "1.5 GB" in
    // decimal units. Dividing by powers of 1024 would give 1.4.
    session.uploadBytes = 536870912;
    s.session = session;
    QList<Stat> stats = Model::connectionStats(s, {});
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats.first().label, label(MeteredKind::hotspot));
    EXPECT_TRUE(stats.first().value.startsWith(QStringLiteral("1.5 GB since "))) << stats.first().value.toStdString();
    EXPECT_TRUE(stats.first().value.contains(QStringLiteral("5"))) << stats.first().value.toStdString();

    // Only the session's kind changes; the state's own kind is still hotspot. The label therefore
    // has to come from the session.
    s.session->kind = MeteredKind::lowData;
    s.session->downloadBytes = 300'000'000ULL;
    s.session->uploadBytes = 0;
    stats = Model::connectionStats(s, {});
    EXPECT_EQ(stats.first().label, label(MeteredKind::lowData));
    EXPECT_TRUE(stats.first().value.startsWith(QStringLiteral("300 MB since ")));

    // A session kept after the link stopped being metered shows nothing.
    s.meteredKind.reset();
    EXPECT_TRUE(Model::connectionStats(s, {}).isEmpty());
}

TEST(NetworkPage, ConnectionDetailsLines)
{
    using Line = ConnectionDetailLine;
    NetworkPageState s = connected();
    s.wifiName = QStringLiteral("Home");
    // Gives the list an ordinary line after the public address, so the test can see that no IPv6
    // line has slipped in between.
    s.details.gateway = QStringLiteral("192.168.1.1");
    s.publicIP.isEnabled = true;
    // With only an IPv6 address known, that address takes the main public address line and gets no
    // second line.
    s.publicIP.ipv6 = QStringLiteral("2001:db8::1");

    ConnectionDetailsModel model = Model::connectionDetails(s);
    ASSERT_GE(model.lines.size(), 3);
    EXPECT_EQ(model.lines.at(0).label, QStringLiteral("Wi-Fi network"));
    EXPECT_EQ(model.lines.at(1).kind, Line::Kind::publicIP);
    EXPECT_EQ(model.lines.at(1).value, QStringLiteral("2001:db8::1"));
    EXPECT_EQ(model.lines.at(2).kind, Line::Kind::detail); // no IPv6 line with one address
    EXPECT_NE(model.lines.at(2).label, QStringLiteral("Public IPv6 address"));

    // With both known, IPv4 takes the main line and IPv6 moves to a line of its own just below it.
    s.publicIP.ipv4 = QStringLiteral("203.0.113.7");
    model = Model::connectionDetails(s);
    EXPECT_EQ(model.lines.at(1).value, QStringLiteral("203.0.113.7"));
    EXPECT_EQ(model.lines.at(2).label, QStringLiteral("Public IPv6 address"));
    EXPECT_EQ(model.lines.at(2).value, QStringLiteral("2001:db8::1"));
    EXPECT_EQ(model.lines.at(1).button, QStringLiteral("Check again"));

    // Nothing known: the lookup's status instead of the address.
    const struct
    {
        bool checking, waiting, failed;
        // Empty means the line shows neither an address nor a status, only its button.
        std::optional<QString> status;
        const char *button;
        bool enabled;
    } lookups[] = {
        {true, false, false, QStringLiteral("Checking…"), "Check again", false},
        {false, true, false, QStringLiteral("Not checked on this connection"), "Check now", true},
        {false, false, true, QStringLiteral("Couldn't check"), "Check again", true},
        {false, false, false, std::nullopt, "Check again", true},
    };
    for (const auto &c : lookups) {
        // The members go in the order checking, failed, waiting, while the table lists waiting
        // before failed. Swapping two of these flags would still compile.
        s.publicIP = {true, std::nullopt, std::nullopt, c.checking, c.failed, c.waiting};
        // The Wi-Fi network line stays first, so the public address is at index 1 in every case.
        const Line line = Model::connectionDetails(s).lines.at(1);
        EXPECT_FALSE(line.value.has_value());
        EXPECT_EQ(line.status, c.status);
        EXPECT_EQ(line.button, QLatin1String(c.button));
        EXPECT_EQ(line.buttonEnabled, c.enabled);
    }
    s.publicIP.isEnabled = false;
    model = Model::connectionDetails(s);
    EXPECT_TRUE(std::none_of(model.lines.cbegin(), model.lines.cend(),
                             [](const Line &l) { return l.kind == Line::Kind::publicIP; }));

    // Offline: no lines at all.
    s.isConnected = false;
    // Switched on again so that being offline is the only thing left that can empty the list.
    s.publicIP.isEnabled = true;
    EXPECT_EQ(Model::connectionDetails(s), (ConnectionDetailsModel{false, {}}));
}

// The block owns its timer and ties it to being shown, so details are not reread for a page nobody
// sees.
TEST(NetworkPage, DetailsRefreshOnlyWhileShown)
{
    int refreshes = 0;
    ConnectionDetailsBlock block([&refreshes] { ++refreshes; });
    EXPECT_FALSE(block.refreshTimer()->isActive());
    block.show();
    EXPECT_TRUE(block.refreshTimer()->isActive());
    EXPECT_EQ(block.refreshTimer()->interval(), 5000);
    EXPECT_EQ(refreshes, 0); // the first one comes a full interval later
    // Raises the timer's signal by hand, so the test need not wait the five seconds.
    QMetaObject::invokeMethod(block.refreshTimer(), "timeout");
    EXPECT_EQ(refreshes, 1);
    block.hide();
    EXPECT_FALSE(block.refreshTimer()->isActive());

    // The button asks for the address; disabled while a check runs.
    ConnectionDetailLine line;
    line.kind = ConnectionDetailLine::Kind::publicIP;
    line.label = QStringLiteral("Public IP address");
    line.status = QStringLiteral("Checking…");
    line.button = QStringLiteral("Check again");
    line.buttonEnabled = false;
    block.setModel({true, {line}});
    ASSERT_NE(block.checkButton(), nullptr);
    EXPECT_FALSE(block.checkButton()->isEnabled());
    line.buttonEnabled = true;
    // A disabled button ignores click(), so the enabled model has to be in place before the click
    // below. The button is asked for again afterwards, not kept from the earlier model.
    block.setModel({true, {line}});
    int asked = 0;
    QObject::connect(&block, &ConnectionDetailsBlock::checkPublicIPRequested, [&asked] { ++asked; });
    block.checkButton()->click();
    EXPECT_EQ(asked, 1);
    // With no address on the line, its status is what appears as the value.
    EXPECT_EQ(block.lineTexts(), (QList<std::pair<QString, QString>>{{line.label, *line.status}}));
}

TEST(NetworkAppsBlock, DataUsedAmounts)
{
    // The text is for both directions together: 500,000 + 24,287 = 524,287 bytes, "524 KB". The
    // unit is picked before rounding, so 999,999,999 stays in megabytes and reads "1,000 MB", not
    // "1.0 GB".
    const struct
    {
        std::uint64_t in, out;
        const char *text;
    } cases[] = {
        {1'000'000'000, 0, "1.0 GB"}, {999'999'999, 0, "1,000 MB"}, {500000, 24287, "524 KB"}, {1'500'000'000, 0, "1.5 GB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dataUsedText({QStringLiteral("k"), QStringLiteral("n"), c.in, c.out}), QLatin1String(c.text)) << c.text;
}

TEST(NetworkAppsBlock, SegmentsFollowTheMeteredSession)
{
    NetworkAppsBlock block;
    // Reads the options afresh at each call, because new inputs can add or remove a segment.
    const auto options = [&block] { return block.picker()->options(); };
    // The last input says whether a metered session is running; the lists stay empty because only
    // the segments matter here.
    block.setInputs({{}, {}, {}, false});
    EXPECT_EQ(options(), (QStringList{QStringLiteral("Now"), QStringLiteral("Today")}));
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::now);

    // A session begins: the third segment joins, the choice stays.
    block.setPeriod(NetworkAppsBlock::Period::today);
    block.setInputs({{}, {}, {}, true});
    EXPECT_EQ(options().size(), 3);
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::today);
    EXPECT_EQ(block.picker()->currentIndex(), 1);

    // The session's own view falls back to Now when it ends.
    Q_EMIT block.picker()->activated(2);
    // Index 2 exists only while a session runs, and choosing it in the picker has to switch the
    // block's period too.
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::session);
    EXPECT_FALSE(block.totalsBlock()->isHidden());
    // The chosen segment disappears with the session, so period, picker and visible block all have
    // to move back to Now together.
    block.setInputs({{}, {}, {}, false});
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::now);
    EXPECT_EQ(block.picker()->currentIndex(), 0);
    EXPECT_FALSE(block.liveBlock()->isHidden());
    EXPECT_TRUE(block.totalsBlock()->isHidden());

    // Today's view survives the session ending; the choice "This connection" cannot be made without one.
    block.setPeriod(NetworkAppsBlock::Period::session);
    // No session is running, so the request is refused and the period stays as it was, instead of
    // selecting a segment that is not there.
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::now);
    block.setInputs({{}, {}, {}, true});
    block.setPeriod(NetworkAppsBlock::Period::today);
    block.setInputs({{}, {}, {}, false});
    EXPECT_EQ(block.period(), NetworkAppsBlock::Period::today);
}

// The table and its footnote appear together, and the empty label takes their place when there are
// no rows.
TEST(NetworkAppsBlock, TotalsTableAndFootnoteOnlyWithRows)
{
    NetworkAppsBlock block;
    block.setInputs({{}, {}, {}, false});
    block.setPeriod(NetworkAppsBlock::Period::today);
    // Fetched once and used after the next inputs as well: the block is updated in place, not
    // rebuilt.
    DataTotalsBlock *totals = block.totalsBlock();
    EXPECT_FALSE(totals->emptyLabel()->isHidden());
    EXPECT_TRUE(totals->table()->isHidden());
    EXPECT_TRUE(totals->footnote()->isHidden());

    // The second list feeds the Today view. Its amounts are added for the table: 3,000,000,000 +
    // 500,000,000 bytes give "3.5 GB".
    block.setInputs({{}, {{QStringLiteral("firefox"), QStringLiteral("Firefox"), 3'000'000'000ULL, 500'000'000ULL}}, {}, false});
    EXPECT_TRUE(totals->emptyLabel()->isHidden());
    EXPECT_FALSE(totals->table()->isHidden());
    EXPECT_FALSE(totals->footnote()->isHidden());
    const TableModel &model = totals->table()->model();
    EXPECT_FALSE(model.clickableRows);
    ASSERT_EQ(model.rows.size(), 1);
    EXPECT_EQ(model.rows.first().cells.at(0).text, QStringLiteral("Firefox"));
    EXPECT_EQ(model.rows.first().cells.at(1).text, QStringLiteral("3.5 GB"));
}

namespace {

// A page over settings and a device monitor on fakes, reading what the test hands it.
struct PageFixture
{
    // The settings store is built from the folder and the clock, so both have to be declared
    // before it below: members are initialised in declaration order.
    PageFixture()
        : defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
        SettingsDefault::registerDefaults(defaults);
        // The page gets plain pointers into the fixture, so the fixture has to outlive every page
        // it makes. The tests declare it first for that reason.
        monitors.defaults = &defaults;
        monitors.clock = &clock;
    }

    std::unique_ptr<NetworkPage> make(NetworkPageState state)
    {
        auto page = std::make_unique<NetworkPage>(monitors, &devices, PillarPageInputs{});
        // The reader holds its own copy of the state. Changing the caller's state later has no
        // effect until a new reader is set.
        page->setReader([state] { return state; });
        // Fills the page at once, without showing it, so tests can look at its contents straight
        // away.
        page->refreshNow();
        return page;
    }

    // Declared first and so destroyed last: the settings file's folder outlasts the store that
    // uses it.
    QTemporaryDir dir;
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), QTimeZone::utc())};
    UserDefaults defaults;
    std::shared_ptr<FakeDeviceReaders> readers = std::make_shared<FakeDeviceReaders>();
    DeviceMonitor devices{readers};
    NetworkPage::Sources monitors;
};

} // namespace

TEST(NetworkPage, PageShowsTheWifiRowOnlyWithLinkDetails)
{
    PageFixture fixture;
    NetworkPageState state = connected();
    state.wifiRSSI = -60;
    auto page = fixture.make(state);
    // The page is never shown in this test, so the checks ask whether a block was hidden on
    // purpose; isVisible() would be false for all of them.
    EXPECT_TRUE(page->figures().wifiBlock()->isHidden());
    EXPECT_TRUE(networkLabels(page->figures().figuresRow()->stats()).contains(QStringLiteral("Wi-Fi signal")));
    EXPECT_TRUE(page->figures().notesBlock()->isHidden());

    WiFiLink link;
    link.rssi = -60;
    state.wifi = link;
    // A target timed over TCP brings one note, which is what makes the notes block appear below.
    state.targets = {pingTarget(QStringLiteral("a.example"), 40, LatencyMethod::tcp)};
    // The earlier reader still returns the old copy, so it has to be replaced before refreshing.
    page->setReader([state] { return state; });
    page->refreshNow();
    EXPECT_FALSE(page->figures().wifiBlock()->isHidden());
    EXPECT_FALSE(networkLabels(page->figures().figuresRow()->stats()).contains(QStringLiteral("Wi-Fi signal")));
    EXPECT_EQ(page->figures().wifiRow()->stats().size(), 7);
    EXPECT_FALSE(page->figures().notesBlock()->isHidden());
    EXPECT_EQ(page->figures().notes().size(), 1);
}

TEST(NetworkPage, KeepsTheWifiLinkRefreshingOnlyWhileShown)
{
    PageFixture fixture;
    auto page = fixture.make(connected());
    // Making and filling the page does not yet count as a client of the Wi-Fi readings; only
    // showing it does.
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::wifi), 0);
    page->show();
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::wifi), 1);
    page->hide();
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::wifi), 0);
    page->show();
    // Destroyed without being hidden first: the page has to give up its place as a client on this
    // path too, or the monitor would keep refreshing for nobody.
    page.reset(); // dropped by the window while shown
    EXPECT_EQ(fixture.devices.clientCount(DeviceMonitor::Scope::wifi), 0);
}

TEST(MainWindowModel, TracerouteRequestWaitsToBeTaken)
{
    MainWindowModel model;
    int requests = 0;
    QObject::connect(&model, &MainWindowModel::tracerouteRequested, [&requests] { ++requests; });
    EXPECT_FALSE(model.takeTracerouteRequest());
    model.requestTraceroute();
    // The request is announced by a signal and also remembered, so a page created after the signal
    // can still pick it up.
    EXPECT_EQ(requests, 1);
    // Asking whether a request waits does not use it up; taking it does, so the second take below
    // finds nothing.
    EXPECT_TRUE(model.hasTracerouteRequest());
    EXPECT_TRUE(model.takeTracerouteRequest());
    EXPECT_FALSE(model.takeTracerouteRequest());
}
