// The overview: which pillars get a cell and how they pair into rows, the
// cells' figures per state, and the page's navigation on a launched delegate.

#include "Alerts/AlertEngine.h"
#include "Kit/Palette.h"
#include "Kit/ButtonStyles.h"
#include "UI/Window/OverviewModel.h"
#include "UI/Window/OverviewPage.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "UI/Window/WindowTestFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Tests the overview in two layers. The OverviewCells tests hand plain values to its functions and
// compare the rows, figures, labels and chart series that come back, with no running program
// behind them. The OverviewPage tests start a WindowTest::Stage, let the page read the delegate's
// monitors through overviewSources, and hold its rows against OverviewCells::rows applied to the
// alert engine's own pillar list. There the heartbeat ticks before the page refreshes, because the
// page shows what the engine reported by then. Tests that compare wording set US English first.
constexpr double pageMib = 1e6;
// Both units are decimal, so the expected texts step by 1000: 2 * pageMib is 2,000,000 bytes and
// reads "2.0 MB/s", 16 * pageGib reads "16 GB".
constexpr double pageGib = 1e9;

// Sets only pillar, level and summary. The message keeps its default, so status text in an
// expected label can only have come from the summary.
PillarStatus overviewStatus(Pillar pillar, AlertLevel level, const QString &summary)
{
    PillarStatus s;
    s.pillar = pillar;
    s.level = level;
    s.summary = summary;
    return s;
}

// Samples one second apart whose value is their index: n = 3 gives 0, 1, 2, and n = 0 an empty
// list.
QList<Sample> overviewSamples(int n)
{
    QList<Sample> list;
    for (int i = 0; i < n; ++i)
        list.append(Sample{i, QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC), double(i)});
    return list;
}

// What the page reads of the running program.
OverviewPage::Sources overviewSources(Application &app)
{
    const Monitors &m = app.monitors();
    // These are pointers into the running application, filled in by position, so app must outlive
    // a page built on them.
    return {&app.heartbeat().series(), m.processes.get(), m.alerts.get(), &app.historyStore(), &app.defaults(),
            &app.clock(), &app.heartbeat().feed()};
}

} // namespace

// Thermal is dropped before the pairing, not after it: network, cpu, thermal, memory becomes
// {network, cpu}, {memory}, with no gap where thermal stood. Order is otherwise kept, and a list
// with nothing left to show gives no rows rather than an empty one.
TEST(OverviewCells, ThermalNeverHasACellAndAnOddCountLeavesTheLastCellAlone)
{
    using P = Pillar;
    const struct
    {
        QList<Pillar> pillars;
        QList<QList<Pillar>> rows;
    } cases[] = {
        {{P::network, P::cpu, P::memory, P::disk, P::gpu, P::battery, P::thermal},
         {{P::network, P::cpu}, {P::memory, P::disk}, {P::gpu, P::battery}}},
        {{P::network, P::cpu, P::memory, P::disk, P::battery, P::thermal},
         {{P::network, P::cpu}, {P::memory, P::disk}, {P::battery}}},
        {{P::network, P::cpu, P::thermal, P::memory}, {{P::network, P::cpu}, {P::memory}}},
        {{P::thermal}, {}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OverviewCells::rows(c.pillars), c.rows);
}

// The big figure is the latency once there is one, and the download rate until then. When latency
// takes the figure, the download moves into the details, ahead of the upload.
TEST(OverviewCells, NetworkFigureAndDetailsPerConnectionState)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    // The connection flag is left at its default, which is what makes this case offline. The
    // upload is set but must not appear in the details.
    OverviewNetworkInputs offline;
    offline.download = 3'000;
    offline.upload = 1'000;
    OverviewNetworkInputs offlineWarned = offline;
    offlineWarned.status = overviewStatus(Pillar::network, AlertLevel::critical, QStringLiteral("Offline: no network"));
    OverviewNetworkInputs offlineCalm = offline;
    // A summary at normal level must not replace "No connection"; only the warned case above shows
    // its own text.
    offlineCalm.status = overviewStatus(Pillar::network, AlertLevel::normal, QStringLiteral("Everything is fine"));

    // No download is set here, so the figure is "0 KB/s" rather than blank.
    OverviewNetworkInputs noTarget;
    noTarget.isConnected = true;
    noTarget.upload = 512'000;
    // Having a target but no latency reads the same as having no target: both say "Not measured
    // yet".
    OverviewNetworkInputs waiting = noTarget;
    waiting.hasTarget = true;
    waiting.download = 2 * pageMib;

    // 23.6 ms rounds to "24". The TCP method is named in the unit, while ICMP below leaves a plain
    // "ms".
    OverviewNetworkInputs tcp = waiting;
    tcp.latencyMs = 23.6;
    tcp.method = LatencyMethod::tcp;
    tcp.lossPercent = 5;
    OverviewNetworkInputs metered = tcp;
    metered.method = LatencyMethod::icmp;
    // The copy from tcp carries its 5% loss along; without the reset the details would have a loss
    // to report.
    metered.lossPercent.reset();
    metered.jitterMs = 4.4;
    // Session usage leads the details, before jitter and the rates.
    metered.sessionUsage = QStringLiteral("120 MB on this hotspot");

    const struct
    {
        const char *name;
        OverviewNetworkInputs in;
        QString value;
        QString unit;
        QString details;
    } cases[] = {
        {"offline", offline, QStringLiteral("3 KB/s"), QStringLiteral("↓"), QStringLiteral("No connection")},
        {"offline, warned", offlineWarned, QStringLiteral("3 KB/s"), QStringLiteral("↓"),
         QStringLiteral("Offline: no network")},
        {"offline, status normal", offlineCalm, QStringLiteral("3 KB/s"), QStringLiteral("↓"),
         QStringLiteral("No connection")},
        {"no target", noTarget, QStringLiteral("0 KB/s"), QStringLiteral("↓"),
         QStringLiteral("Not measured yet · ↑ 512 KB/s")},
        {"not measured yet", waiting, QStringLiteral("2.0 MB/s"), QStringLiteral("↓"),
         QStringLiteral("Not measured yet · ↑ 512 KB/s")},
        {"TCP with loss", tcp, QStringLiteral("24"), QStringLiteral("ms · TCP"),
         QStringLiteral("Loss 5.0% · ↓ 2.0 MB/s · ↑ 512 KB/s")},
        {"metered, jitter", metered, QStringLiteral("24"), QStringLiteral("ms"),
         QStringLiteral("120 MB on this hotspot · Jitter 4 ms · ↓ 2.0 MB/s · ↑ 512 KB/s")},
    };
    for (const auto &c : cases) {
        const OverviewFigures figures = OverviewCells::network(c.in);
        EXPECT_EQ(figures.title, QStringLiteral("Network")) << c.name;
        EXPECT_EQ(figures.value, c.value) << c.name;
        EXPECT_EQ(figures.unit, c.unit) << c.name;
        EXPECT_EQ(figures.details, c.details) << c.name;
    }
}

TEST(OverviewCells, TheOtherCellsFigures)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Used memory keeps one decimal, 10.24 GB giving "10.2", while the total and the swap are
    // expected without any.
    const OverviewFigures memory =
        OverviewCells::memory(std::uint64_t(10.24 * pageGib), std::uint64_t(16 * pageGib), MemoryPressure::warning,
                              std::uint64_t(512 * pageMib));
    EXPECT_EQ(memory.value, QStringLiteral("10.2"));
    EXPECT_EQ(memory.unit, QStringLiteral("GB / 16 GB"));
    // Only the two ends of the details are compared, so the wording of the pressure level itself
    // stays free.
    EXPECT_TRUE(memory.details.startsWith(QStringLiteral("Pressure: "))) << memory.details.toStdString();
    EXPECT_TRUE(memory.details.endsWith(QStringLiteral(" · Swap 512 MB"))) << memory.details.toStdString();

    // Loads are fractions of one, each rounded on its own: 0.426 gives 43%, 0.3 gives 30% and
    // 0.126 gives 13%.
    const OverviewFigures cpu = OverviewCells::cpu(0.426, 0.3, 0.126);
    EXPECT_EQ(cpu.title, QStringLiteral("CPU"));
    EXPECT_EQ(cpu.value, QStringLiteral("43%"));
    EXPECT_EQ(cpu.details, QStringLiteral("User 30% · System 13%"));
    EXPECT_FALSE(cpu.unit);

    // The free space is unknown here, so its part is left out together with its separator. The
    // count gets its thousands comma from the US locale.
    const OverviewFigures disk = OverviewCells::disk(12, 3, QStringLiteral("System"), std::nullopt, 1523);
    EXPECT_EQ(disk.caption, QStringLiteral("IOPS"));
    EXPECT_EQ(disk.details, QStringLiteral("System · 1,523 open files")) << "no free part while unknown";

    // The caption depends on the model name: without one there is no caption at all.
    EXPECT_FALSE(OverviewCells::gpu(std::nullopt, 0.5, 0).caption);
    EXPECT_EQ(OverviewCells::gpu(QStringLiteral("Radeon"), 0.5, std::uint64_t(1.5 * pageGib)).details,
              QStringLiteral("Memory in use 1.5 GB"));

    // The true flag appends "Power Saver" to the state; with false the state text comes back
    // unchanged, as the last check shows.
    const OverviewFigures battery =
        OverviewCells::battery(76.4, std::nullopt, batteryStateText(QStringLiteral("On battery"), true));
    EXPECT_FALSE(battery.caption) << "no caption without health or cycles";
    EXPECT_EQ(battery.value, QStringLiteral("76%"));
    EXPECT_EQ(battery.details, QStringLiteral("On battery · Power Saver"));
    EXPECT_EQ(batteryStateText(QStringLiteral("Charging"), false), QStringLiteral("Charging"));
}

TEST(OverviewCells, AccessibleLabelAndNetworkChart)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    // Without a status the label is the pillar's name alone; with one, the summary follows after a
    // comma.
    EXPECT_EQ(OverviewCells::accessibleLabel(Pillar::memory, std::nullopt), QStringLiteral("Memory"));
    EXPECT_EQ(OverviewCells::accessibleLabel(Pillar::disk,
                                             overviewStatus(Pillar::disk, AlertLevel::warning, QStringLiteral("8 GB free"))),
              QStringLiteral("Disk, 8 GB free"));

    const Palette palette = Palette::light();
    // Latency samples take precedence: the rates passed beside them are left out, the line takes
    // the warning colour, and 150 becomes the threshold.
    const OverviewTrend latency =
        OverviewCells::networkChart(overviewSamples(3), overviewSamples(2), overviewSamples(2), AlertLevel::warning, 150, palette);
    // The lines below index into the series, so a wrong count has to stop the test here.
    ASSERT_EQ(latency.series.size(), 1);
    EXPECT_EQ(latency.series[0].name, QStringLiteral("Latency"));
    EXPECT_EQ(latency.series[0].color, palette.orange);
    EXPECT_EQ(latency.threshold, 150);
    EXPECT_FALSE(latency.binaryAxis);
    EXPECT_EQ(latency.format()(23.6), QStringLiteral("24 ms"));

    // With no latency samples the chart falls back to both rates. The same 150 is passed in but
    // must not appear, since it is a latency limit and the axis now carries bytes per second.
    const OverviewTrend rates = OverviewCells::networkChart({}, overviewSamples(2), overviewSamples(2), AlertLevel::warning, 150, palette);
    ASSERT_EQ(rates.series.size(), 2);
    EXPECT_EQ(rates.series[0].name, QStringLiteral("Download"));
    EXPECT_EQ(rates.series[1].name, QStringLiteral("Upload"));
    EXPECT_FALSE(rates.binaryAxis) << "rates are decimal";
    EXPECT_FALSE(rates.threshold);
    EXPECT_EQ(rates.format()(2 * pageMib), QStringLiteral("2.0 MB/s"));
}

TEST(OverviewPage, CellsFollowTheEngineAndOpenTheirPages)
{
    const TestSupport::ScopedLanguage english(QLocale(QLocale::English, QLocale::UnitedStates));
    WindowTest::Stage stage;
    Application &delegate = *stage.delegate;
    // Declared before the page, whose callback writes to it by reference, so it is destroyed after
    // the page.
    QList<WindowSection> opened;
    OverviewPage page(overviewSources(delegate), [&](const WindowSection &section) { opened << section; });
    // Before the first tick the engine's list may still be empty; the page must match it either
    // way.
    page.refreshNow();
    const QList<Pillar> before = delegate.monitors().alerts->pillars();
    EXPECT_EQ(page.rows(), OverviewCells::rows(before));

    delegate.heartbeat().tick();
    page.refreshNow();
    const QList<Pillar> pillars = delegate.monitors().alerts->pillars();
    // With an empty list the comparison of rows below would hold without proving anything.
    ASSERT_FALSE(pillars.isEmpty());
    EXPECT_EQ(page.rows(), OverviewCells::rows(pillars));
    EXPECT_EQ(page.cell(Pillar::thermal), nullptr);
    ASSERT_NE(page.cell(Pillar::cpu), nullptr);
    EXPECT_EQ(page.cell(Pillar::cpu)->figures().title, QStringLiteral("CPU"));
    // The spoken name differs from the title, "Processor" against "CPU". A status summary may
    // follow a comma, so only the part before it is compared.
    EXPECT_EQ(page.cell(Pillar::cpu)->accessibleName().section(QLatin1Char(','), 0, 0), QStringLiteral("Processor"));

    // Two clicks, two entries in opened: the memory cell asks for its pillar's section, then the
    // process table's button for the full list. The final check also fixes their order.
    page.cell(Pillar::memory)->click();
    ASSERT_NE(page.processTable(), nullptr);
    ASSERT_NE(page.processTable()->showAllButton(), nullptr);
    page.processTable()->showAllButton()->click();
    EXPECT_EQ(opened, (QList<WindowSection>{WindowSection::ofPillar(Pillar::memory),
                                            WindowSection::of(WindowSection::Kind::processes)}));
}

// In a window too narrow for two cells side by side each cell has a row of
// its own; widened, the cells pair up again.
TEST(OverviewPage, ANarrowPageGivesEachCellARow)
{
    using P = Pillar;
    const QList<Pillar> pillars{P::network, P::cpu, P::memory, P::disk, P::battery, P::thermal};
    // One cell per row still leaves thermal out, so six pillars give five rows.
    EXPECT_EQ(OverviewCells::rows(pillars, 1), (QList<QList<Pillar>>{{P::network}, {P::cpu}, {P::memory}, {P::disk}, {P::battery}}));

    WindowTest::Stage stage;
    stage.delegate->heartbeat().tick();
    OverviewPage page(overviewSources(*stage.delegate), [](const WindowSection &) {});
    // Qt holds back the resize event of a hidden widget until it is shown, so the page is shown
    // before the widths are tried.
    page.show();
    // Read once after the single tick; the loop does not tick again, so one list serves each
    // width.
    const QList<Pillar> present = stage.delegate->monitors().alerts->pillars();
    for (const auto &[width, perRow] : {std::pair{900, 2}, std::pair{540, 1}, std::pair{900, 2}}) {
        SCOPED_TRACE(width);
        page.resize(width, 600);
        // Delivers the events the resize has posted, so that the refresh works with the new width.
        QCoreApplication::sendPostedEvents();
        page.refreshNow();
        EXPECT_EQ(page.rows(), OverviewCells::rows(present, perRow));
    }
}
