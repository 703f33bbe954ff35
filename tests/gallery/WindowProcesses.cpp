// The window's process views and the pillar page frame: the process table,
// the active processes block, the page header, figures and chart block, and
// the process page (live, and ended).

#include "support/ProcessCycle.h"
#include "Gallery.h"

#include "Alerts/AlertEngine.h"
#include "App/Monitors.h"
#include "History/HistoryStore.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Charts/TrendChart.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"
#include "UI/Window/Pillars/PageFrame.h"
#include "UI/Window/Pillars/ProcessDetailPage.h"
#include "UI/Window/Pillars/ProcessTable.h"
#include "Core/Format.h"
#include "support/TestSupport.h"
#include "fakes/FakeClock.h"
#include "fakes/Proc/FakeProcessInfoSource.h"
#include "fakes/Proc/FakeProcessSource.h"

#include <QTemporaryDir>

#include <cmath>

using namespace Orlicat;

namespace {

// Settings, clock, a process monitor over a fake process table, an engine
// and a history store; lives as long as the view.
class ProcessesStage final : public QObject
{
public:
    // Members are initialised in declaration order, so the folder and the clock exist before the
    // settings that use them. The monitor, engine and history are built in the body, once the
    // default values are registered.
    explicit ProcessesStage(QObject *owner)
        : QObject(owner)
        , defaults(dir.filePath(QStringLiteral("settings.json")), clock)
    {
        SettingsDefault::registerDefaults(defaults);
        ProcessMonitor::Dependencies deps;
        deps.source = source;
        deps.apps = std::make_shared<FakeAppRegistry>();
        // The monitor gets a plain pointer to the clock. It is declared after the clock and so
        // destroyed before it.
        deps.clock = &clock;
        // The same user number is given to the process and to the user name in processPage.
        deps.sessionUid = 1000;
        monitor = std::make_unique<ProcessMonitor>(deps);
        engine = std::make_unique<AlertEngine>(defaults, clock, std::nullopt, [](qint32) { return true; });
        history = std::make_unique<HistoryStore>(dir.filePath(QStringLiteral("history.sqlite")),
                                                 dir.filePath(QStringLiteral("processes.sqlite")), std::nullopt,
                                                 std::nullopt, defaults, clock);
    }

    // A few sampling cycles over busy processes.
    void run(int cycles)
    {
        // The clock and the CPU totals move before the sample, so that the monitor has both new
        // usage and elapsed time to work with. The counter restarts at 0 on each call: run(3)
        // followed by run(1) gives process 301 its 1.9 again in the last cycle.
        for (int i = 0; i < cycles; ++i) {
            clock.advance(2);
            source->addCpu(301, 1.9 + 0.3 * std::sin(i * 0.7));
            source->addCpu(302, 1.1 + 0.5 * std::sin(i * 0.4));
            source->addCpu(303, 0.2);
            source->addCpu(304, 0.05);
            TestSupport::sampleProcesses(*monitor);
        }
    }
    // The monitor's processes as the next beat's.
    void publish()
    {
        // Sampling alone does not reach the feed. Views that read the feed see the result of run()
        // only after this call.
        BeatReadings beat;
        beat.processes = processesReading(*monitor);
        feed.publish(beat);
    }
    // Call it before run(), which adds CPU time to these four pids. The second number belongs to
    // the identity of a process: 301 with 11 and 302 with 12 are repeated wherever this code
    // refers to them, and must be changed together. The footprints are 1.5 GiB, 700 MiB, 92 MiB
    // and 20 MiB.
    void populate()
    {
        source->add(301, 11, 1, QStringLiteral("firefox-esr")).sample.footprint = 1610612736;
        source->add(302, 12, 1, QStringLiteral("gnome-software")).sample.footprint = 734003200;
        source->add(303, 13, 1, QStringLiteral("tracker-miner-fs-3")).sample.footprint = 96468992;
        source->add(304, 14, 1, QStringLiteral("pipewire")).sample.footprint = 20971520;
    }

    // Declared first so that it is destroyed last: the settings and both history databases have
    // their files in this folder and must be gone before it is removed.
    QTemporaryDir dir;
    // A fixed start keeps the times derived from this clock the same on every run.
    FakeClock clock{QDateTime(QDate(2026, 5, 14), QTime(12, 34, 56), Qt::UTC)};
    UserDefaults defaults;
    // Shared with the monitor, so a view can add or remove processes here between samples.
    std::shared_ptr<FakeProcessSource> source = std::make_shared<FakeProcessSource>();
    std::unique_ptr<ProcessMonitor> monitor;
    ReadingsFeed feed;
    std::unique_ptr<AlertEngine> engine;
    std::unique_ptr<HistoryStore> history;
};

// Counts a megabyte as 1048576 bytes, so 900 becomes 943718400. Rates keep their defaults until
// the caller fills them in.
ProcessUsage usage(qint32 pid, const QString &name, double cpu, double memoryMB)
{
    ProcessUsage p;
    p.id = pid;
    p.name = name;
    p.cpuPercent = cpu;
    p.memoryBytes = quint64(memoryMB * 1048576);
    return p;
}

// Builds three tables over two stages. The first two share one stage and show the same processes;
// the third needs its own because the sort order is a setting, and changing it on the shared stage
// would affect the others.
QWidget *processTableViews()
{
    // Created without an owner because the column that will own it does not exist yet.
    auto *stage = new ProcessesStage(nullptr);
    stage->defaults.setValue(SettingsKey::cpuLimit, 60.0);
    stage->populate();
    stage->run(3);
    // The mark names process 302 by pid and second number. One more cycle follows so that a sample
    // is taken with the mark in place before anything is published.
    stage->monitor->unresponsive().set({{302, 12}});
    stage->run(1);
    stage->engine->setHighlightedPID(303);
    stage->publish();
    auto *full = new ProcessTable(stage->feed, *stage->engine, stage->defaults);
    auto *overview = new ProcessTable(stage->feed, *stage->engine, stage->defaults, 2, true);
    auto *emptyStage = new ProcessesStage(nullptr);
    emptyStage->defaults.setValue(SettingsKey::processSort, rawValue(ProcessSort::network));
    // This stage was neither populated nor run, so the published beat carries no processes.
    emptyStage->publish();
    auto *empty = new ProcessTable(emptyStage->feed, *emptyStage->engine, emptyStage->defaults);
    auto *column = Gallery::stacked({
        Gallery::captioned(QStringLiteral("Processes section (limit 60%: one red, one orange; highlighted; not responding)"), full),
        Gallery::captioned(QStringLiteral("Overview: two rows, caption and Show all"), overview),
        Gallery::captioned(QStringLiteral("Network sort, nothing ranked"), empty),
    }, 14, 20);
    // The sources go after the views that read them.
    stage->setParent(column);
    // Qt deletes children in the order they were added, and both stages join the column after it
    // was built from the views.
    emptyStage->setParent(column);
    return column;
}

QWidget *activeBlocks()
{
    // All three blocks share this formatter, so the figures in the disk block with rows also come
    // from the network fields.
    const auto rates = [](const ProcessUsage &p) {
        return std::pair{Format::rate(p.networkIn), Format::rate(p.networkOut)};
    };
    auto *two = new ActiveProcessesBlock(rates);
    QList<ProcessUsage> rows{usage(1, QStringLiteral("firefox-esr"), 3, 900), usage(2, QStringLiteral("thunderbird"), 1, 400),
                             usage(3, QStringLiteral("syncthing"), 1, 80)};
    // The rates run from 300 bytes to 3.4 MB, so the rows show the formatter at very different
    // sizes.
    rows[0].networkIn = 3.4 * 1048576;
    rows[0].networkOut = 120 * 1024;
    rows[1].networkIn = 48 * 1024;
    rows[1].networkOut = 2 * 1024;
    rows[2].networkIn = 300;
    rows[2].networkOut = 12 * 1024;
    two->setInputs({QStringLiteral("Using the network now"), QStringLiteral("No app is using the network right now."),
                    QStringLiteral("Download"), QStringLiteral("Upload"), rows});
    auto *one = new ActiveProcessesBlock(rates);
    // Without a second label the block shows one figure per row, although the formatter still
    // returns two. It uses the first two rows only.
    one->setInputs({QStringLiteral("Using the disk now"), QString(), QStringLiteral("Read"), std::nullopt, rows.mid(0, 2)});
    auto *empty = new ActiveProcessesBlock(rates);
    // With an empty list of rows, the second string is what the block has to say.
    empty->setInputs({QStringLiteral("Using the disk now"), QStringLiteral("No app is reading or writing to the disk right now."),
                      QStringLiteral("Read"), QStringLiteral("Write"), {}});
    return Gallery::stacked({two, one, empty}, 0, 0);
}

// Builds four heroes, a row of figures and a chart. One status object is edited from hero to hero,
// so the order of the edits decides what each one shows: moving a setModel call changes its text.
QWidget *frame()
{
    auto *stage = new ProcessesStage(nullptr);
    const Palette &palette = ThemeState::shared().palette();
    auto *plain = new PageHero(ProcessActions::Environment::system(nullptr), stage->defaults);
    plain->setModel(pageHeroModel(QStringLiteral("23"), QStringLiteral("%"), std::nullopt, palette));
    PillarStatus status;
    status.pillar = Pillar::cpu;
    status.level = AlertLevel::warning;
    status.summary = QStringLiteral("Busy");
    status.message = QStringLiteral("The processor has been busy for 3 minutes, mostly with firefox-esr.");
    status.advice = QStringLiteral("Quit firefox-esr if you are not using it.");
    status.action = AdviceAction::quit({301, 11, QStringLiteral("firefox-esr"), QStringLiteral("firefox-esr")});
    auto *warning = new PageHero(ProcessActions::Environment::system(nullptr), stage->defaults);
    warning->setModel(pageHeroModel(QStringLiteral("91"), QStringLiteral("%"), status, palette));
    // Level and message are replaced and the action is dropped, but the title-like summary and the
    // advice stay as they were for the warning.
    status.level = AlertLevel::critical;
    status.message = QStringLiteral("Memory is almost full.");
    status.action.reset();
    auto *critical = new PageHero(ProcessActions::Environment::system(nullptr), stage->defaults);
    critical->setModel(pageHeroModel(QStringLiteral("15.6"), QStringLiteral("GB"), status, palette));
    // Only the level changes here, so this hero gets the critical one's message and advice under a
    // normal level.
    status.level = AlertLevel::normal;
    auto *normal = new PageHero(ProcessActions::Environment::system(nullptr), stage->defaults);
    normal->setModel(pageHeroModel(QStringLiteral("31.2"), QStringLiteral("ms"), status, palette));

    auto *stats = new StatRow;
    stats->setStats({{QStringLiteral("User"), QStringLiteral("18%"), {}, {}},
                     {QStringLiteral("System"), QStringLiteral("6%"), {}, {}},
                     {QStringLiteral("Idle"), QStringLiteral("76%"), {}, {}},
                     {QStringLiteral("Load"), QStringLiteral("1.42"), {}, QStringLiteral("1.10 · 0.98")},
                     {QStringLiteral("Temperature"), QStringLiteral("82 °C"), palette.orange, {}},
                     {QStringLiteral("Fans"), QStringLiteral("2400 rpm"), {}, {}}});

    auto *chart = new TrendChart(stage->clock);
    QList<Sample> samples;
    // Samples lie 2 seconds apart, from 300 seconds before the clock's time (i = 0) to 2 seconds
    // before it (i = 149), which fills the five-minute range. The values swing between 10 and 50.
    for (int i = 0; i < 150; ++i)
        samples.append({i, stage->clock.now().addSecs(2 * (i - 150)), 30 + 20 * std::sin(i * 0.1)});
    // The 80 passed here is the limit that the block's note mentions; change both together.
    chart->setSeries({{QStringLiteral("CPU"), samples, palette.accent}}, TimeRange::fiveMinutes, 0, 100, 80, false,
                     false, percentFormat);
    auto *block = new ChartBlock(QStringLiteral("CPU"), 160, chart);
    block->setNote(QStringLiteral("The line marks your limit of 80%."));
    auto *column = Gallery::stacked({plain, normal, warning, critical, stats, block}, 0, 0);
    stage->setParent(column);
    return column;
}

// Builds the page for process 301 over fake facts, waits for them to arrive, then runs more cycles
// with the page in place. For the ended variant the process disappears only after that, so the
// page has live readings behind it.
QWidget *processPage(bool ended)
{
    auto *stage = new ProcessesStage(nullptr);
    stage->populate();
    stage->run(2);
    auto info = std::make_shared<FakeProcessInfoSource>();
    FakeProcessInfoSource::Process p;
    // The memory figure repeats the footprint from populate(). The ull suffix is needed because 14
    // << 30 does not fit in a 32-bit int.
    p.task = ProcTaskInfo{11, 3725.4, 87, 1610612736, 14ull << 30, 5120};
    // Puts the start 3 hours 25 minutes, or 12300 seconds, before the clock's time at this point;
    // the later cycles add to that age.
    p.basic = ProcBasicInfo{1, 1000, stage->clock.now().addSecs(-(3 * 3600 + 25 * 60))};
    p.usage = ProcResourceUsage{1700000000, 912000000, 48000000};
    p.path = QStringLiteral("/usr/lib/firefox-esr/firefox-esr");
    p.name = QStringLiteral("firefox-esr");
    p.application = ProcApplication{QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr.desktop"), QStringLiteral("115.6.0esr")};
    p.architecture = QStringLiteral("x86_64");
    p.descriptors = std::vector<std::uint64_t>(142, 0);
    info->processes.insert(301, p);
    info->users.insert(1000, QStringLiteral("ana"));

    // Starts from the system services and then replaces what would depend on the real machine: no
    // windows service, a fixed answer on termination, and process facts from the fake source.
    ProcessPageServices services = ProcessPageServices::system(nullptr, {});
    services.windows.reset();
    services.canTerminate = [](qint32) { return true; };
    services.inspection.source = info;
    const ProcessRef ref{301, 11, QStringLiteral("firefox-esr"), QStringLiteral("firefox-esr")};
    auto *page = new ProcessDetailPage(ref, *stage->monitor, *stage->history, 16ull << 30, stage->defaults,
                                       stage->clock, services);
    // The page was given the stage's monitor, history, settings and clock, so the stage has to
    // live as long as the page does.
    stage->setParent(page);
    page->appear();
    // The page's facts are read off the event loop.
    TestSupport::spinUntil([page] { return page->inspection().details().has_value(); });
    stage->run(60);
    if (ended) {
        stage->source->processes.remove(301);
        // The monitor learns that the process is gone only by sampling again, hence one more cycle
        // after the removal.
        stage->run(1);
    }
    // Brings pending refreshes in now, so that the returned page reflects the last cycle.
    page->refresher().flush();
    page->setMinimumHeight(2000);
    return page;
}

// The two page entries need lambdas because processPage takes an argument, while the other
// builders take none.
const Gallery::Area windowProcessesArea{QStringLiteral("window-processes"), QStringLiteral("Window: process views and page frame"), {
    {QStringLiteral("table"), QStringLiteral("Process table: full, overview, empty"), processTableViews, 760, Gallery::Surface::window},
    {QStringLiteral("active"), QStringLiteral("Active processes block: two figures, one figure, empty"), activeBlocks, 560, Gallery::Surface::window},
    {QStringLiteral("frame"), QStringLiteral("Page hero (none, normal, warning with action, critical), figures, chart block"), frame, 760, Gallery::Surface::window},
    {QStringLiteral("page"), QStringLiteral("Process page, live"), [] { return processPage(false); }, 860, Gallery::Surface::window},
    {QStringLiteral("page-ended"), QStringLiteral("Process page, ended"), [] { return processPage(true); }, 860, Gallery::Surface::window},
}};

} // namespace
