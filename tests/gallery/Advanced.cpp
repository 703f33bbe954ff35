// The Advanced dashboard: the whole column in its everyday and alert states,
// and every block on its own in its telling states.

#include "Gallery.h"
#include "PopoverStage.h"

#include "Alerts/AlertEngine.h"
#include "UI/Popover/AdvancedDashboard.h"
#include "UI/Popover/EventsSection.h"
#include "UI/Popover/PillarSections.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/ProcessSection.h"
#include "UI/Popover/SectionView.h"
#include "Kit/ThemeState.h"

#include <QVBoxLayout>

#include <cmath>

using namespace Orlicat;
using Gallery::Stage;

namespace {

// A wavy series over the last `seconds` before `now`, one sample every `step` seconds.
QList<Sample> wave(const QDateTime &now, int seconds, int step, double base, double swing, double period = 40)
{
    QList<Sample> samples;
    // Ids count up from 0 within one call, so two series built separately carry the same ids.
    int id = 0;
    // Both ends are included: 300 s at a step of 5 gives 61 samples, the last one exactly at
    // `now`. The step must be positive or the loop does not end. The two sines together reach at
    // most 1.3 times `swing`, so base 22 with swing 8 stays between 11.6 and 32.4.
    for (int t = -seconds; t <= 0; t += step)
        samples.append({id++, now.addSecs(t), base + swing * std::sin(t / period) + swing * 0.3 * std::sin(t / 7.0)});
    return samples;
}

// Fills the rows of a connected computer. The offline scene starts from this result and takes
// parts away, so a value added here shows up there too.
NetworkSectionInputs networkOnline(const QDateTime &now)
{
    NetworkSectionInputs in;
    in.isConnected = true;
    in.pingInterval = 5;
    NetworkSectionInputs::Target first;
    first.host = QStringLiteral("1.1.1.1");
    first.latencyMs = 18.4;
    first.lossPercent = 0;
    first.jitterMs = 2.1;
    NetworkSectionInputs::Target second;
    second.host = QStringLiteral("dns.google");
    second.latencyMs = 24;
    // Only this target carries a ready-made latency text; the first one leaves the field unset, so
    // the two rows cover both forms of input.
    second.latencyText = QStringLiteral("24 ms");
    second.lossPercent = 5;
    second.level = AlertLevel::warning;
    in.targets = {first, second};
    in.routerProbed = true;
    in.routerValue = QStringLiteral("2.8 ms");
    in.dns = DNSProbe::Outcome::answered(14);
    in.publicIPEnabled = true;
    in.ipv4 = QStringLiteral("203.0.113.24");
    in.vpns = {QStringLiteral("Work · WireGuard")};
    in.wifiRSSI = -58;
    in.wifiName = QStringLiteral("Casa Azul");
    in.signal = WiFiQuality::good;
    // Traffic figures are binary multiples: 310 × 1024 is 317,440, and 3.7 × 1073741824 is about
    // 3.97 billion.
    in.download = 2.4 * 1048576;
    in.upload = 310 * 1024;
    in.todayDown = 3.7 * 1073741824.0;
    in.todayUp = 420 * 1048576.0;
    in.latencySeries = wave(now, 300, 5, 22, 8);
    return in;
}

// Every level other than normal is treated alike: the load is scaled up and the advice with its
// quit action is added.
CPUSectionInputs cpuInputs(const QDateTime &now, AlertLevel level)
{
    CPUSectionInputs in;
    in.level = level;
    // One factor scales the total and both parts, so they keep adding up: at 4.5 the total is
    // 0.63, made of 0.405 user and 0.225 system.
    const double scale = level == AlertLevel::normal ? 1 : 4.5;
    in.total = 0.14 * scale;
    in.user = 0.09 * scale;
    in.system = 0.05 * scale;
    // `i % 5` repeats five loads from 0.05 to 0.29 over the 16 cores. Scaled by 4.5 the largest
    // would be 1.305, so std::min holds each core at 1.0, a full core.
    for (int i = 0; i < 16; ++i)
        in.perCore.append(std::min(1.0, (0.05 + 0.06 * (i % 5)) * scale));
    // The series are in percent while the fields above are fractions: a base of 9 here goes with
    // 0.09 in `user`.
    in.userSeries = wave(now, 300, 5, 9 * scale, 4 * scale);
    in.systemSeries = wave(now, 300, 5, 5 * scale, 2 * scale, 25);
    if (level != AlertLevel::normal) {
        in.advice = QStringLiteral("Blender is using the most processor time.");
        // The number 4100 and the name are those of the Blender row in processInputs(); keep them
        // in step.
        in.action = AdviceAction::quit({4100, 9, QStringLiteral("Blender"), QStringLiteral("blender")});
    }
    return in;
}

MemorySectionInputs memoryInputs(const QDateTime &now, AlertLevel level)
{
    MemorySectionInputs in;
    in.level = level;
    // The ull suffix is needed: shifting a 32-bit int this far would overflow.
    in.total = 16ull << 30;
    in.used = level == AlertLevel::normal ? 9ull << 30 : 15ull << 30;
    // The compressed part is the remainder instead of a third product, so the three parts add up
    // to `used` even where the tenths do not divide evenly. For 9 GiB that is about 5.4, 1.8 and
    // 1.8.
    in.app = in.used * 6 / 10;
    in.wired = in.used * 2 / 10;
    in.compressed = in.used - in.app - in.wired;
    in.free = in.total - in.used;
    in.pressure = level == AlertLevel::normal ? MemoryPressure::normal : MemoryPressure::warning;
    in.swapUsed = level == AlertLevel::normal ? 512ull << 20 : 3ull << 30;
    // At the normal level the swap growth, its level, the advice and the action keep their
    // defaults.
    if (level != AlertLevel::normal) {
        in.swapChange = 2.1 * 1073741824.0;
        in.swapLevel = AlertLevel::warning;
        in.advice = QStringLiteral("Firefox is using the most memory. Quitting it frees about 6.2 GB.");
        // 4242 is also the highlighted process in processInputs(), so the advice and the process
        // list of the alert dashboard point at the same row.
        in.action = AdviceAction::quit({4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")});
    }
    // The swing of 8 adds at most 10.4 either way, which keeps the normal curve below 30.4 and the
    // raised one above 59.6; the two states never overlap.
    in.pressureSeries = wave(now, 300, 5, level == AlertLevel::normal ? 20 : 70, 8);
    return in;
}

DiskSectionInputs diskInputs(const QDateTime &now)
{
    DiskSectionInputs in;
    in.readIOPS = 412;
    in.writeIOPS = 89;
    in.volumeName = QStringLiteral("Linux");
    // Volume sizes are round decimal numbers, unlike the powers of two used for memory.
    in.availableBytes = 212'000'000'000;
    in.driveHealth = QStringLiteral("Good · 3% worn");
    // The second volume combines two cases in one row: a name long enough to strain the layout and
    // little space left, with the warning level set by hand rather than worked out from the bytes.
    in.volumes = {{QStringLiteral("/media/me/Backup"), QStringLiteral("Backup"), 1'200'000'000'000, AlertLevel::normal},
                  {QStringLiteral("/media/me/long"),
                   QStringLiteral("Photographs and Videos of the Summer Holidays 2025"), 4'000'000'000,
                   AlertLevel::warning}};
    in.openFiles = 12840;
    in.readSeries = wave(now, 300, 10, 300, 200);
    // The shorter period keeps writes from moving in step with reads. With swing 60 the curve
    // stays between 2 and 158; a swing above about 61 could take it below zero.
    in.writeSeries = wave(now, 300, 10, 80, 60, 20);
    return in;
}

GPUSectionInputs gpuInputs(const QDateTime &now)
{
    GPUSectionInputs in;
    in.usage = 0.37;
    // 1.5 GiB: 1.5 × 1073741824.
    in.usedMemory = 1610612736;
    in.name = QStringLiteral("AMD Radeon 780M");
    // In percent, near the 0.37 given as a fraction in `usage`.
    in.usageSeries = wave(now, 300, 5, 35, 15);
    return in;
}

BatterySectionInputs batteryInputs(const QDateTime &now)
{
    BatterySectionInputs in;
    in.percent = 84;
    in.powerText = QStringLiteral("On battery · 9.8 W · 5 h 10 min");
    in.healthText = QStringLiteral("312 cycles · Health 91%");
    in.registryTemperature = 31.4;
    // The same 9.8 W is written out in `powerText`, which is fixed text, so the two have to be
    // changed together.
    in.systemWatts = 9.8;
    in.powerSaver = true;
    in.accessories = {{QStringLiteral("MX Master 3"), 40}, {QStringLiteral("Keychron K2"), 20}};
    // With a period of 200 the 300 s cover only 1.5 radians of the main sine, less than a quarter
    // of a cycle, so the charge drifts slowly instead of waving.
    in.percentSeries = wave(now, 300, 10, 85, 1, 200);
    return in;
}

ThermalSectionInputs thermalInputs(const QDateTime &now, bool sensor)
{
    ThermalSectionInputs in;
    in.stateLabel = QStringLiteral("Nominal");
    in.explanation = QStringLiteral("The computer is running at a comfortable temperature.");
    // Without a sensor the temperatures, the fan text and the curve stay at their defaults, which
    // leaves the section only the state label and the explanation.
    if (sensor) {
        in.cpuTemperature = 52;
        in.gpuTemperature = 47;
        in.fanText = QStringLiteral("Fan 2,100 rpm");
        in.cpuSeries = wave(now, 300, 5, 52, 4);
    }
    return in;
}

ProcessSection::Inputs processInputs()
{
    ProcessSection::Inputs in;
    // The names come in as UTF-8 literals. An empty icon string is passed for processes that have
    // no icon name.
    const auto usage = [](qint32 pid, const char *name, const char *icon, double cpu, quint64 memory) {
        ProcessUsage u;
        u.id = pid;
        u.name = QString::fromUtf8(name);
        u.icon = QString::fromUtf8(icon);
        u.cpuPercent = cpu;
        u.memoryBytes = memory;
        return u;
    };
    // The rows are written in falling processor order; nothing here sorts them. Blender's 131.2
    // goes past 100 percent, as a process busy on more than one core can.
    in.top = {usage(4100, "Blender", "blender", 131.2, 3ull << 30), usage(4242, "Firefox", "firefox", 84.5, 6ull << 30),
              usage(812, "gnome-shell", "", 12.3, 420ull << 20), usage(990, "Xwayland", "", 3.1, 120ull << 20),
              usage(5120, "Files", "org.gnome.Nautilus", 0.4, 95ull << 20)};
    // Index 1 is Firefox, the process that `highlighted` names by its id, so one row carries both
    // marks. Reordering the list would move this mark to another process but not the highlight.
    in.top[1].isUnresponsive = true;
    in.highlighted = 4242;
    return in;
}

EventsSection::Inputs eventInputs(const QDateTime &now)
{
    EventsSection::Inputs in;
    in.now = now;
    // Times are given as seconds before `now`. An event without `lasted` gets no end time, which
    // is what makes it an ongoing one.
    const auto event = [&](qint64 id, AlertLevel level, const char *title, int startedAgo, std::optional<int> lasted) {
        ProblemEvent e;
        e.id = id;
        e.level = level;
        e.title = QString::fromUtf8(title);
        e.message = e.title;
        e.startedAt = now.addSecs(-startedAgo);
        if (lasted) {
            // The end is counted from the start, so `lasted` must not exceed `startedAgo` or the
            // event would end in the future. Started 7200 s ago and lasting 540 s, the connection
            // event ended 6660 s ago.
            e.endedAt = e.startedAt.addSecs(*lasted);
            e.warningSeconds = *lasted;
        }
        return e;
    };
    // Newest first, with falling ids. The oldest started 90000 s ago, which is 25 hours, so it
    // falls on an earlier day than `now`.
    in.events = {event(3, AlertLevel::warning, "Memory is under pressure", 300, std::nullopt),
                 event(2, AlertLevel::critical, "The internet connection dropped while a very long title ran on",
                       7200, 540),
                 event(1, AlertLevel::warning, "The processor was busy", 90000, 1260)};
    in.eventsLoaded = true;
    // Both summaries are ready-made text and are not derived from the list above, so editing the
    // events leaves them unchanged.
    in.summary = QStringLiteral("4 problems · 42 min · 12.4 GB");
    in.summaryHeadline = QStringLiteral("4 problems in the last 7 days, 42 min in all.");
    return in;
}

// One block on the popover's surface.
QWidget *block(const std::function<SectionModel(const QDateTime &)> &model)
{
    auto *holder = new QWidget;
    // The stage is allocated with the holder as its parent, not placed on the stack, so that the
    // settings and the clock handed to the view outlast this function.
    auto *stage = new Stage(holder);
    auto *view = new PillarSectionView(stage->sources().processActions, stage->defaults, stage->clock, nullptr, holder);
    // The model is built once, from the stage's clock, and the reader below returns a copy of it.
    // A later refresh therefore shows the same content.
    const SectionModel shown = model(stage->clock.now());
    view->setReader([shown](SectionSeries &) { return shown; });
    // The reader has to be set before this call, since the refresh takes its content from it.
    view->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

// The palette is asked for at each use and not stored. The readers in dashboard() call this
// whenever they run, while a model made for block() keeps the colours it was built with.
const Palette &palette()
{
    return ThemeState::shared().palette();
}

// Both variants show the same readings except for memory. With `alert` the memory pillar goes to
// warning in the engine, the stage is muted, and two sections are hidden by setting.
QWidget *dashboard(bool alert)
{
    auto *holder = new QWidget;
    auto *stage = new Stage(holder);
    auto *engine = new AlertEngine(stage->defaults, stage->clock, std::nullopt, {}, holder);
    PillarStatuses statuses;
    // Each entry must name its own pillar; those not raised below keep their default level.
    for (const Pillar pillar : allCases<Pillar>())
        statuses[pillar].pillar = pillar;
    if (alert) {
        statuses[Pillar::memory].level = AlertLevel::warning;
        statuses[Pillar::memory].summary = QStringLiteral("Under pressure");
        stage->mute();
        // Both sections are hidden by the same setting, but only memory has a raised level, so the
        // scene shows how the two cases differ. The setting is written before the dashboard is
        // built.
        stage->defaults.setValue(SettingsKey::advancedHiddenSections, QStringLiteral("memory,gpu"));
    }
    // Publishing comes before the dashboard is created, so the levels are in place when the layout
    // reader below asks the engine for them.
    engine->publish(statuses);
    PopoverSources sources = stage->sources();
    // Only the engine is replaced in this local copy; the other sources remain those of the stage.
    sources.engine = engine;
    const QDateTime now = stage->clock.now();
    auto *view = new AdvancedDashboard(sources, PopoverActions{}, {}, holder);
    view->header()->setFacts({true, QStringLiteral("Wi-Fi"), QStringLiteral("Casa Azul"), QStringLiteral("wlp2s0")});
    // The first function answers true for every section, so none is left out on its account. The
    // second asks the engine at each call instead of keeping a level.
    view->setLayoutReader([](DashboardSection) { return true; },
                          [engine](Pillar pillar) { return engine->level(pillar); });
    // This must agree with the level published for the memory pillar above, or the headline and
    // the memory block would contradict each other.
    const AlertLevel memoryLevel = alert ? AlertLevel::warning : AlertLevel::normal;
    // The readers capture `now` by value because they are called after this function's locals are
    // gone, and all curves then end at the same moment.
    view->blocks().setReader(DashboardSection::network,
                           [now](SectionSeries &) { return PillarSections::network(networkOnline(now), palette()); });
    // The processor stays at normal in both variants, which leaves memory as the single problem.
    view->blocks().setReader(DashboardSection::cpu, [now](SectionSeries &) {
        return PillarSections::cpu(cpuInputs(now, AlertLevel::normal), palette());
    });
    view->blocks().setReader(DashboardSection::memory, [now, memoryLevel](SectionSeries &) {
        return PillarSections::memory(memoryInputs(now, memoryLevel), palette());
    });
    view->blocks().setReader(DashboardSection::disk,
                           [now](SectionSeries &) { return PillarSections::disk(diskInputs(now), palette()); });
    view->blocks().setReader(DashboardSection::gpu,
                           [now](SectionSeries &) { return PillarSections::gpu(gpuInputs(now), palette()); });
    view->blocks().setReader(DashboardSection::battery,
                           [now](SectionSeries &) { return PillarSections::battery(batteryInputs(now), palette()); });
    view->blocks().setReader(DashboardSection::thermal, [now](SectionSeries &) {
        return PillarSections::thermal(thermalInputs(now, true), palette());
    });
    view->refreshNow();
    // These two sections are looked up after the first refresh and have readers of their own type.
    // If a section is absent or of another class, qobject_cast gives null and its reader is
    // skipped.
    if (auto *processes = qobject_cast<ProcessSection *>(view->blocks().section(DashboardSection::processes)))
        processes->setReader([] { return processInputs(); });
    if (auto *events = qobject_cast<EventsSection *>(view->blocks().section(DashboardSection::events)))
        events->setReader([now] { return eventInputs(now); });
    // A second refresh is needed for the readers set since the first one to be used.
    view->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

QWidget *everythingHidden()
{
    auto *holder = new QWidget;
    auto *stage = new Stage(holder);
    // The whole default order is stored as the hidden list, so a section added to that order is
    // covered without a change here.
    stage->defaults.setValue(SettingsKey::advancedHiddenSections, DashboardSections::defaultOrder());
    auto *view = new AdvancedDashboard(stage->sources(), PopoverActions{}, {}, holder);
    // Offline header: the flag is false and the three texts are empty.
    view->header()->setFacts({false, {}, {}, {}});
    view->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return holder;
}

QWidget *processes()
{
    auto *holder = new QWidget;
    auto *stage = new Stage(holder);
    // The first two arguments are null, so the rows can only come from the reader.
    auto *view = new ProcessSection(nullptr, nullptr, &stage->defaults, {}, holder);
    view->setReader([] { return processInputs(); });
    view->refreshNow();
    auto *empty = new ProcessSection(nullptr, nullptr, &stage->defaults, {}, holder);
    // No rows, with the order set to network, gives the empty state of that order.
    empty->setReader([] {
        ProcessSection::Inputs in;
        in.sort = ProcessSort::network;
        return in;
    });
    empty->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->addWidget(empty);
    return holder;
}

QWidget *events()
{
    auto *holder = new QWidget;
    auto *stage = new Stage(holder);
    auto *view = new EventsSection(nullptr, stage->clock, {}, holder);
    const QDateTime now = stage->clock.now();
    view->setReader([now] { return eventInputs(now); });
    view->refreshNow();
    auto *none = new EventsSection(nullptr, stage->clock, {}, holder);
    // `eventsLoaded` is true while the list is empty, which tells "none recorded" apart from
    // events that have not been loaded yet.
    none->setReader([now] {
        EventsSection::Inputs in;
        in.now = now;
        in.eventsLoaded = true;
        return in;
    });
    none->refreshNow();
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    layout->addWidget(none);
    return holder;
}

// Each scene is a function and not a finished widget: this constant is initialized at namespace
// scope, before main() can create the QApplication that widgets need.
const Gallery::Area advancedArea{
    QStringLiteral("advanced"),
    QStringLiteral("Popover: Advanced dashboard and its sections"),
    {
        {QStringLiteral("dashboard"), QStringLiteral("Advanced dashboard, everything normal"),
         [] { return dashboard(false); }},
        {QStringLiteral("dashboard-alert"),
         QStringLiteral("Memory warning: headline, muted, hidden memory block back in its place, no GPU block"),
         [] { return dashboard(true); }},
        {QStringLiteral("everything-hidden"), QStringLiteral("Every section hidden, offline header"),
         everythingHidden},
        {QStringLiteral("network-online"), QStringLiteral("Network: every row of a connected computer"),
         [] { return block([](const QDateTime &now) { return PillarSections::network(networkOnline(now), palette()); }); }},
        {QStringLiteral("network-offline"), QStringLiteral("Network: offline, the engine not yet at a level"),
         [] {
             return block([](const QDateTime &now) {
                 // Only the connection flag and the latency curve change; the targets, the
                 // addresses and the Wi-Fi values stay as in the connected scene.
                 NetworkSectionInputs in = networkOnline(now);
                 in.isConnected = false;
                 in.latencySeries.clear();
                 return PillarSections::network(in, palette());
             });
         }},
        {QStringLiteral("network-no-targets"), QStringLiteral("Network: no targets, download rate and traffic chart"),
         [] {
             return block([](const QDateTime &now) {
                 NetworkSectionInputs in;
                 in.isConnected = true;
                 in.download = 1048576;
                 // Swing 400000 moves the rate by at most 520000, so it stays between 80000 and
                 // 1120000 and never turns negative.
                 in.downloadSeries = wave(now, 300, 5, 600000, 400000);
                 return PillarSections::network(in, palette());
             });
         }},
        {QStringLiteral("cpu-warning"), QStringLiteral("CPU at warning: above the limit, 16 cores, quit button"),
         [] { return block([](const QDateTime &now) { return PillarSections::cpu(cpuInputs(now, AlertLevel::warning), palette()); }); }},
        {QStringLiteral("memory-warning"), QStringLiteral("Memory at warning: pressure, swap growth, composition"),
         [] { return block([](const QDateTime &now) { return PillarSections::memory(memoryInputs(now, AlertLevel::warning), palette()); }); }},
        {QStringLiteral("disk"), QStringLiteral("Disk: drive health, two external volumes (one long, one low)"),
         [] { return block([](const QDateTime &now) { return PillarSections::disk(diskInputs(now), palette()); }); }},
        {QStringLiteral("gpu"), QStringLiteral("Graphics"),
         [] { return block([](const QDateTime &now) { return PillarSections::gpu(gpuInputs(now), palette()); }); }},
        {QStringLiteral("battery"), QStringLiteral("Battery: every row"),
         [] { return block([](const QDateTime &now) { return PillarSections::battery(batteryInputs(now), palette()); }); }},
        {QStringLiteral("thermal-sensor"), QStringLiteral("Thermal with a CPU sensor"),
         [] { return block([](const QDateTime &now) { return PillarSections::thermal(thermalInputs(now, true), palette()); }); }},
        {QStringLiteral("thermal-state"), QStringLiteral("Thermal without a sensor: the state and its explanation"),
         [] { return block([](const QDateTime &now) { return PillarSections::thermal(thermalInputs(now, false), palette()); }); }},
        {QStringLiteral("processes"), QStringLiteral("Processes: highlighted culprit, not responding; empty network order"),
         processes},
        {QStringLiteral("events"), QStringLiteral("Events: ongoing first, a long title, the week; then none recorded"),
         events},
    }};

} // namespace
