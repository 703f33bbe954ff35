// The process page: its texts, figures, facts and toolbar items; the pin it
// holds while shown; and its actions on real child processes (quit, force
// quit after a quit that did not end the child, nothing for a recycled pid),
// and the copy.

#include "support/ProcessCycle.h"
#include "UI/Window/Pillars/ProcessCharts.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessEndedNotice.h"
#include "UI/Window/Pillars/ProcessFactsBlock.h"
#include "UI/Window/Pillars/ProcessHero.h"

#include "../ChildProcess.h"
#include "../DialogFakes.h"
#include "Core/Format.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Platform/Display/ApplicationWindows.h"
#include "Settings/SettingsKey.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "fakes/Alerts/EngineFixture.h"
#include "fakes/Proc/FakeProcessInfoSource.h"
#include "fakes/Proc/FakeProcessSource.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Orlicat;
using TestSupport::spinUntil;

namespace {

// Keeps the order, so a comparison checks which items are offered and where they stand,
// independent of their texts.
QStringList toolbarIds(const QList<PageToolbarItem> &items)
{
    QStringList result;
    for (const PageToolbarItem &item : items)
        result.append(item.id);
    return result;
}

// Stands in for the desktop's windows. A pid has a window only if the test put it in the set, and
// activations are recorded instead of carried out.
class FakeWindows final : public ApplicationWindows
{
public:
    QSet<qint32> withWindows;
    QList<qint32> activated;
    // Answers yes or no and never returns an empty optional, so an unknown window state is not
    // covered by this fake.
    std::optional<bool> hasWindow(qint32 pid) override { return withWindows.contains(pid); }
    bool activate(qint32 pid) override
    {
        activated.append(pid);
        return true;
    }
};

// A monitor over a fake process table, a history store and page services
// that record what they are asked.
struct PageHarness
{
    // Must stay the first member. The monitor and the history are given its clock, settings and
    // directory, and members are destroyed in reverse order, so the fixture outlives them.
    EngineFixture fixture;
    std::shared_ptr<FakeProcessSource> source = std::make_shared<FakeProcessSource>();
    std::unique_ptr<ProcessMonitor> monitor;
    std::unique_ptr<HistoryStore> history;
    std::shared_ptr<FakeWindows> windows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeProcessInfoSource> info; // none: the real machine's
    FakeDialogPresenter dialogs;
    // Declared after the presenter it refers to, so it is destroyed first and does not outlast it.
    DialogPresenter::Scoped installed{dialogs};
    QStringList copies;
    QStringList revealed;
    int beeps = 0;

    // With real processes the monitor uses its default dependencies and the info source stays
    // null. Otherwise both are fakes, and a process must be added to the table for the monitor and
    // to the info source for the inspection.
    explicit PageHarness(bool realProcesses = false)
    {
        if (realProcesses) {
            monitor = std::make_unique<ProcessMonitor>();
        } else {
            ProcessMonitor::Dependencies deps;
            deps.source = source;
            deps.apps = std::make_shared<FakeAppRegistry>();
            deps.clock = &fixture.clock;
            deps.sessionUid = 1000;
            monitor = std::make_unique<ProcessMonitor>(deps);
            info = std::make_shared<FakeProcessInfoSource>();
        }
        history = std::make_unique<HistoryStore>(fixture.dir.filePath(QStringLiteral("history.sqlite")),
                                                 fixture.dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                 std::nullopt, *fixture.defaults, fixture.clock);
    }

    // Starts from the system services and replaces those a test records or controls. Apart from
    // the beep, the actions stay as the system set provides them, which lets the live tests end
    // real children. The callbacks capture this harness, so it must outlive the pages made from
    // it.
    ProcessPageServices services(bool canTerminate = true)
    {
        ProcessPageServices s = ProcessPageServices::system(nullptr, {});
        s.actions.beep = [this] { ++beeps; };
        // One fixed answer for whatever pid is asked about, captured by value because the argument
        // is gone by the time the page asks.
        s.canTerminate = [canTerminate](qint32) { return canTerminate; };
        s.windows = windows;
        s.copy = [this](const QString &text) { copies.append(text); };
        s.reveal = [this](const QString &path) { revealed.append(path); };
        s.inspection.source = info;
        return s;
    }

    // Returns the page sized but not shown. Tests call show() themselves, since showing is what
    // pins the process. The installed memory is given as 8 GiB.
    std::unique_ptr<ProcessDetailPage> page(const ProcessRef &process, bool canTerminate = true)
    {
        auto page = std::make_unique<ProcessDetailPage>(process, *monitor, *history, 8ull << 30, *fixture.defaults,
                                                        fixture.clock, services(canTerminate));
        page->resize(800, 600);
        return page;
    }
};

// Leaves out the start date, the parent's name and the disk figures, so tests can check what is
// omitted and add a single field where needed. The open file count is a known 0 and the port list
// is known but empty, which is not the same as missing.
ProcessDetails details(qint32 pid)
{
    ProcessDetails d;
    d.pid = pid;
    d.parentPID = 1;
    d.user = QStringLiteral("ana");
    // 3725 seconds are 62 minutes and 5 seconds, which the processor time texts are checked
    // against.
    d.cpuTime = 3725;
    d.threadCount = 4;
    d.openFileCount = 0;
    d.listeningPorts = QList<int>{};
    d.residentBytes = 2'500'000;
    d.path = QStringLiteral("/usr/bin/worker");
    return d;
}

} // namespace

// Checks the text and figure functions without a page or a monitor, above all how they treat a
// known zero, an unknown value and an ended process.
TEST(ProcessPageModel, SubtitleCPUTimeAndLiveFigures)
{
    // The pid and the start time together identify the process; the live usage below carries the
    // same pair, 42 and 9.
    const ProcessRef ref{42, 9, QStringLiteral("worker"), QStringLiteral("worker")};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    ProcessDetails d = details(42);
    // Three hours and five minutes before the fixed present, so the running time does not depend
    // on when the test runs.
    d.startDate = now.addSecs(-3 * 3600 - 300);
    EXPECT_EQ(ProcessPage::subtitle(ref, false, d, now),
              QStringLiteral("PID 42 \u00b7 Running for ") + Format::uptime(3 * 3600 + 300));
    // Ended replaces the running time even though the start date is still known. Without details
    // the pid stands alone.
    EXPECT_EQ(ProcessPage::subtitle(ref, true, d, now), QStringLiteral("PID 42 \u00b7 Ended"));
    EXPECT_EQ(ProcessPage::subtitle(ref, false, std::nullopt, now), QStringLiteral("PID 42"));

    // Below a minute the text has one decimal, so 59.94 reads 59.9 s and does not round up to a
    // minute. From there on whole minutes come first: 3725 = 62 * 60 + 5.
    EXPECT_EQ(ProcessPage::cpuTime(59.94), QStringLiteral("59.9 s"));
    EXPECT_EQ(ProcessPage::cpuTime(3725), Format::duration(62) + QStringLiteral(" 5 s"));

    const Palette palette = Palette::light();
    ProcessUsage live;
    live.id = 42;
    live.startTime = 9;
    live.cpuPercent = 120;
    live.memoryBytes = 1'000'000'000;
    const auto value = [](const QList<Stat> &stats, int i) { return stats.at(i).value; };
    // The total memory is passed as 0 here. It is raised to 1 byte, so the memory share is a huge
    // but finite percentage and not a division by zero.
    QList<Stat> stats = ProcessPage::liveStats(live, false, d, 80, 0, palette);
    ASSERT_EQ(stats.size(), 7);
    // 120% against a limit of 80. One process can exceed 100%, so the value is not capped before
    // it is coloured.
    EXPECT_EQ(stats.at(0).color, palette.red);
    EXPECT_EQ(value(stats, 1), QStringLiteral("1.0 GB"));
    EXPECT_EQ(value(stats, 2), Format::rate(0)) << "no traffic is a rate of 0, not a dash";
    EXPECT_EQ(value(stats, 3), QStringLiteral("\u2014")) << "disk I/O Linux cannot read";
    EXPECT_EQ(value(stats, 4), QStringLiteral("\u2014")) << "energy Linux cannot read";
    EXPECT_EQ(value(stats, 5), Format::number(1e9 * 100, 1) + QStringLiteral("%")) << "against 1 byte";
    // The thread count comes from the inspected details; the live usage was given none.
    EXPECT_EQ(value(stats, 6), QStringLiteral("4"));
    // Exactly at the limit: the limit itself already counts as reached and gives orange, while
    // 79.9 below has no colour.
    live.cpuPercent = 80;
    // A measured 0 is shown as "0.0 W"; only an energy figure that was never set becomes a dash.
    live.energyWatts = 0;
    EXPECT_EQ(ProcessPage::liveStats(live, false, d, 80, 1, palette).at(0).color, palette.orange);
    EXPECT_EQ(ProcessPage::liveStats(live, false, d, 80, 1, palette).at(4).value, QStringLiteral("0.0 W"));
    live.cpuPercent = 79.9;
    EXPECT_FALSE(ProcessPage::liveStats(live, false, d, 80, 1, palette).at(0).color.isValid());

    // The details still hold 4 threads, yet once the process has ended that figure must become a
    // dash like the others.
    stats = ProcessPage::liveStats(std::nullopt, true, d, 80, 1, palette);
    for (const Stat &stat : stats)
        EXPECT_EQ(stat.value, QStringLiteral("\u2014")) << stat.label.toStdString();
}

// The copied text is built from the same facts as the sections, so both are checked on the same
// details.
TEST(ProcessPageModel, FactsAndCopy)
{
    const ProcessRef ref{42, 9, QStringLiteral("worker"), QStringLiteral("worker")};
    // With no details yet, copying still gives the name and a process section with the pid.
    EXPECT_EQ(ProcessPage::copyText(ref, std::nullopt), QStringLiteral("worker\n\nPROCESS\nPID: 42"));

    const QList<InfoSection> sections = ProcessPage::sections(ref, details(42));
    QStringList titles;
    for (const InfoSection &section : sections)
        titles.append(section.title);
    // Sections without any figure are left out, so the titles depend on what the details contain.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Process"), QStringLiteral("Memory"), QStringLiteral("Application")}))
        << "no disk figures: no Disk section";
    QStringList labels;
    for (const InfoItem &item : sections.first().items)
        labels.append(item.label + QLatin1Char('=') + item.value);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("PID=42"), QStringLiteral("Parent process=1"),
                                   QStringLiteral("User=ana"), QStringLiteral("CPU time=") + ProcessPage::cpuTime(3725),
                                   QStringLiteral("Threads=4"), QStringLiteral("Open files=0")}))
        << "an unknown parent name shows the pid; no ports, no line";

    ProcessDetails named = details(42);
    // With the name known, the pid moves into brackets behind it.
    named.parentName = QStringLiteral("init");
    EXPECT_EQ(ProcessPage::sections(ref, named).first().items.at(1).value, QStringLiteral("init (1)"));

    // In the copied text the section titles are in capitals and a blank line separates the
    // sections. The start and the end are checked, not the whole text.
    const QString text = ProcessPage::copyText(ref, details(42));
    EXPECT_TRUE(text.startsWith(QStringLiteral("worker\n\nPROCESS\nPID: 42\nParent process: 1\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nAPPLICATION\nPath: /usr/bin/worker")));
}

// Lists which items a process state offers. Ending a process removes every way to act on it, and a
// force quit takes the place of the plain quit instead of standing beside it.
TEST(ProcessPageModel, ToolbarItems)
{
    using S = ProcessPage::ToolbarState;
    const QString bring = ProcessPage::bringToFrontItem, quit = ProcessPage::quitItem,
                  force = ProcessPage::forceQuitItem, monitor = ProcessPage::systemMonitorItem,
                  copy = ProcessPage::copyItem;
    const struct
    {
        // Filled by position: has a window, may be quit, has ended, quit stalled, unresponsive.
        // Inserting a field in the middle would silently shift the meaning of the rows below.
        S state;
        QStringList ids;
    } cases[] = {
        {S{}, {monitor, copy}},
        {S{true, true}, {bring, quit, monitor, copy}},
        {S{true, true, true}, {monitor, copy}},                   // ended
        {S{false, true, false, true}, {force, monitor, copy}},    // quit stalled
        {S{false, true, false, false, true}, {force, monitor, copy}}, // unresponsive
        {S{true, false}, {bring, monitor, copy}},                 // may not be quit
    };
    for (const auto &c : cases)
        EXPECT_EQ(toolbarIds(ProcessPage::toolbarItems(c.state)), c.ids) << c.ids.join(u',').toStdString();

    // A process without a window that may be quit: the quit item comes first and carries the force
    // quit in its menu.
    const QList<PageToolbarItem> items = ProcessPage::toolbarItems(S{false, true});
    EXPECT_EQ(items.first().text, QStringLiteral("Quit app"));
    ASSERT_EQ(items.first().menu.size(), 1);
    EXPECT_EQ(items.first().menu.first().id, ProcessPage::forceQuitMenuItem);
    S copied;
    // Set by name because it lies behind the positional fields. It changes the text of the last
    // item and not its id.
    copied.copied = true;
    EXPECT_EQ(ProcessPage::toolbarItems(copied).last().text, QStringLiteral("Copied"));
}

// Covers the choice between the live trace and the stored series, and the thinning of the live one
// for long ranges.
TEST(ProcessPageModel, ChartSamplesPreferTheStoredSeries)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    ProcessTrace trace;
    // One sample a second from 100 seconds to 1 second before the present, so all of them fall
    // within five minutes.
    for (int i = 0; i < 100; ++i)
        trace.cpu.append(10, now.addSecs(i - 100));
    EXPECT_EQ(ProcessPage::samples(ProcessMetric::cpu, std::nullopt, &trace, TimeRange::fiveMinutes, now).size(), 100);
    // For a day the same trace may give no more than liveChartPoints samples.
    EXPECT_LE(ProcessPage::samples(ProcessMetric::cpu, std::nullopt, &trace, TimeRange::day, now).size(),
              ProcessPage::liveChartPoints);
    EXPECT_FALSE(ProcessPage::samples(ProcessMetric::cpu, std::nullopt, &trace, TimeRange::day, now).isEmpty())
        << "the live trace until the stored read arrives";
    EXPECT_TRUE(ProcessPage::samples(ProcessMetric::cpu, ProcessHistory::Series{}, &trace, TimeRange::day, now).isEmpty())
        << "a loaded stored series wins, even empty";
    // Neither a stored series nor a trace: the result is empty and the null trace is not read.
    EXPECT_TRUE(ProcessPage::samples(ProcessMetric::memory, std::nullopt, nullptr, TimeRange::oneMinute, now).isEmpty());
    // The live trace serves ranges up to five minutes at least; one hour already needs the stored
    // read.
    EXPECT_FALSE(ProcessPage::readsStoredSeries(TimeRange::fiveMinutes));
    EXPECT_TRUE(ProcessPage::readsStoredSeries(TimeRange::oneHour));
}

// The monitor has a single pin which two pages may claim in turn, so the order of showing and
// destroying them matters.
TEST(ProcessDetailPage, PinsWhileShownAndLeavesAnotherPageAlone)
{
    PageHarness h;
    h.source->add(100, 5, 1, QStringLiteral("first"));
    h.source->add(200, 6, 1, QStringLiteral("second"));
    // The monitor's table and the inspection's source are separate fakes, so each process is
    // entered in both.
    h.info->processes[100].name = QStringLiteral("first");
    h.info->processes[200].name = QStringLiteral("second");
    const ProcessRef first{100, 5, QStringLiteral("first"), QStringLiteral("first")};
    const ProcessRef second{200, 6, QStringLiteral("second"), QStringLiteral("second")};

    auto one = h.page(first);
    one->show();
    // The pin is compared as a key and not as a bare pid, so the start time takes part in it.
    EXPECT_EQ(h.monitor->tracking().pinnedPID(), first.key());
    EXPECT_TRUE(one->inspection().isRunning());

    // The window moves to another process: the new page pins first, then the old one goes.
    auto two = h.page(second);
    two->show();
    EXPECT_EQ(h.monitor->tracking().pinnedPID(), second.key());
    // The old page goes after the new one has pinned. It may release the pin only if the pin is
    // still its own, or the process now shown would be dropped.
    one.reset();
    EXPECT_EQ(h.monitor->tracking().pinnedPID(), second.key()) << "another page's pin stays";
    two->hide();
    EXPECT_FALSE(h.monitor->tracking().pinnedPID()) << "its own pin goes";
    EXPECT_FALSE(two->inspection().isRunning());
}

// Samples the process alive, then removes it from the table and samples again, as when it exits
// while its page is open.
TEST(ProcessDetailPage, AnEndedProcessShowsTheNoticeAndNoQuit)
{
    PageHarness h;
    h.source->add(100, 5, 1, QStringLiteral("worker"));
    // Gives the pid a window, which is what makes the toolbar offer to bring it to the front.
    h.windows->withWindows.insert(100);
    const ProcessRef ref{100, 5, QStringLiteral("worker"), QStringLiteral("worker")};
    auto page = h.page(ref);
    page->show();
    ASSERT_TRUE(TestSupport::sampleProcesses(*h.monitor));
    // The sample changes the monitor. The page builds its state from it in the refresh, so the
    // flush has to come before the page is read.
    page->refresher().flush();
    EXPECT_TRUE(page->actions().isWindowedApp());
    EXPECT_EQ(toolbarIds(page->actions().toolbarItems()), (QStringList{ProcessPage::bringToFrontItem, ProcessPage::quitItem,
                                                      ProcessPage::systemMonitorItem, ProcessPage::copyItem}));
    page->actions().trigger(ProcessPage::bringToFrontItem);
    EXPECT_EQ(h.windows->activated, QList<qint32>{100});
    EXPECT_FALSE(page->endedNotice().isVisibleTo(page.get()));

    h.source->processes.remove(100);
    // Time has to pass between the two samples, and the fake clock moves only when a test advances
    // it.
    h.fixture.clock.advance(2);
    ASSERT_TRUE(TestSupport::sampleProcesses(*h.monitor));
    // Confirms that the monitor itself has noticed the end, so a failure below points to the page.
    ASSERT_TRUE(h.monitor->tracking().pinnedEnded());
    page->refresher().flush();
    EXPECT_TRUE(page->endedNotice().isVisibleTo(page.get()));
    EXPECT_TRUE(page->hero().subtitleLabel()->text().endsWith(QStringLiteral("Ended")));
    EXPECT_EQ(toolbarIds(page->actions().toolbarItems()), (QStringList{ProcessPage::systemMonitorItem, ProcessPage::copyItem}));
    // The item may still be triggered from a toolbar that is out of date. Had it been obeyed, a
    // confirmation would have been recorded.
    page->actions().trigger(ProcessPage::quitItem);
    EXPECT_TRUE(h.dialogs.confirmations.isEmpty()) << "an item not offered does nothing";
}

// Copying needs only the process reference: neither fake source knows pid 100 here, and the text
// still starts with its name and pid.
TEST(ProcessDetailPage, CopyShowsCopiedForTwoSeconds)
{
    PageHarness h;
    const ProcessRef ref{100, 5, QStringLiteral("worker"), QStringLiteral("worker")};
    auto page = h.page(ref, false);
    page->show();
    page->refresher().flush();
    page->actions().trigger(ProcessPage::copyItem);
    ASSERT_EQ(h.copies.size(), 1);
    EXPECT_TRUE(h.copies.first().startsWith(QStringLiteral("worker\n\nPROCESS\nPID: 100")));
    page->refresher().flush();
    EXPECT_EQ(page->actions().toolbarItems().last().text, QStringLiteral("Copied"));
    // The label goes back in real time, since this test never advances the fake clock. Five
    // seconds leave room beyond the two, and each pass flushes so the items are read from fresh
    // state.
    EXPECT_TRUE(spinUntil([&] {
        page->refresher().flush();
        return page->actions().toolbarItems().last().text == QStringLiteral("Copy");
    }, 5000));
}

// Uses a real child and the real quit action. Only the dialog's answer and the beep are replaced.
TEST(ProcessDetailPageLive, QuitEndsTheChildAfterConfirmation)
{
    PageHarness h(true);
    ChildProcess child(false);
    ASSERT_TRUE(child.running());
    auto page = h.page(child.ref());
    page->show();
    page->refresher().flush();
    EXPECT_TRUE(page->actions().canTerminate());
    // Set before the trigger, because the fake presenter has to have its answer when the question
    // comes.
    h.dialogs.confirmAnswer = true;
    page->actions().trigger(ProcessPage::quitItem);
    // The question is not asked within trigger() itself but after a check that finishes later, so
    // the test waits for it.
    ASSERT_TRUE(spinUntil([&] { return h.dialogs.confirmations.size() == 1; }));
    EXPECT_EQ(h.dialogs.confirmations.first().title, QStringLiteral("Quit sleep?"));
    EXPECT_TRUE(child.ended());
    // Lets the remaining events run first; a stall or a beep reported late would otherwise go
    // unnoticed.
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_FALSE(page->actions().quitStalled());
    EXPECT_EQ(h.beeps, 0);
}

// The child ignores the quit request, so the page has to notice by itself that the process is
// still there and offer the stronger action.
TEST(ProcessDetailPageLive, AChildThatIgnoresQuitGetsForceQuitAfterThreeSeconds)
{
    PageHarness h(true);
    ChildProcess child(true);
    ASSERT_TRUE(child.running());
    auto page = h.page(child.ref());
    page->show();
    page->refresher().flush();
    h.dialogs.confirmAnswer = true;
    page->actions().trigger(ProcessPage::quitItem);
    // Ten seconds of waiting for a stall that is reported after three, to allow for a slow
    // machine.
    ASSERT_TRUE(spinUntil([&] { return page->actions().quitStalled(); }, 10'000));
    page->refresher().flush();
    EXPECT_TRUE(toolbarIds(page->actions().toolbarItems()).contains(ProcessPage::forceQuitItem));
    EXPECT_FALSE(toolbarIds(page->actions().toolbarItems()).contains(ProcessPage::quitItem));
    // The stall alone must not end the child: the force quit is offered, not carried out.
    EXPECT_TRUE(child.running());

    // Declining the force quit brings the quit menu back.
    h.dialogs.confirmAnswer = false;
    page->actions().trigger(ProcessPage::forceQuitItem);
    // The count is 2 because the first confirmation was that of the plain quit.
    ASSERT_TRUE(spinUntil([&] { return h.dialogs.confirmations.size() == 2; }));
    EXPECT_EQ(h.dialogs.confirmations.last().title, QStringLiteral("Force sleep to quit?"));
    // Declining clears the stall, which is what lets the toolbar go back to the quit item.
    EXPECT_FALSE(page->actions().quitStalled());
    EXPECT_TRUE(child.running());

    // The menu's force quit ends it.
    page->refresher().flush();
    // The page was refreshed just before, since a menu item that the toolbar does not offer would
    // be ignored when triggered.
    h.dialogs.confirmAnswer = true;
    page->actions().trigger(ProcessPage::forceQuitMenuItem);
    EXPECT_TRUE(child.ended());
    EXPECT_EQ(h.beeps, 0);
}

// Two references that each differ from the running child in one respect, its start time or its
// name. Neither may lead to a question or a signal.
TEST(ProcessDetailPageLive, NothingIsSentToARecycledPidOrAnotherProgram)
{
    PageHarness h(true);
    ChildProcess child(false);
    ASSERT_TRUE(child.running());
    // The answer is yes while the wrong references are tried. If a dialog did come up, the child
    // would be ended and the last checks would fail.
    h.dialogs.confirmAnswer = true;

    // The same pid, started at another time: another process now.
    ProcessRef recycled = child.ref();
    // The pid and the name still match, so only the start time can tell the two apart.
    recycled.startTime += 1;
    auto page = h.page(recycled);
    page->show();
    page->refresher().flush();
    page->actions().trigger(ProcessPage::quitItem);

    // The pid under another program's name.
    ProcessRef renamed = child.ref();
    renamed.name = QStringLiteral("editor");
    auto other = h.page(renamed);
    other->show();
    other->refresher().flush();
    other->actions().trigger(ProcessPage::quitItem);
    // The force quit from the menu must make the same check as the quit, so both are tried.
    other->actions().trigger(ProcessPage::forceQuitMenuItem);
    // The checks answer in order: once a later one asks its question, they have all answered.
    h.dialogs.confirmAnswer = false;
    // This reference matches the child, so its question must appear. The answer is now no, which
    // keeps the child alive for the final check.
    auto probe = h.page(child.ref());
    probe->show();
    probe->refresher().flush();
    probe->actions().trigger(ProcessPage::quitItem);
    ASSERT_TRUE(spinUntil([&] { return !h.dialogs.confirmations.isEmpty(); }));
    EXPECT_EQ(h.dialogs.confirmations.size(), 1) << "no dialog but the probe's";
    ASSERT_TRUE(TestSupport::drainEvents());
    EXPECT_TRUE(child.running());
    // A refused target is passed over silently, without a beep.
    EXPECT_EQ(h.beeps, 0);
}

// A new inspection patches the facts in place: the labels stay, and a value
// the user selected (a path, to copy it) stays selected while others change.
TEST(ProcessDetailPage, FactsArePatchedInPlaceAtEachInspection)
{
    PageHarness h;
    h.source->add(100, 5, 1, QStringLiteral("worker"));
    FakeProcessInfoSource::Process &process = h.info->processes[100];
    process.name = QStringLiteral("worker");
    process.path = QStringLiteral("/usr/bin/worker");
    // The same start time as in the reference below, so the inspected task is the process the page
    // was opened for.
    process.task->startTime = 5;
    process.task->threadCount = 4;
    const ProcessRef ref{100, 5, QStringLiteral("worker"), QStringLiteral("worker")};
    auto page = h.page(ref);
    page->show();
    // Other labels may show the same path, so the value is recognised by its text being selectable
    // with the mouse. Returns null until the first inspection has filled the facts.
    const auto pathLabel = [&]() -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("/usr/bin/worker")
                && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
                return label;
        return nullptr;
    };
    ASSERT_TRUE(spinUntil([&] {
        page->refresher().flush();
        return pathLabel() != nullptr;
    }, 5000));
    // Guarded pointers turn null when their object is deleted, so facts that were rebuilt would be
    // detected even if a new label looked the same.
    const QPointer<QWidget> facts = page->facts().grid();
    const QPointer<QLabel> path = pathLabel();
    // Selects the whole path. Setting a label's text again would drop the selection, so it also
    // shows whether an unchanged value was left alone.
    path->setSelection(0, int(path->text().size()));

    const struct
    {
        int threads;
        double cpuSeconds;
    } rounds[] = {{5, 10}, {9, 20}};
    // Two rounds, so patching is also checked on facts that have been patched before. Threads and
    // processor time change while the path does not.
    for (const auto &round : rounds) {
        h.info->edit([&](FakeProcessInfoSource &info) {
            info.processes[100].task->threadCount = round.threads;
            info.processes[100].task->cpuSeconds = round.cpuSeconds;
        });
        const QString threads = QString::number(round.threads);
        page->inspection().refresh();
        // The inspection delivers its result later. The new thread count appearing in some label
        // shows that this round has reached the page.
        ASSERT_TRUE(spinUntil([&] {
            page->refresher().flush();
            const QList<QLabel *> labels = page->findChildren<QLabel *>();
            return std::any_of(labels.cbegin(), labels.cend(), [&](QLabel *l) { return l->text() == threads; });
        }, 5000)) << round.threads;
        EXPECT_EQ(page->facts().grid(), facts.data());
        ASSERT_FALSE(path.isNull());
        EXPECT_TRUE(path->hasSelectedText());
    }
}

// Energy, and the disk I/O of a process Linux does not let Orlicat read,
// draw no line: the chart's place says the figure is not available, in the
// live ranges and in the stored ones alike.
TEST(ProcessDetailPage, AFigureLinuxDoesNotGiveShowsANoteWhereItsChartWouldBe)
{
    const QString note = QStringLiteral("Not available on Linux");
    // Crosses a live and a stored range with disk figures that can and cannot be read, since the
    // two kinds of range take their samples from different places.
    const struct
    {
        TimeRange range;
        bool diskReadable;
    } cases[] = {
        {TimeRange::fiveMinutes, true},
        {TimeRange::fiveMinutes, false},
        {TimeRange::oneHour, true},
        {TimeRange::oneHour, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rawValue(c.range).toStdString() + (c.diskReadable ? " readable" : " unreadable"));
        PageHarness h;
        // Written before the page is made, so the page opens in this range.
        h.fixture.defaults->setValue(SettingsKey::timeRange, rawValue(c.range));
        FakeProcessSource::Process &process = h.source->add(100, 5, 1, QStringLiteral("worker"), 1);
        if (!c.diskReadable)
            process.sample.io.reset();
        const ProcessRef ref{100, 5, QStringLiteral("worker"), QStringLiteral("worker")};
        // An hour is drawn from the stored series, so a record has to exist. It is filed under the
        // reference's history key, the one the page looks up.
        if (c.range == TimeRange::oneHour) {
            ProcessUsage minute;
            minute.historyKey = ref.historyKey;
            minute.name = ref.name;
            minute.cpuPercent = 4;
            // Both figures are set to 512 when the disk is readable. Otherwise they stay unset,
            // which is not the same as a recorded 0.
            if (c.diskReadable)
                minute.diskRead = minute.diskWrite = 512;
            h.history->processes().record({minute});
            // Writes the record out before the page is opened, so that its stored read can find
            // it.
            h.history->processes().flushNow();
        }
        auto page = h.page(ref);
        page->show();
        // Each round adds half a second of processor time and then moves the clock by one second,
        // so the later samples have both a difference and an interval to work out the usage from.
        for (int i = 0; i < 3; ++i) {
            h.source->addCpu(100, 0.5);
            ASSERT_TRUE(TestSupport::sampleProcesses(*h.monitor));
            h.fixture.clock.advance(1);
        }

        // Finds the visible notes and names the metric whose chart contains each one. A note
        // placed outside its chart would therefore be missing from the list, and hidden notes do
        // not count.
        const auto shownNotes = [&] {
            QList<ProcessMetric> metrics;
            for (ClampedText *text : page->findChildren<ClampedText *>()) {
                if (text->text() != note || !text->isVisibleTo(page.get()))
                    continue;
                for (ProcessMetric metric : {ProcessMetric::cpu, ProcessMetric::memory, ProcessMetric::networkIn,
                                             ProcessMetric::diskRead, ProcessMetric::energy})
                    if (page->charts().chart(metric)->isAncestorOf(text))
                        metrics.append(metric);
            }
            return metrics;
        };
        // The comparison is between ordered lists, so the disk chart's note has to be found before
        // the energy one.
        const QList<ProcessMetric> expected = c.diskReadable
            ? QList<ProcessMetric>{ProcessMetric::energy}
            : QList<ProcessMetric>{ProcessMetric::diskRead, ProcessMetric::energy};
        // The charts that have their figure draw it; the others draw nothing.
        const auto drawn = [&](ProcessMetric metric) {
            // A chart counts as drawn when its placeholder is hidden.
            return !page->charts().chart(metric)->placeholder()->isVisibleTo(page.get());
        };
        // The samples, the stored series and the notes can arrive at different times, so all
        // conditions must hold in the same pass before the test goes on.
        const auto settled = [&] {
            page->refresher().flush();
            return shownNotes() == expected && drawn(ProcessMetric::cpu)
                && drawn(ProcessMetric::diskRead) == c.diskReadable;
        };
        ASSERT_TRUE(spinUntil(settled, 5000)) << shownNotes().size();
        // The energy chart keeps its placeholder in all four cases, even where the disk can be
        // read.
        EXPECT_FALSE(drawn(ProcessMetric::energy));
    }
}

// The network and disk charts' axis speaks the decimal units of the table beside it.
TEST(ProcessCharts, RateAxisInDecimalUnits)
{
    // Zero still carries KB/s, and the unit changes at exactly 1,000,000: 999'000 reads "999 KB/s"
    // without decimals, while 1'000'000 reads "1.0 MB/s" with one.
    const std::pair<double, const char *> cases[] = {
        {0, "0 KB/s"}, {250'000, "250 KB/s"}, {999'000, "999 KB/s"}, {1'000'000, "1.0 MB/s"}, {2'500'000, "2.5 MB/s"},
    };
    for (const auto &[rate, text] : cases)
        EXPECT_EQ(ProcessChartFormats::rateAxis(rate), QString::fromUtf8(text)) << rate;
}
