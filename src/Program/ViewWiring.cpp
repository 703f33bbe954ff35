/*
 * Gathers what the main window, its pages, the preferences and the tray need from the application
 * into plain bundles of pointers, values and callbacks, so that the views need not know the
 * application object. The bundles mostly borrow: the monitors, stores and clock behind the raw
 * pointers stay with their owners and must outlive whatever uses a bundle. Values that can change
 * are mostly wrapped in callbacks and looked up when asked for. The tray's bundle builds the
 * preferences bundle on demand, while the window pages are handed one that is ready.
 */
#include "Program/ViewWiring.h"

#include "Core/AbandonableQueue.h"

#include "Alerts/SilenceCenter.h"
#include "App/AlertScriptRunner.h"
#include "App/Application.h"
#include "App/GlobalHotkey.h"
#include "App/Heartbeat.h"
#include "App/MonitorNetworkCommands.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Desktop/Relaunch.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/SpeedTest/SpeedTestFlow.h"
#include "UI/Window/EventsPage.h"
#include "UI/Window/OverviewPage.h"
#include "UI/Window/Pillars/BatteryPage.h"
#include "UI/Window/Pillars/CPUPage.h"
#include "UI/Window/Pillars/DiskPage.h"
#include "UI/Window/Pillars/GPUPage.h"
#include "UI/Window/Pillars/MemoryPage.h"
#include "UI/Window/Pillars/ThermalPage.h"
#include "UI/Window/StandardPages.h"
#include "UI/Window/WeeklySummaryPage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>

namespace Orlicat {

MainWindowController::Sources windowSources(Application &app)
{
    const Monitors &m = app.monitors();
    MainWindowController::Sources sources;
    // The shell's parts are filled by position, so the order here must follow the order in which
    // each part takes its values.
    sources.window.shell.sidebar = {m.alerts.get(), &app.heartbeat().feed(), &app.clock()};
    sources.window.shell.header = {m.alerts.get(), &app.historyStore(), m.silence.get(), &app.defaults(), &app.clock()};
    sources.window.alerts = m.alerts.get();
    sources.processes = m.processes.get();
    sources.disk = m.disk.get();
    sources.network = m.network.get();
    sources.defaults = &app.defaults();
    sources.silence = m.silence.get();
    sources.clock = &app.clock();
    return sources;
}

// Ties each section kind to what builds its page. The lambdas run later, once a PageContext
// exists, so they capture the source bundles by value: a reference to one of this function's
// locals would dangle by then.
WindowPages standardWindowPages(Application &app, const PreferencesContext &preferences)
{
    using Kind = WindowSection::Kind;
    const Monitors &m = app.monitors();
    HistoryStore *history = &app.historyStore();
    UserDefaults *defaults = &app.defaults();
    const Clock *clock = &app.clock();
    // The address of the heartbeat's own series, not a copy, so pages made later see what has been
    // added since.
    const ChartSeries *series = &app.heartbeat().series();
    // Optional, and passed on as it is: the pages that take it have to cope with an empty one.
    const std::optional<PillarPageSources> pillar
        = PillarPageSources::of(m.alerts.get(), history, clock, defaults, m.processes.get(), &app.heartbeat().feed());

    MachinePageSources machine;
    machine.network = m.network.get();
    machine.alerts = m.alerts.get();
    machine.processes = m.processes.get();
    machine.events = &history->events();
    machine.clock = clock;
    machine.readings = &app.heartbeat().feed();

    const NetworkPage::Sources network{m.network.get(), m.processes.get(), m.alerts.get(), history, m.battery.get(),
                                       defaults, clock, m.speedTests.get(), app.powerSaver(),
                                       &app.heartbeat().feed()};
    const DiskPage::Sources disk{m.disk.get(), m.alerts.get(), history, m.processes.get(), defaults, clock,
                                 &app.heartbeat().feed()};
    const OverviewPage::Sources overview{series, m.processes.get(), m.alerts.get(), history,
                                         defaults, clock, &app.heartbeat().feed()};
    const SummaryPage::Sources summary{history, m.alerts.get(), clock, defaults};

    WindowPages pages;
    pages.set(Kind::preferences, StandardPages::preferences(preferences));
    pages.set(Kind::processes, StandardPages::processes(&app.heartbeat().feed(), m.alerts.get(), defaults));
    // A guarded pointer, since the process page may ask after the memory monitor is gone; the
    // answer is then 0 bytes, which has to be read as unknown.
    const QPointer<MemoryMonitor> memory = m.memory.get();
    const auto totalMemory = [memory]() -> quint64 { return memory ? memory->totalBytes() : 0; };
    pages.set(Kind::process, StandardPages::process({m.processes.get(), history, totalMemory, defaults, clock}));
    pages.set(Kind::machine, StandardPages::machine(machine));
    pages.set(Kind::devices,
              StandardPages::devices({m.disk.get(), m.processes.get(), defaults, &app.heartbeat().feed()}));
    // The pillars share one section kind, with a second table choosing the page by pillar. Network
    // and disk bring source bundles of their own; the other five are built from the same series
    // and pillar sources.
    pages.set(Kind::pillar,
              StandardPages::pillars({
                  {Pillar::network, StandardPages::network(network)},
                  {Pillar::cpu, [series, pillar](const PageContext &c) { return CPUPage::make(series, pillar, c); }},
                  {Pillar::memory, [series, pillar](const PageContext &c) { return MemoryPage::make(series, pillar, c); }},
                  {Pillar::disk, [disk](const PageContext &c) { return DiskPage::make(disk, c); }},
                  {Pillar::gpu, [series, pillar](const PageContext &c) { return GPUPage::make(series, pillar, c); }},
                  {Pillar::battery, [series, pillar](const PageContext &c) { return BatteryPage::make(series, pillar, c); }},
                  {Pillar::thermal, [series, pillar](const PageContext &c) { return ThermalPage::make(series, pillar, c); }},
              }));
    pages.set(Kind::overview, [overview](const PageContext &c) { return OverviewPage::make(overview, c); });
    pages.set(Kind::summary, [summary](const PageContext &c) { return SummaryPage::make(summary, c); });
    pages.set(Kind::events, [history, clock](const PageContext &c) { return EventsPage::make(history, clock, c); });
    return pages;
}

namespace {

// Reads the running and the installed applications on a queue made at the
// first read; a read still under way when the last form goes is abandoned,
// not awaited.
class RunningApplicationsReader final
{
public:
    ~RunningApplicationsReader()
    {
        // The queue is missing when nothing was ever read, and then there is nothing to abandon.
        if (m_queue)
            m_queue->abandon();
    }

    void read(QObject *receiver, std::function<void(QList<RunningApplication>)> done)
    {
        // The job captures nothing of this object and gets the registry as an argument, so a read
        // that is abandoned midway does not reach back into a destroyed reader.
        queue().async(
            receiver, m_registry, [](AppRegistry &registry) { return registry.runningApplications().applications; },
            std::move(done));
    }

    void readInstalled(QObject *receiver, std::function<void(QList<DesktopEntry>)> done)
    {
        // Needs no registry: the lookup is static and takes its folders afresh on each read.
        queue().async(
            receiver,
            [] { return LinuxAppRegistry::installedApplications(LinuxAppRegistry::defaultApplicationDirs()); },
            std::move(done));
    }

private:
    // Creates the queue without a lock, so both kinds of read must be asked for from the same
    // thread.
    AbandonableQueue &queue()
    {
        if (!m_queue)
            m_queue = std::make_unique<AbandonableQueue>(QStringLiteral("me.orlicat.applications"));
        return *m_queue;
    }

    // Shared rather than owned outright, so that it can be handed to the queue along with a job.
    std::shared_ptr<AppRegistry> m_registry = std::make_shared<LinuxAppRegistry>();
    std::unique_ptr<AbandonableQueue> m_queue;
};

} // namespace

// Each call builds a new context with its own applications reader, so no queue is shared between
// two contexts.
PreferencesContext preferencesContext(Application &app)
{
    PreferencesContext context;
    context.defaults = &app.defaults();
    context.clock = &app.clock();
    context.historyStore = &app.historyStore();
    context.thermal = app.monitors().thermal.get();
    context.silenceCenter = app.monitors().silence.get();
    context.powerSaver = app.powerSaver();
    // Null when the application's hotkey is some other implementation than GlobalHotkey; users of
    // the context must check it.
    context.hotkey = dynamic_cast<GlobalHotkey *>(&app.hotkey());
    // Asked on each call rather than stored, and false once the battery monitor is gone. The
    // graphics check below works the same way.
    context.hasBattery = [battery = QPointer<BatteryMonitor>(app.monitors().battery.get())] {
        return battery && battery->powerSource().hasBattery();
    };
    context.hasGraphics = [gpu = QPointer<GPUMonitor>(app.monitors().gpu.get())] { return gpu && gpu->isAvailable(); };
    context.readNotificationStatus = [](QObject *receiver, NotificationPermission::Answer done) {
        NotificationPermission::read(QDBusConnection::sessionBus(), receiver, std::move(done));
    };
    // The folder and home are worked out once here and bound to the listing function, so later
    // listings from this context keep using the same two paths.
    const AlertScriptRunner::Setup scripts = AlertScriptRunner::Setup::user();
    context.listAlertScripts = decltype(context.listAlertScripts)::bind(
        [](const QString &folder, const QString &home) { return AlertScriptRunner::list(folder, home); },
        scripts.scriptsFolder, scripts.home);
    // Starts from an empty list so that only engines the speed test center offers remain. If it
    // offers mlab alone, the list holds just that engine's raw value; if it offers neither, it
    // stays empty.
    context.speedTestEngines.clear();
    for (const SpeedTestEngine engine : {SpeedTestEngine::networkQuality, SpeedTestEngine::mlab}) {
        if (app.monitors().speedTests->offers(engine))
            context.speedTestEngines.append(rawValue(engine));
    }
    // Taken from default options, so it names the host of the default IPv4 lookup address.
    context.publicIPHost = PublicIPLookupOptions().ipv4URL.host();
    context.loginItem = std::make_shared<AutostartEntry>(AutostartEntry::user());
    context.revealFile = [](const QString &path) {
        // The folder opener is passed along as a callback, leaving it to FileManager whether and
        // when to call it.
        FileManager::showItem(QDBusConnection::sessionBus(), path,
                              [](const QUrl &folder) { LinkOpener::openQuietly(folder); });
    };
    context.startNewInstance = [] { return Relaunch::startNewInstance(QCoreApplication::applicationFilePath()); };
    context.quit = [] { QCoreApplication::quit(); };
    context.updateCenter = app.updateCenter();
    // Keeps the unmounter's address, not its result, so each call gives the latest unmount.
    const AbstractSleepUnmounter *unmounter = &app.sleepUnmounter();
    context.lastSleepUnmount = [unmounter] { return unmounter->lastResult(); };
    // Read when the menu opens or the chooser is asked for, never on a timer,
    // and off the event loop: a stuck process's files or a stalled home may not answer.
    auto applications = std::make_shared<RunningApplicationsReader>();
    // Both callbacks hold the same reader, which lives until the last copy of either is gone; its
    // destructor then abandons a read still under way.
    context.runningApplications = [applications](QObject *receiver,
                                                 std::function<void(QList<RunningApplication>)> done) {
        applications->read(receiver, std::move(done));
    };
    context.installedApplications = [applications](QObject *receiver,
                                                   std::function<void(QList<DesktopEntry>)> done) {
        applications->readInstalled(receiver, std::move(done));
    };
    return context;
}

// Callbacks here capture the application by reference, so the context must not be used after the
// application is destroyed. The network monitor and the speed test center are dereferenced while
// it is built and must exist by then.
TrayContext trayContext(Application &app)
{
    TrayContext context;
    const Monitors &m = app.monitors();
    UserDefaults &defaults = app.defaults();
    const Clock *clock = &app.clock();
    context.icon = {&app.heartbeat().feed(), m.alerts.get(), &defaults};
    PopoverSources &popover = context.popover;
    popover.engine = m.alerts.get();
    popover.readings = &app.heartbeat().feed();
    popover.network = &MonitorNetworkCommands::of(*m.network);
    popover.events = &app.historyStore().events();
    popover.series = &app.heartbeat().series();
    popover.silence = {&defaults, m.silence.get(), clock};
    popover.defaults = &defaults;
    popover.clock = clock;
    popover.processActions = ProcessActions::Environment::system(m.processes.get());
    SpeedTestCenter *speedTests = m.speedTests.get();
    // Looked up on each call, so the popover learns of a test that began after this context was
    // made.
    popover.speedTestRunning = [speedTests] { return !speedTests->isIdle(); };
    popover.speedTests = {speedTests, m.network.get(), app.powerSaver(), clock,
                          SpeedTestFlow::starter(*m.network, *speedTests, defaults)};
    context.advanced = {m.processes.get(), &app.historyStore()};
    context.notifications = &app.notificationManager();
    context.openSection = [&app](const WindowSection &section) { app.openSection(section); };
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // copy the window.
    context.mainWindow = [&app]() -> AbstractMainWindow & { return app.mainWindow(); };
    // Built anew on each call, so values read while building it, such as the offered engines, are
    // current whenever preferences are asked for.
    context.preferences = [&app] { return preferencesContext(app); };
    context.owner = &app;
    return context;
}

} // namespace Orlicat
