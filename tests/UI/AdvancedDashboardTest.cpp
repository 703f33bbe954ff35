// The Advanced dashboard: what each block shows for its inputs (pure models),
// which blocks show and where, the reserved height, the menu, and the widget
// over a live engine and a real processor monitor.

#include "ShellFixture.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/EventsSection.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/PopoverRoot.h"
#include "UI/Popover/ProcessSection.h"
#include "UI/Popover/SectionView.h"
#include "UI/SpeedTest/SpeedTestViews.h"

#include "Alerts/SilenceCenter.h"
#include "App/MonitorNetworkCommands.h"
#include "App/MonitorSeries.h"
#include "Core/Format.h"
#include "Monitors/System/CPUMonitor.h"
#include "Settings/SettingsKey.h"
#include "UI/Charts/PopoverCharts.h"
#include "UI/Theme/MenuPicker.h"
#include "UI/Theme/ScrollIfTall.h"
#include "Readings/ReadingsFeed.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/CpuMemory/FakeCpuLoadSource.h"
#include "fakes/Network/FakeNetworkPlatform.h"
#include "fakes/Window/PillarPagesFixture.h"
#include "fakes/Window/PowerThermalFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Handed to the model builders in the tests below, whose colour checks compare with fields of this
// same object. A change to a palette colour therefore moves both sides of those checks together.
const Palette lightPalette = Palette::light();
const QString detailDot = QStringLiteral(" · ");

// Flattens detail rows to plain strings so that a test can search, join or print them. Order and
// count are kept, so index i here is row i of the model. A latency-test row becomes "[test]"
// whatever its text field holds.
QStringList texts(const QList<DetailLine> &lines)
{
    QStringList out;
    for (const DetailLine &line : lines)
        out.append(line.kind == DetailLine::Kind::latencyTest ? QStringLiteral("[test]") : line.text);
    return out;
}

// The smallest connected input: no targets, no router, DNS or Wi-Fi data. The ping interval
// matters even without targets, because it picks the sentence for a missing latency: 0 gives "Not
// measured yet", 5 gives "Latency unavailable".
NetworkSectionInputs onlineSection()
{
    NetworkSectionInputs in;
    in.isConnected = true;
    in.pingInterval = 5;
    return in;
}

// Builds one ping target. The number keeps its full precision while the text is formatted without
// decimals. Without a latency both stay unset, as for a host that did not reply.
NetworkSectionInputs::Target target(QString host, std::optional<double> latency, LatencyMethod method)
{
    NetworkSectionInputs::Target t;
    t.host = std::move(host);
    t.latencyMs = latency;
    t.method = method;
    if (latency)
        t.latencyText = Format::number(*latency, 0) + QStringLiteral(" ms");
    return t;
}

// Turns bare values into a series one second apart, from a fixed UTC start, so neither the wall
// clock nor the time zone matters. The counter serves as both id and offset: {20, 120} gives id 0
// at 12:00:00 and id 1 at 12:00:01.
QList<Sample> dashboardSamples(std::initializer_list<double> values)
{
    QList<Sample> list;
    const QDateTime start(QDate(2026, 5, 14), QTime(12, 0), Qt::UTC);
    int id = 0;
    for (const double value : values) {
        list.append({id, start.addSecs(id), value});
        ++id;
    }
    return list;
}

} // namespace

// Goes through the connection states in turn: offline, offline with a status, one TCP target, no
// targets. Within a state the same input is changed and the model built again, so fields set
// earlier still count in later checks.
TEST(NetworkSection, HeadlineLevelAndRowsByConnection)
{
    // Offline while the engine still says normal: never shown as normal.
    NetworkSectionInputs offline;
    // The first target belongs to the headline, and the others get rows of their own. Here the
    // first has no latency and the second has 30 ms, so the fourth row below is the one for
    // 9.9.9.9.
    offline.targets = {target(QStringLiteral("1.1.1.1"), std::nullopt, LatencyMethod::icmp),
                       target(QStringLiteral("9.9.9.9"), 30, LatencyMethod::icmp)};
    // The gateway and signal strength are filled in on purpose: the count of four rows below shows
    // that neither adds a row while offline.
    offline.gateway = QStringLiteral("192.168.1.1");
    offline.wifiRSSI = -60;
    SectionModel model = PillarSections::network(offline, lightPalette);
    EXPECT_EQ(model.frame.level, AlertLevel::critical);
    EXPECT_EQ(model.frame.value, QStringLiteral("Offline"));
    EXPECT_FALSE(model.frame.unit.has_value());
    // This has to stop the test when it fails, since the lines after it index rows 0 to 3. The
    // joined rows in the message show which one is extra or absent.
    ASSERT_EQ(model.details.size(), 4) << texts(model.details).join(u'|').toStdString();
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("No connection"));
    EXPECT_EQ(model.details.at(0).color, lightPalette.red);
    EXPECT_EQ(model.details.at(0).lines, 2);
    // Just the start of the rate and "Today" rows is compared, so this test does not depend on how
    // their figures are formatted.
    EXPECT_TRUE(model.details.at(1).text.startsWith(QStringLiteral("↓ ")));
    EXPECT_TRUE(model.details.at(2).text.startsWith(QStringLiteral("Today")));
    EXPECT_EQ(model.details.at(3).text, QStringLiteral("9.9.9.9 · 30 ms"));

    // Offline with a warning status: the last part of its summary, in orange.
    offline.level = AlertLevel::warning;
    offline.statusLevel = AlertLevel::warning;
    offline.statusSummary = QStringLiteral("No connection · Wi-Fi is off");
    model = PillarSections::network(offline, lightPalette);
    // A level that is already raised is kept: warning stays warning here, while the normal level
    // of the first case was lifted to critical. The colour of the first row follows, orange
    // instead of red.
    EXPECT_EQ(model.frame.level, AlertLevel::warning);
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("Wi-Fi is off"));
    EXPECT_EQ(model.details.at(0).color, lightPalette.orange);

    // First target over TCP at 23.6 ms.
    NetworkSectionInputs tcp = onlineSection();
    tcp.targets = {target(QStringLiteral("example.org"), 23.6, LatencyMethod::tcp)};
    tcp.targets[0].lossPercent = 2.5;
    model = PillarSections::network(tcp, lightPalette);
    // 23.6 is rounded to "24", not cut to 23, and the unit names the method because the target was
    // reached over TCP.
    EXPECT_EQ(model.frame.value, QStringLiteral("24"));
    EXPECT_EQ(model.frame.unit, QStringLiteral("ms · TCP"));
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("Loss 2.5%")) << "no jitter, no separator";
    // With a single target no row for another target comes in between, so the latency-test row
    // directly follows the loss row.
    EXPECT_EQ(model.details.at(1).kind, DetailLine::Kind::latencyTest);

    // No targets: the download rate with "↓", and why nothing was measured.
    NetworkSectionInputs none = onlineSection();
    // Zero here and 5 further down are the same input apart from the interval, so the change of
    // sentence can come from nothing else.
    none.pingInterval = 0;
    model = PillarSections::network(none, lightPalette);
    EXPECT_EQ(model.frame.unit, QStringLiteral("↓"));
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("Not measured yet"));
    EXPECT_EQ(model.chart.color, QColor(142, 142, 147));
    EXPECT_FALSE(model.chart.showsAxis);
    // An empty series has no highest sample to scale by. The maximum of 1 keeps the chart's range
    // from collapsing to zero.
    EXPECT_EQ(model.chart.yMax, 1) << "an empty download series";
    none.pingInterval = 5;
    EXPECT_EQ(PillarSections::network(none, lightPalette).details.at(0).text, QStringLiteral("Latency unavailable"));
}

// Enriches one connected input step by step: router, DNS and Wi-Fi rows first, then the router
// note, the public address and the latency chart. Earlier fields stay set, so a step added in the
// middle also affects the checks after it.
TEST(NetworkSection, RatesRouterDNSAndWiFiRows)
{
    // The 1 MB/s boundary.
    EXPECT_EQ(SectionTexts::rate(1e6), Format::number(1.0, 1) + QStringLiteral(" MB/s"));
    // 999,499 bytes per second is 999.499 KB/s and rounds to 999. It is the largest whole rate
    // that does so: one byte more would round to 1000, which is why the boundary is tested from
    // just below.
    EXPECT_EQ(SectionTexts::rate(999'499), Format::number(999, 0) + QStringLiteral(" KB/s"));

    NetworkSectionInputs in = onlineSection();
    in.targets = {target(QStringLiteral("1.1.1.1"), 12, LatencyMethod::icmp)};
    in.level = AlertLevel::warning;
    // The fault decides which row takes the warning colour. The section's level is warning as a
    // whole, yet only the DNS row should turn orange and the router row should stay uncoloured.
    in.fault = NetworkFault::dns;
    in.routerProbed = true;
    in.routerValue = QStringLiteral("3 ms");
    in.dns = DNSProbe::Outcome::noAnswer();
    in.wifiRSSI = -71;
    // Without a network name the row falls back to the plain label, hence "Wi-Fi · -71 dBm" below.
    in.wifiName = std::nullopt;
    SectionModel model = PillarSections::network(in, lightPalette);
    const QStringList rows = texts(model.details);
    EXPECT_TRUE(rows.contains(QStringLiteral("Router 3 ms")));
    EXPECT_TRUE(rows.contains(QStringLiteral("DNS no reply")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Wi-Fi · -71 dBm"))) << rows.join(u'|').toStdString();
    // The colour checks run only on rows the loop finds, so on their own they would pass if a row
    // were gone. The contains() checks above are what prove that both rows exist. An invalid
    // QColor means the row sets no colour itself.
    for (const DetailLine &line : model.details) {
        if (line.text == QStringLiteral("DNS no reply")) {
            EXPECT_EQ(line.color, lightPalette.orange) << "the fault lies with DNS";
        }
        if (line.text == QStringLiteral("Router 3 ms")) {
            EXPECT_FALSE(line.color.isValid()) << "not the router's fault";
        }
    }
    // The note appears with the blocked flag and its text, both set next. A router that was probed
    // and replied leaves it out.
    EXPECT_FALSE(model.frame.note.has_value());
    in.routerBlocked = true;
    in.routerNote = QStringLiteral("blocked");
    EXPECT_EQ(PillarSections::network(in, lightPalette).frame.note, QStringLiteral("blocked"));

    // Public IP: nothing known and no lookup running leaves the row out.
    in.publicIPEnabled = true;
    // This searches the joined text, so a row that merely mentions the public address would fail
    // it. The check below calls contains() on the list, which needs one whole row to be equal.
    EXPECT_FALSE(texts(PillarSections::network(in, lightPalette).details).join(u'|').contains(QStringLiteral("Public IP")));
    in.publicIPChecking = true;
    EXPECT_TRUE(texts(PillarSections::network(in, lightPalette).details).contains(QStringLiteral("Public IP Checking…")));

    // The latency chart's scale: 1.2 × the limit, or the highest sample above it.
    in.latencyLimit = 150;
    // 1.2 × 150 is 180, and the highest sample, 120, lies under it, so 180 wins. With the 300 used
    // further down the sample wins and the scale grows to fit it.
    in.latencySeries = dashboardSamples({20, 120});
    model = PillarSections::network(in, lightPalette);
    EXPECT_DOUBLE_EQ(model.chart.yMax, 180);
    EXPECT_EQ(model.chart.threshold, 150);
    EXPECT_TRUE(model.chart.showsAxis);
    in.latencySeries = dashboardSamples({20, 300});
    EXPECT_DOUBLE_EQ(PillarSections::network(in, lightPalette).chart.yMax, 300);
}

// Near the limit the figure, its colour and the caption under it agree: the
// level lags the live figure both ways, and the caption says so.
TEST(CPUAndMemorySections, NearTheLimitFigureColourAndCaptionAgree)
{
    // The four pairs of level and figure: raised but already back under the limit, raised and
    // above, above but not yet raised, and neither. The limit itself is not set, so the inputs'
    // default applies, which the captions show as 80%.
    const struct
    {
        double total;
        AlertLevel level;
        QString caption; // empty: no caption
        // An invalid colour stands for a caption without a warning colour, as in the 0.81 case.
        // For the case without a caption it is never compared, since the loop moves on before that
        // check.
        QColor color;
    } cases[] = {
        {0.79, AlertLevel::warning, QStringLiteral("Was above 80% until just now"), lightPalette.orange},
        {0.85, AlertLevel::warning, QStringLiteral("▲ above 80%"), lightPalette.orange},
        {0.81, AlertLevel::normal, QStringLiteral("Above 80% just now"), QColor()},
        {0.50, AlertLevel::normal, QString(), QColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.total);
        CPUSectionInputs cpu;
        cpu.total = c.total;
        cpu.level = c.level;
        const SectionModel model = PillarSections::cpu(cpu, lightPalette);
        // The product of a share and 100 can land a hair under a whole number in floating point,
        // so the expected figure is rounded rather than cut.
        EXPECT_EQ(model.frame.value, QStringLiteral("%1%").arg(qRound(c.total * 100)));
        const DetailLine &first = model.details.at(0);
        // Without a caption nothing is put in front, and the first row is the usual split into
        // user and system time.
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(first.text.startsWith(QStringLiteral("User "))) << first.text.toStdString();
            continue;
        }
        EXPECT_EQ(first.text, c.caption);
        EXPECT_EQ(first.color, c.color);
    }
}

// Checks how figures turn into text and how levels turn into colours, for the processor, memory
// and swap. The processor input is reused, so its total stays at 0.85 when the level goes from
// warning to critical and the chart's change to red comes from the level alone.
TEST(CPUAndMemorySections, LevelsValuesAndSwap)
{
    CPUSectionInputs cpu;
    // 0.456 becomes "46%" and 0.156 becomes "16%", each rounded by itself. At a normal level the
    // chart has the accent colour.
    cpu.total = 0.456;
    cpu.user = 0.3;
    cpu.system = 0.156;
    SectionModel model = PillarSections::cpu(cpu, lightPalette);
    EXPECT_EQ(model.frame.value, QStringLiteral("46%"));
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("User 30% · System 16%"));
    EXPECT_EQ(model.chart.color, lightPalette.accent);
    // Level and figure are raised together because the caption depends on both: a raised level
    // with a figure still under the limit would give the "Was above" wording instead.
    cpu.level = AlertLevel::warning;
    cpu.total = 0.85;
    model = PillarSections::cpu(cpu, lightPalette);
    EXPECT_EQ(model.details.at(0).text, QStringLiteral("▲ above 80%"));
    EXPECT_EQ(model.details.at(0).color, lightPalette.orange);
    EXPECT_EQ(model.chart.color, lightPalette.orange);
    EXPECT_EQ(model.details.last().kind, DetailLine::Kind::coreStrip);
    cpu.level = AlertLevel::critical;
    EXPECT_EQ(PillarSections::cpu(cpu, lightPalette).chart.color, lightPalette.red);

    MemorySectionInputs memory;
    // Sizes are in decimal units: 8,000,000,000 bytes read as 8.0 GB, where division by 2^30 would
    // give about 7.5. The used part has one decimal, the total none.
    memory.used = 8'000'000'000ull;
    memory.total = 16'000'000'000ull;
    memory.pressure = MemoryPressure::critical;
    model = PillarSections::memory(memory, lightPalette);
    EXPECT_EQ(model.frame.value, QStringLiteral("8.0"));
    EXPECT_EQ(model.frame.unit, QStringLiteral("GB / 16 GB"));
    // Memory rows take their colours from separate sources. Critical pressure reddens the trailing
    // part of the first row, while the swap row has a level of its own and stays uncoloured.
    EXPECT_EQ(model.details.at(0).trailingColor, lightPalette.red) << "pressure critical";
    EXPECT_FALSE(model.details.at(1).color.isValid()) << "while the swap level is normal";

    // One decimal million of bytes. The cases below multiply it by 64, the smallest rise that they
    // expect in the text.
    const double mib = 1e6;
    struct Case
    {
        std::uint64_t used;
        std::optional<double> change;
        QString expected;
    };
    // The hourly change is mentioned from 64,000,000 bytes on, that value included: one byte less
    // leaves just "Swap 1.0 GB". A fall of 100 million is mentioned as well. An unknown change
    // adds nothing.
    const QList<Case> cases{
        {512'000'000ull, std::nullopt, QStringLiteral("Swap 512 MB")},
        {1'000'000'000ull, 64 * mib, QStringLiteral("Swap 1.0 GB · ") + Format::signedBytes(64 * mib) + QStringLiteral(" in 1 h")},
        {1'000'000'000ull, 64 * mib - 1, QStringLiteral("Swap 1.0 GB")},
        {1'000'000'000ull, -100 * mib, QStringLiteral("Swap 1.0 GB · ") + Format::signedBytes(-100 * mib) + QStringLiteral(" in 1 h")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PillarSections::swapText(c.used, c.change), c.expected);
    // The expected texts above are built with signedBytes() itself, so they could not reveal a
    // lost sign. These lines check the sign separately, and accept either the typographic minus
    // U+2212 or the ASCII hyphen.
    EXPECT_TRUE(Format::signedBytes(64 * mib).startsWith(u'+'));
    EXPECT_TRUE(Format::signedBytes(-100 * mib).startsWith(QChar(0x2212)) ||
                Format::signedBytes(-100 * mib).startsWith(u'-'));
}

// Each block is built from a nearly empty input and then with a reading added or removed, to show
// that a row depends on its reading and does not appear with a made-up value.
TEST(DiskGPUBatteryThermalSections, RowsComeAndGoWithTheirReadings)
{
    DiskSectionInputs disk;
    disk.volumeName = QStringLiteral("root");
    // A further volume gets a pair row coloured by its own level. The section's own level is
    // untouched here, so the orange can come only from this volume.
    disk.volumes = {{QStringLiteral("/media/a"), QStringLiteral("Backup"), 5'000'000'000, AlertLevel::warning}};
    SectionModel model = PillarSections::disk(disk, lightPalette);
    EXPECT_EQ(model.details.at(1).text, QStringLiteral("root")) << "no free-space reading: no separator";
    EXPECT_EQ(model.details.at(2).kind, DetailLine::Kind::pair);
    EXPECT_EQ(model.details.at(2).color, lightPalette.orange);
    EXPECT_FALSE(model.frame.action.has_value());
    EXPECT_FALSE(model.frame.value.contains(u'<')) << "plain text, no markup";

    GPUSectionInputs gpu;
    // 900 million bytes stay in whole MB, and 1.5 billion switch to GB with one decimal.
    gpu.usedMemory = 900'000'000ull;
    EXPECT_EQ(PillarSections::gpu(gpu, lightPalette).details.at(0).text, QStringLiteral("Memory in use 900 MB"));
    EXPECT_EQ(PillarSections::gpu(gpu, lightPalette).details.at(1).text, QStringLiteral("Graphics"));
    gpu.usedMemory = 1'500'000'000;
    EXPECT_EQ(PillarSections::gpu(gpu, lightPalette).details.at(0).text, QStringLiteral("Memory in use 1.5 GB"));

    BatterySectionInputs battery;
    battery.powerText = QStringLiteral("On battery");
    // The two temperatures differ so that the row shows which one was used: the registry's 31 is
    // expected, not the sensor's 40.
    battery.registryTemperature = 31;
    battery.sensorTemperature = 40;
    // The accessory row names the one with the lowest charge. Keyboard and Pen tie at 20%, and the
    // one listed first wins, so the last row is "20% · Keyboard" and Mouse at 40% is not it.
    battery.accessories = {{QStringLiteral("Mouse"), 40}, {QStringLiteral("Keyboard"), 20},
                           {QStringLiteral("Pen"), 20}};
    QStringList rows = texts(PillarSections::battery(battery, lightPalette).details);
    EXPECT_EQ(rows.at(1), QStringLiteral("Temperature ") + Format::temperature(31));
    EXPECT_EQ(rows.last(), QStringLiteral("20% · Keyboard"));
    // Both temperatures are cleared so that neither source is left to fill the row. The comparison
    // with the full list then proves that the power text is the only row remaining.
    battery.registryTemperature.reset();
    battery.sensorTemperature.reset();
    battery.accessories.clear();
    EXPECT_EQ(texts(PillarSections::battery(battery, lightPalette).details), QStringList{QStringLiteral("On battery")});
    battery.level = AlertLevel::critical;
    EXPECT_EQ(PillarSections::battery(battery, lightPalette).chart.color, lightPalette.red);

    // Without a processor temperature the block shows the state as its headline, the explanation
    // as its one row, and no chart. Once a temperature is there, the state moves into the "CPU ·
    // Nominal" row, the explanation goes, and a chart with a maximum of 110 appears.
    ThermalSectionInputs thermal;
    thermal.stateLabel = QStringLiteral("Nominal");
    thermal.explanation = QStringLiteral("Fine.");
    model = PillarSections::thermal(thermal, lightPalette);
    EXPECT_EQ(model.frame.value, QStringLiteral("Nominal"));
    ASSERT_EQ(model.details.size(), 1);
    EXPECT_EQ(model.details.at(0).lines, 2);
    EXPECT_EQ(model.chart.kind, SectionChart::Kind::none);
    thermal.cpuTemperature = 61;
    model = PillarSections::thermal(thermal, lightPalette);
    EXPECT_EQ(texts(model.details), QStringList{QStringLiteral("CPU · Nominal")});
    EXPECT_EQ(model.chart.yMax, 110);
    EXPECT_FALSE(model.chart.showsAxis);
}

// Covers the colours and texts of the process columns first, then which processes become rows and
// which row is marked.
TEST(ProcessSection, ColumnsColoursAndRows)
{
    struct Case
    {
        double percent;
        QColor colour;
    };
    // With a limit of 80 both thresholds include their own value: 79.9 is plain, 80.0 orange,
    // 119.9 still orange and 120.0 red.
    for (const Case &c : {Case{79.9, lightPalette.primary}, Case{80.0, lightPalette.orange}, Case{119.9, lightPalette.orange},
                          Case{120.0, lightPalette.red}})
        EXPECT_EQ(ProcessSectionModel::cpuColor(c.percent, 80, lightPalette), c.colour) << c.percent;
    EXPECT_EQ(ProcessSectionModel::memoryText(1'000'000'000ull), QStringLiteral("1.0 GB"));
    EXPECT_EQ(ProcessSectionModel::memoryText(512'000'000ull), QStringLiteral("512 MB"));
    // 0.04 W would print as 0.0 with one decimal and look like no use at all, so a small amount
    // above zero gets its own text. A true zero prints "0.0 W", and a reading that is absent gives
    // a dash.
    EXPECT_EQ(ProcessSectionModel::energyText(0.04), QStringLiteral("< 0.1 W"));
    EXPECT_EQ(ProcessSectionModel::energyText(0.0), QStringLiteral("0.0 W"));
    EXPECT_EQ(ProcessSectionModel::energyText(std::nullopt), QStringLiteral("—")) << "not available, never zero";

    QList<ProcessUsage> top;
    // Ten processes, more than the section shows, with ids 100 to 109 and loads falling from 120
    // to 111.
    for (int i = 0; i < 10; ++i) {
        ProcessUsage usage;
        usage.id = 100 + i;
        usage.name = QStringLiteral("p%1").arg(i);
        usage.cpuPercent = 120 - i;
        top.append(usage);
    }
    // The highlighted process is given by id, not by row: 102 is the third entry, hence row 2
    // below. The list is cut to five rows. Sorting by memory also puts the processor column
    // second.
    ProcessSectionModel model = ProcessSectionModel::make(top, ProcessSort::memory, 80, 102, lightPalette);
    ASSERT_EQ(model.rows.size(), 5);
    EXPECT_EQ(model.rows.at(0).name, QStringLiteral("p0"));
    EXPECT_FALSE(model.rows.at(0).cpuFirst);
    EXPECT_EQ(model.rows.at(0).cpuColor, lightPalette.red);
    EXPECT_TRUE(model.rows.at(2).highlighted);
    // An id that is not in the list marks nothing, as when the chosen process has ended.
    EXPECT_EQ(ProcessSectionModel::make(top, ProcessSort::cpu, 80, 999, lightPalette).rows.at(2).highlighted, false);
    // With no processes the text depends on the sort order, so an empty network list can explain
    // itself differently from an empty processor list.
    model = ProcessSectionModel::make({}, ProcessSort::network, 80, std::nullopt, lightPalette);
    EXPECT_EQ(model.emptyText, emptyText(ProcessSort::network));
    EXPECT_TRUE(model.rows.isEmpty());
}

// The current time is passed in, so the expected wording of a time cannot drift while the test
// runs.
TEST(EventsSection, OngoingFirstEmptyAndSummary)
{
    const QDateTime now(QDate(2026, 5, 14), QTime(12, 0), Qt::UTC);
    QList<ProblemEvent> events;
    // The events began 10, 20 and 30 minutes before `now`. Only the third has an end, so the first
    // two must read "ongoing" and the third takes its text from whenText().
    for (int i = 0; i < 3; ++i) {
        ProblemEvent event;
        event.id = i + 1;
        event.title = QStringLiteral("Event %1").arg(i);
        event.message = QStringLiteral("Message %1").arg(i);
        event.level = AlertLevel::warning;
        event.startedAt = now.addSecs(-600 * (i + 1));
        if (i == 2) {
            event.endedAt = now.addSecs(-60);
            event.warningSeconds = 540;
        }
        events.append(event);
    }
    EventsSectionModel model = EventsSectionModel::make(events, true, std::nullopt, {}, now, lightPalette);
    ASSERT_EQ(model.rows.size(), 3);
    EXPECT_EQ(model.rows.at(0).when, QStringLiteral("ongoing"));
    EXPECT_EQ(model.rows.at(1).when, QStringLiteral("ongoing"));
    EXPECT_EQ(model.rows.at(2).when, events.at(2).whenText(now));
    EXPECT_EQ(model.rows.at(2).help, QStringLiteral("Message 2"));
    EXPECT_FALSE(model.showsEmpty);
    EXPECT_FALSE(model.summary.has_value());

    EXPECT_FALSE(EventsSectionModel::make({}, false, std::nullopt, {}, now, lightPalette).showsEmpty)
        << "not before the stored events were read";
    model = EventsSectionModel::make({}, true, QStringLiteral("No problems · 1.2 GB"), QStringLiteral("A quiet week"),
                                     now, lightPalette);
    // The same empty list as just above, but now with the stored events read: the flag alone
    // separates "nothing happened" from "not known yet". The summary is passed through unchanged.
    EXPECT_TRUE(model.showsEmpty);
    EXPECT_EQ(model.summary, QStringLiteral("No problems · 1.2 GB"));
}

// Checks how the saved order, the hidden list, the hardware present and the current levels combine
// into the list of blocks. The last argument is a function that gives a pillar's level.
TEST(AdvancedLayout, VisibleSections)
{
    using S = DashboardSection;
    // Makes the level lookup for a test: pillars named in the hash have the given level, others
    // are normal. The inner lambda must copy the hash, because the outer one's parameter is gone
    // by the time the lookup is called.
    const auto levels = [](QHash<Pillar, AlertLevel> raised) {
        return [raised](Pillar pillar) { return raised.value(pillar, AlertLevel::normal); };
    };
    const QList<S> all{S::network, S::cpu, S::memory, S::disk, S::gpu, S::battery, S::thermal, S::processes, S::events};
    // Empty settings mean the default order with nothing hidden.
    EXPECT_EQ(AdvancedLayout::visibleSections({}, {}, true, true, levels({})), all);

    // A custom order: named ones first, the rest in default order.
    const QList<S> custom = AdvancedLayout::visibleSections(QStringLiteral("events,network"), {}, true, true, levels({}));
    // Events and network are named in the setting. Processor comes third as the first of the
    // default order not yet placed, and the count of nine shows that no block was lost or listed
    // twice.
    EXPECT_EQ(custom.mid(0, 3), (QList<S>{S::events, S::network, S::cpu}));
    EXPECT_EQ(custom.size(), 9);

    // No battery, no graphics: never shown, hidden or not, whatever their level.
    QList<S> shown = AdvancedLayout::visibleSections({}, QStringLiteral("battery"), false, false,
                                                     levels({{Pillar::battery, AlertLevel::critical}}));
    // The battery is both hidden and critical here. A raised level can bring back a hidden block,
    // but not one for hardware the computer lacks.
    EXPECT_FALSE(shown.contains(S::battery));
    EXPECT_FALSE(shown.contains(S::gpu));

    // A hidden memory block comes back in its place while the pillar is above normal.
    const QString hidden = QStringLiteral("memory,processes,events,bogus");
    // The same hidden list is used at normal and at raised memory level. It also carries a name
    // that matches no section, which must not disturb the names around it.
    shown = AdvancedLayout::visibleSections({}, hidden, true, true, levels({}));
    EXPECT_FALSE(shown.contains(S::memory));
    shown = AdvancedLayout::visibleSections({}, hidden, true, true,
                                            levels({{Pillar::memory, AlertLevel::warning}}));
    // Index 2 is memory's default place after network and processor, so the block is not appended
    // at the end. Processes and events stay hidden, as no pillar's level stands for them.
    EXPECT_EQ(shown.indexOf(S::memory), 2);
    EXPECT_FALSE(shown.contains(S::processes));
    EXPECT_FALSE(shown.contains(S::events));

    // Everything hidden (or only the battery on a computer without one).
    EXPECT_TRUE(AdvancedLayout::visibleSections({}, DashboardSections::defaultOrder(), true, true, levels({})).isEmpty());
}

TEST(AdvancedLayout, MenuEntriesFollowTheConnectionAndATest)
{
    // Finds an entry by what it does, not by position, so the checks survive a reordered menu.
    // Both returns have to give the same optional type for the lambda to compile, and the empty
    // one tells an absent entry from a disabled one.
    const auto entry = [](const QList<MoreMenuEntry> &entries, MoreMenuEntry::Act act) {
        for (const MoreMenuEntry &e : entries)
            if (e.act == act)
                return std::optional(e);
        return std::optional<MoreMenuEntry>();
    };
    using Act = MoreMenuEntry::Act;
    QList<MoreMenuEntry> entries = AdvancedDashboard::menuEntries(false, false, false, {}, {});
    EXPECT_FALSE(entry(entries, Act::speedTest)->enabled);
    EXPECT_FALSE(entry(entries, Act::traceRoute)->enabled);
    EXPECT_FALSE(entry(entries, Act::checkForUpdates).has_value()) << "no updater, no entry and no gap";
    // Connected with a speed test running: a second test cannot be started, but tracing a route
    // needs just the connection.
    entries = AdvancedDashboard::menuEntries(true, true, false, {}, {});
    EXPECT_FALSE(entry(entries, Act::speedTest)->enabled);
    EXPECT_TRUE(entry(entries, Act::traceRoute)->enabled);
    EXPECT_EQ(entries.last().text, QStringLiteral("Quit Orlicat"));
    EXPECT_EQ(entry(entries, Act::traceRoute)->text, QStringLiteral("Trace Route\u2026"));
}

namespace {

// A dashboard over a live engine and a real processor monitor on fake counters.
struct DashboardFixture
{
    // Wires the sources to the fixture's own members by raw pointer, and the callback captures
    // `this`. The fixture must therefore stay in place and outlive the dashboard, which is why the
    // tests declare it before the view. No network, battery or graphics source is set.
    DashboardFixture()
        : center(*f.defaults, f.clock.now())
        , cpu(std::make_unique<FakeCpuLoadSourceHandle>(source), f.clock)
        , series(monitorSeries({.cpu = &cpu}))
    {
        sources.engine = f.engine.get();
        sources.series = &series;
        sources.defaults = f.defaults.get();
        sources.clock = &f.clock;
        sources.silence = {f.defaults.get(), &center, &f.clock};
        sources.processActions = ProcessActions::Environment::system(nullptr);
        actions.openSection = [this](const WindowSection &section) { opened.append(section); };
    }

    // Lets the monitor own a source the test keeps feeding.
    class FakeCpuLoadSourceHandle final : public CpuLoadSource
    {
    public:
        // The monitor takes ownership of the source it is given, and would leave the test no way
        // to feed it. It gets this small forwarder instead, while the real fake stays with the
        // fixture.
        explicit FakeCpuLoadSourceHandle(FakeCpuLoadSource &source) : m_source(source) {}
        CpuLoad read() override { return m_source.read(); }

    private:
        FakeCpuLoadSource &m_source;
    };

    // The order of these members matters, because C++ initialises them as declared: the silence
    // centre needs the defaults and clock in `f`, the monitor needs `source` and the clock, and
    // the series refers to the monitor. Destruction runs the other way, so nothing is destroyed
    // before what uses it.
    EngineFixture f;
    SilenceCenter center;
    FakeCpuLoadSource source;
    CPUMonitor cpu;
    ChartSeries series;
    PopoverSources sources;
    PopoverActions actions;
    QList<WindowSection> opened;
};

} // namespace

// Follows one dashboard through a change of level, a change of range and the hiding of everything.
// refreshNow() after each change brings the view up to date before it is examined.
TEST(AdvancedDashboardView, BlocksOrderRangeAndHeadline)
{
    DashboardFixture d;
    d.f.defaults->setValue(SettingsKey::advancedSectionOrder, QStringLiteral("events,cpu"));
    // Four of the nine blocks are hidden and two have no hardware, which leaves three: events and
    // processor in the saved order, then processes.
    d.f.defaults->setValue(SettingsKey::advancedHiddenSections, QStringLiteral("memory,disk,network,thermal"));
    AdvancedDashboard view(d.sources, d.actions, {});
    view.refreshNow();
    // Without monitors there is no battery or graphics block.
    EXPECT_EQ(view.blocks().shown(),
              (QList<DashboardSection>{DashboardSection::events, DashboardSection::cpu, DashboardSection::processes}));
    const qreal reserved = view.scroller()->reserved();
    EXPECT_GT(reserved, view.header()->sizeHint().height());
    // The view is never shown in this test, so isVisible() would be false for the headline in any
    // case. isHidden() tells whether the widget itself was hidden.
    EXPECT_TRUE(view.headline()->isHidden());
    QWidget *cpuBlock = view.blocks().section(DashboardSection::cpu);
    ASSERT_NE(cpuBlock, nullptr);

    // A hidden pillar at warning comes back in its place; the headline and the reserve follow.
    PillarStatuses statuses;
    // Indexing creates a default entry, which does not know its pillar, so the key is written into
    // each status by hand before publishing.
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory})
        statuses[pillar].pillar = pillar;
    statuses[Pillar::memory].level = AlertLevel::warning;
    d.f.engine->publish(statuses);
    view.refreshNow();
    // Events and processor are named in the order and network stays hidden, so memory as the next
    // default block lands at index 2.
    EXPECT_EQ(view.blocks().shown().indexOf(DashboardSection::memory), 2);
    EXPECT_FALSE(view.headline()->isHidden());
    // The reserve grows by exactly the height of the headline. The memory block that came back
    // adds nothing to it.
    EXPECT_EQ(view.scroller()->reserved(), reserved + view.headline()->sizeHint().height());
    EXPECT_EQ(view.blocks().section(DashboardSection::cpu), cpuBlock) << "blocks are kept";

    // The range picker writes the setting, and the processor chart follows.
    auto *chart = qobject_cast<PillarSectionView *>(cpuBlock)->chartWidget();
    // Entry 2 is the third range, "1h". Triggering the action takes the same path as a click, so
    // the setting and the chart are both tested through the menu.
    view.rangePicker()->popupMenu()->actions().at(2)->trigger();
    EXPECT_EQ(d.f.defaults->stringValue(SettingsKey::timeRange), QStringLiteral("1h"));
    view.refreshNow();
    EXPECT_EQ(qobject_cast<PillarSectionView *>(cpuBlock)->shown().chart.range, TimeRange::oneHour);
    EXPECT_EQ(qobject_cast<PillarSectionView *>(cpuBlock)->chartWidget(), chart) << "the chart is kept";
    EXPECT_EQ(view.rangePicker()->options(),
              (QStringList{QStringLiteral("1m"), QStringLiteral("5m"), QStringLiteral("1h"), QStringLiteral("24h"),
                           QStringLiteral("7d")}));
    // The ranges exclude each other: radio items, the chosen one checked.
    const QList<QAction *> ranges = view.rangePicker()->popupMenu()->actions();
    for (QAction *action : ranges) {
        ASSERT_TRUE(action->actionGroup()) << action->text().toStdString();
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        EXPECT_EQ(action->actionGroup(), ranges.first()->actionGroup());
    }
    EXPECT_EQ(ranges.first()->actionGroup()->checkedAction(), ranges.at(2));

    // Everything hidden: only the sentence.
    d.f.defaults->setValue(SettingsKey::advancedHiddenSections, DashboardSections::defaultOrder());
    // The published statuses have to be cleared too: memory is still at warning, and a raised
    // pillar would come back although it is hidden.
    d.f.engine->publish({});
    view.refreshNow();
    EXPECT_TRUE(view.blocks().shown().isEmpty());
    EXPECT_FALSE(view.emptyText()->isHidden());
}

// With n blocks there must be n − 1 visible dividers, whichever blocks are showing.
TEST(AdvancedDashboardView, OneDividerBetweenBlocksAndNoneAfterTheLast)
{
    DashboardFixture d;
    AdvancedDashboard view(d.sources, d.actions, {});
    view.refreshNow();
    const QList<DashboardSection> shown = view.blocks().shown();
    // With fewer than two blocks there would be no divider to count, and the test would prove
    // little.
    ASSERT_GE(shown.size(), 2);
    QWidget *content = view.scroller()->content();
    int dividers = 0;
    // Only direct children count, so a divider inside a block is ignored. The view is not on
    // screen, hence isHidden() rather than isVisible(): it singles out the dividers that were
    // hidden on purpose.
    for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        dividers += child->inherits("Orlicat::PopoverDivider") && !child->isHidden() ? 1 : 0;
    EXPECT_EQ(dividers, shown.size() - 1);
}

// Runs through the whole shell instead of building the dashboard directly: the mode setting
// chooses the popover's content, and the menu writes that setting back.
TEST(PopoverShell, AdvancedModeOpensTheAdvancedDashboardWithEverySection)
{
    ShellTest::Shell shell;
    shell.delegate->defaults().setValue(SettingsKey::uiMode, QStringLiteral("advanced"));
    shell.popover().showPopover();
    QWidget *content = shell.popover().window().content();
    ASSERT_NE(content, nullptr);
    auto *dashboard = content->findChild<AdvancedDashboard *>();
    ASSERT_NE(dashboard, nullptr);
    dashboard->refreshNow();
    // Battery and graphics are left out of this list because those blocks depend on the hardware
    // reported.
    for (const DashboardSection section : {DashboardSection::network, DashboardSection::cpu, DashboardSection::memory,
                                           DashboardSection::disk, DashboardSection::thermal,
                                           DashboardSection::processes, DashboardSection::events})
        EXPECT_TRUE(dashboard->blocks().shown().contains(section)) << rawValue(section).toStdString();

    // The speed-test strip sits right under the network block.
    auto *strip = dashboard->findChild<SpeedTestStrip *>();
    // The blocks are found by object name, which matches the section's raw value. Renaming a
    // section would make these lookups return null and stop the test at the assertion below.
    auto *network = dashboard->findChild<QWidget *>(QStringLiteral("network"));
    auto *cpu = dashboard->findChild<QWidget *>(QStringLiteral("cpu"));
    ASSERT_TRUE(strip && network && cpu);
    EXPECT_TRUE(strip->isVisibleTo(dashboard));
    // The widgets may have different parents, so their own y values cannot be compared. Mapping to
    // the dashboard puts them in one coordinate system.
    const auto top = [dashboard](QWidget *widget) { return widget->mapTo(dashboard, QPoint()).y(); };
    EXPECT_GT(top(strip), top(network));
    EXPECT_LT(top(strip), top(cpu));

    // "Simple View" switches back for good.
    QMenu more;
    // The menu is filled by the dashboard but owned by the test, so its entries can be triggered
    // without opening it.
    dashboard->populateMenu(&more);
    for (QAction *action : more.actions())
        if (action->text() == QStringLiteral("Simple View"))
            action->trigger();
    EXPECT_EQ(shell.delegate->defaults().stringValue(SettingsKey::uiMode), QStringLiteral("simple"));
}

// On screen the headline fades in and out, and a block that comes fades in;
// a limit changed in the settings shows in the block at once, not at the next sample.
TEST(AdvancedDashboardView, HeadlineFadesAndLimitsApplyAtOnce)
{
    DashboardFixture d;
    AdvancedDashboard view(d.sources, d.actions, {});
    // The fades belong to a view on screen. The earlier tests, which never show theirs, expect the
    // headline's state right after the refresh.
    view.show();
    view.refreshNow();
    ASSERT_TRUE(view.headline()->isHidden());

    PillarStatuses statuses;
    for (const Pillar pillar : {Pillar::network, Pillar::cpu, Pillar::memory})
        statuses[pillar].pillar = pillar;
    statuses[Pillar::cpu].level = AlertLevel::warning;
    d.f.engine->publish(statuses);
    view.refreshNow();
    // While the fade runs the headline is already shown and carries a graphics effect, and the
    // effect is removed at the end. The animation needs events to be processed, so the test spins
    // until the effect is gone.
    EXPECT_FALSE(view.headline()->isHidden());
    EXPECT_NE(view.headline()->graphicsEffect(), nullptr) << "fading in";
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view.headline()->graphicsEffect() == nullptr; }, 2000));

    statuses[Pillar::cpu].level = AlertLevel::normal;
    d.f.engine->publish(statuses);
    view.refreshNow();
    // The headline may be hidden only after the fade-out, so right after the refresh it must still
    // count as shown although no pillar is raised.
    EXPECT_FALSE(view.headline()->isHidden()) << "still fading out";
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view.headline()->isHidden(); }, 2000));

    auto *cpuBlock = qobject_cast<PillarSectionView *>(view.blocks().section(DashboardSection::cpu));
    ASSERT_NE(cpuBlock, nullptr);
    // Reads the limit from the block's current model on each call, so it can be polled while the
    // test waits. Without a core strip it gives nothing, which the assertion below rules out
    // before the limit is changed.
    const auto stripLimit = [cpuBlock]() -> std::optional<double> {
        for (const DetailLine &line : cpuBlock->shown().details)
            if (line.kind == DetailLine::Kind::coreStrip)
                return line.limit;
        return std::nullopt;
    };
    ASSERT_TRUE(stripLimit().has_value());
    // No sample, publish or refreshNow() follows: the write to the settings alone has to reach the
    // block.
    d.f.defaults->setValue(SettingsKey::cpuLimit, 55);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return stripLimit() == 55.0; }, 2000));
}

// A block draws the figures of the beat published, even after its monitor has
// read again: a pass that lands between two beats changes no figure until the
// next beat, which redraws the block by itself.
TEST(AdvancedDashboardView, BlocksDrawThePublishedBeatNotTheMonitorsLaterRead)
{
    PillarPagesFixture system; // processor, memory, graphics
    PowerThermalFixture power; // battery, thermal
    FakeClock networkClock;
    Fakes::FakeNetwork networkFakes;
    NetworkMonitor network(networkClock, networkFakes.platform());
    network.onMeteredKind = [](std::optional<MeteredKind>) {};
    // Feeds the monitor a path by hand: one Wi-Fi interface, wlan0, when on, and no interface at
    // all when off. That is enough to switch the block between a rate and "Offline".
    const auto connected = [&](bool on) {
        network.apply(ConnectionPath(PathSnapshot{on, on ? QList<PathInterface>{{"wlan0", InterfaceType::wifi}}
                                                         : QList<PathInterface>{},
                                                  false, false, UnsatisfiedReason::notAvailable}));
    };
    ReadingsFeed feed;
    // Copies what the monitors read at this moment, without publishing it. The copy does not
    // change when a monitor samples again, so the test can hold the published beat and a later one
    // side by side.
    const auto take = [&] {
        BeatReadings readings;
        readings.cpu = system.cpu.reading();
        readings.memory = system.memory->reading();
        readings.gpu = system.gpu.reading();
        readings.battery = power.battery.reading();
        readings.thermal = power.thermal.reading();
        readings.network = network.reading();
        return readings;
    };

    SilenceCenter center(*system.f.defaults, system.f.clock.now());
    PopoverSources sources;
    sources.engine = system.f.engine.get();
    // The one source the other fixture does not set: with a feed in place, the blocks are expected
    // to take their figures from it and not from the monitors.
    sources.readings = &feed;
    sources.network = &MonitorNetworkCommands::of(network);
    // The sources keep just the address of this object, so it has to live as long as the view,
    // which is declared after it.
    const ChartSeries series = monitorSeries({.cpu = &system.cpu,
                                              .memory = system.memory.get(),
                                              .network = &network,
                                              .gpu = &system.gpu,
                                              .battery = &power.battery,
                                              .thermal = &power.thermal});
    sources.series = &series;
    sources.defaults = system.f.defaults.get();
    sources.clock = &system.f.clock;
    sources.silence = {system.f.defaults.get(), &center, &system.f.clock};
    sources.processActions = ProcessActions::Environment::system(nullptr);
    // Hides the two blocks that are not pillars and have no case in the table below.
    system.f.defaults->setValue(SettingsKey::advancedHiddenSections, QStringLiteral("processes,events"));
    AdvancedDashboard view(sources, {}, {});
    view.resize(view.sizeHint());
    view.show();

    system.sampleCpu({0, 0}); // the baseline
    const auto percentOf = [](double share) { return QStringLiteral("%1%").arg(qRound(share * 100)); };
    // Each case moves one monitor twice and knows how to work out the headline from a set of
    // readings. Because the expected text is computed from the readings, no figure has to be
    // written out for each block.
    const struct
    {
        DashboardSection section;
        std::function<void()> beat; // what the published beat reads
        std::function<void()> then; // a later read of the monitor, before the next beat
        std::function<QString(const BeatReadings &)> figure; // the block's headline for a beat
    } cases[] = {
        {DashboardSection::cpu, [&] { system.sampleCpu({0.25, 0.25}); }, [&] { system.sampleCpu({0.9, 0.9}); },
         [&](const BeatReadings &r) { return percentOf(r.cpu.totalUsage); }},
        {DashboardSection::memory, [&] { system.sampleMemory(2ull << 30, 1ull << 30, 0); },
         [&] { system.sampleMemory(9ull << 30, 2ull << 30, 0); },
         [](const BeatReadings &r) { return Format::number(double(r.memory.usedBytes) / Format::gigabyte, 1); }},
        {DashboardSection::gpu, [&] { system.sampleGpu(30, 1 << 30, 4ull << 30); },
         [&] { system.sampleGpu(70, 1 << 30, 4ull << 30); },
         [&](const BeatReadings &r) { return percentOf(r.gpu.usage); }},
        {DashboardSection::battery,
         [&] {
             // A failed ASSERT returns from the enclosing function, which here is the lambda and
             // not the test. That is also why these callbacks have to return void.
             power.useSupplies(QStringLiteral("sensors-battery-charging"));
             ASSERT_TRUE(power.tickBattery());
         },
         [&] {
             power.useSupplies(QStringLiteral("sensors-battery-full"));
             ASSERT_TRUE(power.tickBattery());
         },
         [](const BeatReadings &r) { return QStringLiteral("%1%").arg(qRound(r.battery.percent)); }},
        {DashboardSection::thermal,
         [&] {
             power.useSensors(61, std::nullopt, {});
             ASSERT_TRUE(power.passThermal());
         },
         [&] {
             // 88 after the published 61, so the two headlines cannot be the same text.
             power.useSensors(88, std::nullopt, {});
             ASSERT_TRUE(power.passThermal());
         },
         [](const BeatReadings &r) { return Format::temperature(r.thermal.cpuTemperature.value_or(-1)); }},
        {DashboardSection::network, [&] { connected(true); }, [&] { connected(false); },
         [](const BeatReadings &r) {
             // No targets are set, so the headline of a connected block is the download rate. This
             // case has to stay last: its second step leaves "offline" as the published beat, and
             // the header check after the loop starts from there.
             return r.network.isConnected ? SectionTexts::rate(r.network.downloadBytesPerSecond)
                                          : QStringLiteral("Offline");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.section).toStdString());
        // The order is the point of the loop: read, publish and draw, read again without
        // publishing, draw again, then publish the second reading.
        c.beat();
        const BeatReadings published = take();
        feed.publish(published);
        view.refreshNow();
        auto *block = qobject_cast<PillarSectionView *>(view.blocks().section(c.section));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->shown().frame.value, c.figure(published));

        c.then();
        const BeatReadings later = take();
        // Guards the checks after it. If both readings gave the same text, a block that wrongly
        // drew from the monitor would go unnoticed.
        ASSERT_NE(c.figure(later), c.figure(published)) << "the monitor has moved on";
        // Delivers whatever the monitor queued with its later read, and the refresh then forces
        // another pass. Neither may change the figure, since no new beat was published.
        QCoreApplication::processEvents();
        view.refreshNow();
        EXPECT_EQ(block->shown().frame.value, c.figure(published)) << "still the published beat's";

        // There is deliberately no refreshNow() after this: the publish itself must cause the
        // redraw, and the wait gives it time to arrive.
        feed.publish(later);
        EXPECT_TRUE(TestSupport::spinUntil([&] { return block->shown().frame.value == c.figure(later); }, 2000))
            << "the next beat redraws the block: " << block->shown().frame.value.toStdString();
    }

    // The header's connection line too: offline as published, until a beat says otherwise.
    ASSERT_EQ(view.header()->shown().line, QStringLiteral("No connection"));
    connected(true);
    QCoreApplication::processEvents();
    view.refreshNow();
    // The monitor is connected again, but the last published beat still says offline, and the
    // header must keep to it as the blocks do.
    EXPECT_EQ(view.header()->shown().line, QStringLiteral("No connection"));
    // With the new beat out, the line is made of the interface's type and name, "Wi-Fi · wlan0",
    // as given in the path above.
    feed.publish(take());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return view.header()->shown().line == QStringLiteral("Wi-Fi · wlan0"); }, 2000))
        << view.header()->shown().line.toStdString();
}
