// The process table and the active processes block: figures, colours at the
// limit and at 1.5 times it, dashes, highlight, sorting headers and rows.

#include "support/ProcessCycle.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/ProcessTable.h"

#include "App/Monitors.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsKey.h"
#include "UI/Popover/ProcessActions.h"
#include "UI/Popover/ProcessSection.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/Theme.h"
#include "UI/Theme/ViewRefresh.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/Proc/FakeProcessSource.h"

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// Helper for rows where only a few figures matter: id and name are required, CPU defaults to 1 %
// and memory to 1048576 bytes (1024 * 1024). Network, disk, energy and icon keep the defaults of
// ProcessUsage, so a test that needs them sets them on the row afterwards.
ProcessUsage usage(qint32 pid, const QString &name, double cpu = 1, quint64 memory = 1048576)
{
    ProcessUsage p;
    p.id = pid;
    p.name = name;
    p.cpuPercent = cpu;
    p.memoryBytes = memory;
    return p;
}

// Cell positions in a process table row, from name = 0 to chevron = 6. The enum is unscoped so
// that it converts to the index that cells.at() takes. Its order has to match the headers checked
// in EmptyTextAndColumnsFollowTheSort; moving a column in the table means moving it here too.
enum Column { name, cpu, memory, network, disk, energy, chevron };

} // namespace

TEST(ProcessTable, FiguresAndColours)
{
    const Palette palette = Palette::light();
    ProcessTableInputs inputs;
    // With a limit of 80 the red threshold is 1.5 * 80 = 120. The three rows sit at 79.9, 80 and
    // 120, so they pin both thresholds as inclusive: 80 is already orange and 120 already red.
    inputs.cpuLimit = 80;
    inputs.rows = {usage(1, QStringLiteral("calm"), 79.9, 512'000'000), usage(2, QStringLiteral("busy"), 80, 1'000'000'000),
                   usage(3, QStringLiteral("hog"), 120)};
    // 300 bytes per second is above zero but under 1 KB, so the cell says "< 1 KB/s" and does not
    // round down to nothing. Likewise 0.02 W below becomes "< 0.1 W".
    inputs.rows[0].networkIn = 300;
    inputs.rows[0].energyWatts = 0.02;
    // The disk cell has one figure for both directions: read 0 and write 2e6 give "2.0 MB/s". Row
    // 0 leaves its disk fields unset and must get a dash instead.
    inputs.rows[1].diskRead = 0;
    inputs.rows[1].diskWrite = 2e6;
    inputs.rows[1].energyWatts = 0;
    inputs.rows[2].isUnresponsive = true;
    inputs.rows[2].icon = QStringLiteral("utilities-terminal");
    // The highlight goes by process id, not by row position: id 3 is the row at index 2.
    inputs.highlightedPID = 3;

    const TableModel model = processTableModel(inputs, palette);
    // An ASSERT, because the cell lookups below index into these rows and must not run on a
    // shorter list.
    ASSERT_EQ(model.rows.size(), 3);
    const auto cell = [&](int row, Column column) { return model.rows.at(row).cells.at(column); };

    EXPECT_EQ(cell(0, cpu).text, QStringLiteral("79.9%"));
    // An invalid QColor means that the cell sets no colour of its own, which is how a figure below
    // the limit is told apart from the orange and red ones.
    EXPECT_FALSE(cell(0, cpu).color.isValid()) << "primary below the limit";
    EXPECT_EQ(cell(1, cpu).color, palette.orange) << "orange at the limit";
    EXPECT_EQ(cell(2, cpu).color, palette.red) << "red at 1.5 times the limit";

    // Sizes count in powers of ten: 512'000'000 bytes read as 512 MB, and 1'000'000'000 bytes move
    // on to the next unit as 1.0 GB.
    EXPECT_EQ(cell(0, memory).text, QStringLiteral("512 MB"));
    EXPECT_EQ(cell(1, memory).text, QStringLiteral("1.0 GB"));

    EXPECT_EQ(cell(0, network).text, QStringLiteral("< 1 KB/s"));
    EXPECT_EQ(cell(1, network).text, QStringLiteral("\u2013"));
    EXPECT_EQ(cell(1, network).color, Theme::tertiary(palette));
    EXPECT_EQ(cell(1, disk).text, QStringLiteral("2.0 MB/s"));
    EXPECT_EQ(cell(0, disk).text, QStringLiteral("\u2013")) << "not available is no figure";
    EXPECT_EQ(cell(0, energy).text, QStringLiteral("< 0.1 W"));
    EXPECT_EQ(cell(1, energy).text, QStringLiteral("\u2013"));

    EXPECT_EQ(cell(0, name).symbol, QStringLiteral("gearshape")) << "no icon: the gear";
    EXPECT_EQ(cell(2, name).icon, QStringLiteral("utilities-terminal"));
    EXPECT_EQ(cell(2, name).note, QStringLiteral("Not responding"));
    EXPECT_TRUE(cell(1, name).note.isEmpty());
    EXPECT_EQ(cell(0, chevron).symbol, QStringLiteral("chevron.right"));

    EXPECT_FALSE(model.rows.at(0).highlighted);
    EXPECT_FALSE(model.rows.at(1).highlighted);
    EXPECT_TRUE(model.rows.at(2).highlighted);
    EXPECT_EQ(model.rows.at(0).toolTip, QStringLiteral("Show process details"));
    // The inputs never set a sort, so this also pins the default: column 1, CPU.
    EXPECT_EQ(model.sortColumn, 1);

    // A limit cuts the rows; a larger one shows them all.
    inputs.limit = 2;
    // The cut comes from the limit alone: of three rows, a limit of 2 keeps two, and a limit of 5
    // neither pads the list nor fails.
    EXPECT_EQ(processTableModel(inputs, palette).rows.size(), 2);
    inputs.limit = 5;
    EXPECT_EQ(processTableModel(inputs, palette).rows.size(), 3);
}

TEST(ProcessTable, EmptyTextAndColumnsFollowTheSort)
{
    ProcessTableInputs inputs;
    // The sort decides two things in an empty table: the sentence shown in place of rows, here the
    // one about network traffic, and the marked header, which is index 3.
    inputs.sort = ProcessSort::network;
    const TableModel model = processTableModel(inputs, Palette::dark());
    EXPECT_TRUE(model.rows.isEmpty());
    EXPECT_EQ(model.emptyText, QStringLiteral("No app is sending or receiving data right now."));
    EXPECT_EQ(model.sortColumn, 3);
    QStringList titles;
    for (const TableColumn &column : model.columns)
        titles.append(column.title);
    // The last title is empty because the chevron column has no heading, yet it still counts as a
    // column.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Name"), QStringLiteral("CPU"), QStringLiteral("Memory"),
                                   QStringLiteral("Network"), QStringLiteral("Disk"), QStringLiteral("Energy"), QString()}));
    // Each sort must survive the way to its column and back. sortOfColumn returns an optional, so
    // a sort whose column maps to nothing fails here as well.
    for (const ProcessSort sort : allCases<ProcessSort>())
        EXPECT_EQ(sortOfColumn(sortColumn(sort)), sort);
    // Name (0) and chevron (6) are not sort keys, so their columns give an empty optional.
    EXPECT_FALSE(sortOfColumn(0));
    EXPECT_FALSE(sortOfColumn(6));
}

TEST(ProcessTable, HeadersWriteTheSortAndRowsOpenTheirProcess)
{
    EngineFixture fixture;
    ProcessMonitor::Dependencies deps;
    // The test keeps its own shared pointer to the source, so it can add CPU time after the
    // monitor has been built on it.
    auto source = std::make_shared<FakeProcessSource>();
    source->add(4242, 5, 1, QStringLiteral("worker"), 1);
    deps.source = source;
    deps.apps = std::make_shared<FakeAppRegistry>();
    // The monitor gets a plain pointer to the fixture's clock. The fixture is declared first and
    // so destroyed last, which keeps the pointer valid for the monitor's whole life.
    deps.clock = &fixture.clock;
    deps.sessionUid = 1000;
    ProcessMonitor monitor(deps);
    ReadingsFeed feed;
    ProcessTable table(feed, *fixture.engine, *fixture.defaults, std::nullopt, true);
    ASSERT_TRUE(table.showAllButton());

    // Counts change signals for the sort key only, so writes to other settings cannot disturb the
    // check.
    int writes = 0;
    QObject::connect(fixture.defaults.get(), &UserDefaults::changed, [&](const QString &key) {
        if (key == SettingsKey::processSort)
            ++writes;
    });
    table.chooseSort(ProcessSort::cpu);
    EXPECT_EQ(writes, 0) << "the current header changes nothing";
    table.chooseSort(ProcessSort::memory);
    EXPECT_EQ(fixture.defaults->stringValue(SettingsKey::processSort), QStringLiteral("memory"));
    // The stored setting changes at once, but the header follows with the table's refresh; flush
    // runs that refresh now, so the check does not depend on the event loop.
    table.refresher().flush();
    EXPECT_EQ(table.table()->model().sortColumn, sortColumn(ProcessSort::memory)) << "the chevron moves";

    // Two cycles give a ranked row; clicking it asks for that process.
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    // CPU use is what a process gained between two samples. Both the clock and the process's CPU
    // time therefore have to move before the second cycle, or there would be nothing to rank.
    fixture.clock.advance(2);
    source->addCpu(4242, 1);
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    // The table draws the beat's ranking: a cycle ranked since shows with the next beat.
    table.refresher().schedule();
    table.refresher().flush();
    // The redraw was forced, so an empty table here means that it does not ask the monitor itself;
    // only the published beat below brings the row.
    EXPECT_TRUE(table.table()->model().rows.isEmpty());
    BeatReadings beat;
    beat.processes = processesReading(monitor);
    feed.publish(beat);
    table.refresher().flush();
    ASSERT_EQ(table.table()->model().rows.size(), 1);
    // Starts empty, so the ASSERT after the activation can tell a missing signal from a wrong
    // process.
    std::optional<ProcessUsage> selected;
    QObject::connect(&table, &ProcessTable::processSelected, [&](const ProcessUsage &p) { selected = p; });
    table.table()->activateRow(0);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, 4242);
}

// The window's table and the popover's section list the published beat's
// ranking: a process ranked between two beats shows in neither until the next
// beat, which brings it to both at once.
TEST(ProcessViews, ListThePublishedBeatsRanking)
{
    EngineFixture fixture;
    ProcessMonitor::Dependencies deps;
    auto source = std::make_shared<FakeProcessSource>();
    source->add(4242, 5, 1, QStringLiteral("worker"), 1);
    deps.source = source;
    deps.apps = std::make_shared<FakeAppRegistry>();
    deps.clock = &fixture.clock;
    deps.sessionUid = 1000;
    ProcessMonitor monitor(deps);
    ReadingsFeed feed;
    // Puts the monitor's ranking of this moment into a new beat. Sampling alone does not do this,
    // which lets the test hold the two apart.
    const auto publish = [&] {
        BeatReadings beat;
        beat.processes = processesReading(monitor);
        feed.publish(beat);
    };
    // One monitor cycle in which the listed processes use CPU time. The sampling result is
    // returned so that each caller can assert it.
    const auto cycle = [&](const QList<qint32> &busy) {
        fixture.clock.advance(2);
        for (const qint32 pid : busy)
            source->addCpu(pid, 1);
        return TestSupport::sampleProcesses(monitor);
    };
    // Both views get the same feed and the same settings, so they work from one sort and one
    // ranking, and their lists can be compared directly.
    ProcessTable table(feed, *fixture.engine, *fixture.defaults);
    ProcessSection section(&feed, fixture.engine.get(), fixture.defaults.get(), {});
    // The names each view lists, redrawn now.
    const auto shown = [&] {
        // A redraw is scheduled even when no beat has arrived. Without it, an unchanged list could
        // just be an old picture, not proof that the view keeps to the published ranking.
        table.refresher().schedule();
        table.refresher().flush();
        section.refreshNow();
        QStringList window, popover;
        for (const TableRow &row : table.table()->model().rows)
            window.append(row.cells.at(name).text);
        for (const ProcessRowModel &row : section.shown().rows)
            popover.append(row.name);
        // Joined into one string per view, so a comparison covers the order as well as the names
        // and a failure prints both lists.
        return std::pair{window.join(u','), popover.join(u',')};
    };

    // The first sample is only the baseline; the cycle after it gives "worker" its first usage and
    // so its place in the ranking.
    ASSERT_TRUE(TestSupport::sampleProcesses(monitor));
    ASSERT_TRUE(cycle({4242}));
    publish();
    EXPECT_EQ(shown(), std::pair(QStringLiteral("worker"), QStringLiteral("worker")));

    source->add(4343, 6, 1, QStringLiteral("builder"), 1);
    // The new process needs two cycles for the same reason: one as its baseline and one to measure
    // against it.
    ASSERT_TRUE(cycle({4242, 4343}));
    ASSERT_TRUE(cycle({4242, 4343}));
    // Proves that the monitor already ranks both processes. Otherwise the next check would pass
    // merely because "builder" was not ready yet.
    ASSERT_EQ(monitor.rankings().topProcesses().size(), 2);
    EXPECT_EQ(shown(), std::pair(QStringLiteral("worker"), QStringLiteral("worker")));

    publish();
    const auto [window, popover] = shown();
    // Both processes gain the same CPU time, so the test asks for two names in no fixed order; the
    // line below then requires the same order in both views.
    EXPECT_EQ(window.split(u',').size(), 2) << window.toStdString();
    EXPECT_EQ(popover, window);
}

TEST(ActiveProcessesBlock, ColumnsRowsAndEmptyList)
{
    // The block leaves the text of its figures to this function: the first of the pair fills the
    // first figure column, the second the optional other one. Plain numbers make it easy to see
    // which field arrived where.
    ActiveProcessesBlock block([](const ProcessUsage &p) {
        return std::pair{QString::number(p.networkIn), QString::number(p.networkOut)};
    });
    ActiveProcessesInputs inputs{QStringLiteral("Using the disk now"), QStringLiteral("Nothing right now"),
                                 QStringLiteral("Read"), std::nullopt, {}};
    block.setInputs(inputs);
    // isVisibleTo asks whether the label would show if the block did. The block itself is never
    // shown here, so isVisible would be false for both widgets.
    EXPECT_TRUE(block.emptyLabel()->isVisibleTo(&block));
    EXPECT_FALSE(block.table()->isVisibleTo(&block)) << "no header without rows";
    EXPECT_EQ(block.emptyLabel()->text(), QStringLiteral("Nothing right now"));

    inputs.processes = {usage(10, QStringLiteral("twin")), usage(11, QStringLiteral("twin"))};
    inputs.processes[0].networkIn = 7;
    block.setInputs(inputs);
    const TableModel &model = block.table()->model();
    EXPECT_EQ(model.columns.size(), 3) << "name, one figure, chevron";
    ASSERT_EQ(model.rows.size(), 2) << "same name, two processes";
    // Row keys must differ although the names are equal; a key made from the name alone would
    // merge the two processes.
    EXPECT_NE(model.rows.at(0).key, model.rows.at(1).key);
    EXPECT_EQ(model.rows.at(0).cells.at(1).text, QStringLiteral("7"));
    EXPECT_EQ(model.rows.at(1).cells.at(0).symbol, QStringLiteral("gearshape"));

    inputs.secondLabel = QStringLiteral("Write");
    block.setInputs(inputs);
    // The second label adds a heading and a cell to each row: name, two figures and chevron make
    // 4. Both counts are checked because headings and cells have to stay in step.
    EXPECT_EQ(block.table()->model().columns.size(), 4);
    EXPECT_EQ(block.table()->model().rows.at(0).cells.size(), 4);

    std::optional<qint32> selected;
    QObject::connect(&block, &ActiveProcessesBlock::processSelected, [&](const ProcessUsage &p) { selected = p.id; });
    block.table()->activateRow(1);
    EXPECT_EQ(selected, 11);
}

// Another user's process names in the window's tables and the popover's rows:
// a direction override cannot turn "gnp.exe" round, a line feed cannot split
// a row, and a long name is cut before it reaches a cell or the quit button.
TEST(ProcessTable, OutsideNamesStayOneShortLine)
{
    const QString reversed = QStringLiteral("\u202Egnp.exe");
    const QString split = QStringLiteral("evil\nroot    1  99.9%");
    // 8 + 400 = 408 characters, far past the limits of 80 for a row and 40 for the button.
    const QString longName = QStringLiteral("python3 ") + QString(400, QLatin1Char('x'));
    ProcessTableInputs inputs;
    inputs.rows = {usage(1, reversed), usage(2, split), usage(3, longName)};
    const TableModel table = processTableModel(inputs, Palette::light());
    ActiveProcessesInputs active;
    active.processes = inputs.rows;
    const TableModel block = activeProcessesModel(active, {}, Palette::light());
    const ProcessSectionModel popover
        = ProcessSectionModel::make(inputs.rows, ProcessSort::cpu, 80, std::nullopt, Palette::light());
    ASSERT_EQ(popover.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The same three names go through the table, the block and the popover, since each builds
        // its own text. The block's name is in its column 0, which the Column enum does not
        // describe.
        for (const QString &shown : {table.rows.at(i).cells.at(name).text, block.rows.at(i).cells.at(0).text,
                                     popover.rows.at(i).name}) {
            EXPECT_FALSE(shown.contains(QChar(0x202E)) || shown.contains(QLatin1Char('\n'))) << qPrintable(shown);
            EXPECT_LE(shown.size(), 80);
        }
    }
    // The override character is dropped and the rest of the name stays as it was.
    EXPECT_EQ(table.rows.at(0).cells.at(name).text, QStringLiteral("gnp.exe"));
    // The line feed is not dropped but written out as a backslash and an n, so the name stays on
    // one line and the oddity remains visible.
    EXPECT_EQ(popover.rows.at(1).name, QStringLiteral("evil\\nroot    1  99.9%"));
    // The 40 characters cover the whole button text, the wording around the name included, so the
    // name is cut shorter here than in a row.
    const QString quit = AdviceActionButton::text(AdviceAction::quit(ProcessRef{3, 0, longName, {}}), std::nullopt);
    EXPECT_LE(quit.size(), 40) << qPrintable(quit);
}
