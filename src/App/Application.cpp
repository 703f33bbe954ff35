/*
 * Assembles the running program from a bundle of sources and services, then carries it through
 * launch, requests and quit. The constructor turns the bundle into monitors, stores and services,
 * with do-nothing ones where a service is absent, and hands the heartbeat and the settings applier
 * pointers to them. The launch step wires callbacks between the components, makes the tray item
 * and popover, and applies the settings before it listens for changes. Links, notifications and
 * the hotkey end in the popover or the main window. The end runs once, by an explicit call or from
 * the destructor, against one shared deadline.
 */
#include "App/Application.h"

#include "History/DatabaseFiles.h"
#include "Intents/AppIntentHost.h"
#include "Intents/WidgetBridge.h"

#include "Settings/AppLanguage.h"
#include "Core/Clock.h"
#include "Core/Collector.h"
#include "Core/Logging.h"
#include "Settings/SettingsDefault.h"
#include "Settings/SettingsFolder.h"
#include "Settings/SettingsKey.h"
#include "Core/Translations.h"
#include "App/GlobalHotkey.h"
#include "App/UpdateCenter.h"
#include "Core/AppInfo.h"
#include "Settings/UserDefaults.h"
#include "History/EventStore.h"
#include "History/HistoryStore.h"
#include "Monitors/System/AccessoryBattery.h"
#include "Monitors/System/CPUMonitor.h"
#include "Monitors/System/DisplayMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Monitors/System/MemoryMonitor.h"
#include "Monitors/System/ThermalMonitor.h"
#include "Monitors/System/USBDriveWatcher.h"
#include "Platform/CpuMemory/CpuLoadSource.h"
#include "Platform/CpuMemory/MemoryPressureEventSource.h"
#include "Platform/CpuMemory/MemorySource.h"
#include "Platform/Display/ScreenSource.h"
#include "Platform/Notifications/DoNotDisturb.h"
#include "Platform/Notifications/NotificationServer.h"
#include "Platform/Graphics/GPUStatistics.h"
#include "Platform/Power/PowerSaver.h"
#include "Platform/Power/PowerSupplies.h"
#include "Platform/Power/PowerSupplyEvents.h"
#include "Platform/Thermal/ThermalSensorEvents.h"
#include "Platform/Thermal/ThermalSensors.h"
#include "Platform/Thermal/ThermalState.h"
#include "Platform/Power/SleepWatcher.h"
#include "Platform/Usb/UsbEventSource.h"
#include "Core/UserHomes.h"
#include "App/AlertScriptRunner.h"
#include "App/DoNotDisturbFilter.h"
#include "App/NotificationManager.h"
#include "App/SystemMonitorLookup.h"
#include "App/OrderedShutdown.h"
#include "App/AppResponsiveness.h"
#include "App/ProfileAutomationCenter.h"
#include "Platform/Display/WindowPinger.h"
#include "Platform/Hotkey/X11HotkeyRegistrar.h"
#include "Platform/Proc/AppLaunchWatcher.h"
#include "Platform/Proc/AppRegistry.h"
#include "App/WakeHandler.h"
#include "Monitors/Storage/SleepUnmounter.h"
#include "Shared/WidgetRoute.h"

#include <QDBusConnection>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

#include <chrono>

namespace Orlicat {

namespace {

// No display server: no screens.
class NoScreens final : public ScreenSource
{
public:
    QList<ScreenDescription> screens() const override { return {}; }
};

// Unmounts the plugged-in drives around sleep through UDisks2 and logind.
class SystemSleepUnmounter final : public AbstractSleepUnmounter
{
public:
    SystemSleepUnmounter() : m_unmounter(SleepUnmounter::Setup::system()) {}
    void setEnabled(bool enabled) override { m_unmounter.setEnabled(enabled); }
    void setBeforeSleep(std::function<void(std::function<void()>)> work) override
    {
        m_unmounter.setBeforeSleep(std::move(work));
    }
    void systemDidWake(std::function<void(const QStringList &)> done) override
    {
        m_unmounter.systemDidWake(std::move(done));
    }
    std::optional<SleepUnmountResult> lastResult() const override { return m_unmounter.lastResult(); }

private:
    SleepUnmounter m_unmounter;
};

// The data folder of the history databases and the notifications' own state.
QString folderOf(const Application::Platform &platform)
{
    // An empty dataDirectory falls back to the history's own default folder. Platform::system()
    // appends "/orlicat" to whatever location it gets, so its value is never empty and wins here.
    return platform.dataDirectory.isEmpty() ? DatabaseFiles::directory() : platform.dataDirectory;
}

// Tells the user of a fault once per run: a notice for each kind.
void noticeOnce(AbstractNotificationManager &notifications, bool &told, const QString &summary, const QString &body)
{
    // std::exchange sets the flag and hands back its old value in one step: the first call reads
    // false and posts, the second reads true and returns. The flag belongs to the caller, so
    // faults with separate flags don't silence one another.
    if (std::exchange(told, true))
        return;
    notifications.postNotice(summary, body);
}

void closePopover(AbstractPopover *popover)
{
    // The pointer is null until the launch has made the popover; a request that comes earlier
    // passes through here without effect.
    if (popover && popover->isShown())
        popover->close();
}

// A hotspot link switches the profiles that follow it.
void meteredKindChanged(AbstractProfileAutomation &automation, std::optional<MeteredKind> kind)
{
    // A kind of none counts as no hotspot.
    const bool hotspot = kind == MeteredKind::hotspot;
    const std::optional<bool> known = automation.hotspotActive();
    // The stored state has three values. While nothing is known, even a first "no hotspot" goes on
    // to be stored and evaluated; after that, a kind of none against a known false returns here,
    // while a hotspot against false goes on.
    if (known && *known == hotspot)
        return;
    automation.setHotspotActive(hotspot);
    automation.evaluate(automation.runningApps(), hotspot);
}

} // namespace

// These four are defaulted here and not in the header, because the unique_ptr members point to
// types the header only forward-declares, and destroying them needs the full types included above.
Application::Platform::Platform() = default;
Application::Platform::~Platform() = default;
Application::Platform::Platform(Platform &&) noexcept = default;
Application::Platform &Application::Platform::operator=(Platform &&) noexcept = default;

// Fills in this machine's sources. Members it leaves alone, such as services.notifications,
// services.widgetBridge, usbEvents and the factories, keep their empty defaults; a caller may set
// them before the Application takes the bundle, and the constructor and the launch decide what an
// absent one means.
Application::Platform Application::Platform::system(std::unique_ptr<ScreenSource> screens)
{
    Platform platform;
    Services &services = platform.services;
    platform.clock = &Clock::system();
    platform.defaults = &UserDefaults::standard();
    platform.dataDirectory =
        UserHomes::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orlicat");
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it can't tell; that becomes 1, so the count is at least one.
    platform.processorCount = online > 0 ? int(online) : 1;
    // Set ahead of the readers below, which are given it when they are made.
    platform.root = SysRoot::system();
    platform.cpu = std::make_unique<ProcStatCpuLoadSource>(platform.root);
    platform.memory = std::make_unique<ProcMemorySource>(platform.root);
    platform.memoryEvents = std::make_unique<PsiPressureEventSource>(platform.root);
    platform.storage = StorageSources::system();
    platform.network = NetworkMonitor::Platform::system();
    platform.gpu = std::make_unique<DrmGPUStatisticsSource>(platform.root);
    platform.powerSupplies = std::make_unique<SysfsPowerSupplyReader>(platform.root);
    platform.powerSupplyEvents = std::make_unique<UdevPowerSupplyEvents>();
    const QDBusConnection systemBus = QDBusConnection::systemBus();
    platform.powerSaver = std::make_unique<PowerProfilesPowerSaver>(systemBus);
    platform.readAccessories = BatteryMonitor::AccessoryReader::bind(
        [](const QDBusConnection &systemBus) { return AccessoryBatteries::read(systemBus); }, systemBus);
    platform.thermalSensors = std::make_unique<HwmonSensorSource>(platform.root);
    platform.thermalSensorEvents = udevThermalSensorEvents();
    platform.thermalState = std::make_unique<ThermalZoneStateSource>(platform.root);
    platform.screens = std::move(screens);
    platform.sleepWatcher = std::make_unique<LogindSleepWatcher>(systemBus);
    services.sleepUnmounter = std::make_unique<SystemSleepUnmounter>();
    platform.doNotDisturb = DesktopDoNotDisturb::system(QDBusConnection::sessionBus());
    platform.notificationServer = std::make_unique<NotificationServer>(QDBusConnection::sessionBus());
    // Both pointers are dereferenced here, which is why clock and defaults are set at the top of
    // this function. The hotkey and the profile automation below rely on defaults in the same way.
    services.shortcutRunner = std::make_unique<AlertScriptRunner>(*platform.defaults, *platform.clock,
                                                                  AlertScriptRunner::Setup::user());
    platform.bootDate = systemBootTime();
    services.updateCenter = std::make_unique<UpdateCenter>(AppInfo::isPackaged(), &UpdateCenter::systemUpdater);
    services.responsiveness =
        std::make_unique<AppResponsiveness>(std::make_shared<X11WindowPinger>(), platform.root);
    services.hotkey = std::make_unique<GlobalHotkey>(std::make_unique<X11HotkeyRegistrar>(), *platform.defaults);
    services.profileAutomation = std::make_unique<ProfileAutomationCenter>(
        *platform.defaults, std::make_shared<LinuxAppRegistry>(platform.root),
        new AppLaunchWatcher(QDBusConnection::sessionBus()));
    return platform;
}

// Builds the components and leaves much of the wiring between them to
// applicationDidFinishLaunching(). The references m_clock and m_defaults are bound after
// m_platform has been moved in, and a null pointer there means the system clock or the standard
// settings.
Application::Application(Platform platform, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(platform))
    , m_clock(m_platform.clock ? *m_platform.clock : Clock::system())
    , m_defaults(m_platform.defaults ? *m_platform.defaults : UserDefaults::standard())
{
    // From here on p is the member, not the parameter, which was moved from. A unique_ptr passed
    // on with std::move leaves null behind in it. Sources passed with get() stay owned by it, and
    // as m_platform is declared before m_monitors, it is destroyed after the monitors that were
    // given those raw pointers.
    Platform &p = m_platform;
    Services &services = p.services;
    if (!p.screens)
        p.screens = std::make_unique<NoScreens>();

    // The creation order is the order in which the components may rely on each other.
    m_monitors.collector = std::make_unique<Collector>(Collector::Role::Shared);
    m_monitors.cpu = std::make_unique<CPUMonitor>(std::move(p.cpu), m_clock);
    m_monitors.memory = std::make_unique<MemoryMonitor>(std::move(p.memory), std::move(p.memoryEvents), m_clock);
    m_monitors.disk = std::make_unique<DiskMonitor>(m_clock, p.storage, p.readSSDHealth);
    m_monitors.speedTests = std::make_unique<SpeedTestCenter>(
        m_clock, p.speedTestEngines ? std::move(*p.speedTestEngines) : SpeedTestCenter::Engines::system());
    // Declared before the network monitor, the centre outlives it: the monitor need not own it.
    SpeedTestCenter *const speedTests = m_monitors.speedTests.get();
    // The empty deleter makes this a shared_ptr that frees nothing; the usual one would delete the
    // centre a second time, since m_monitors.speedTests already owns it. Both members have to be
    // set before p.network is moved into the monitor below.
    p.network.speedTest = std::shared_ptr<MeteredLinkListener>(speedTests, [](MeteredLinkListener *) {});
    p.network.speedTestIsIdle = [speedTests] { return speedTests->isIdle(); };
    m_monitors.network = std::make_unique<NetworkMonitor>(m_clock, std::move(p.network));
    // A clock the caller gave is kept. The check has to come before the dependencies are moved
    // into the monitor.
    if (!p.processes.clock)
        p.processes.clock = &m_clock;
    m_monitors.processes = std::make_unique<ProcessMonitor>(std::move(p.processes));
    if (!p.canTerminate) {
        // The walk's last look, read off the event loop; the monitor outlives the engine and the heartbeat.
        const ProcessMonitor *processes = m_monitors.processes.get();
        // Written back into p so that the alert engine and, through AppParts, the heartbeat and
        // the settings applier are given the same check. It holds a plain pointer to the process
        // monitor, so that monitor has to exist by now.
        p.canTerminate = [processes](qint32 pid) { return processes->canTerminate(pid); };
    }
    m_monitors.responsiveness =
        services.responsiveness ? std::move(services.responsiveness) : std::make_unique<NoResponsivenessProbe>();

    m_monitors.gpu = std::make_unique<GPUMonitor>(p.gpu, m_clock);
    m_monitors.battery = std::make_unique<BatteryMonitor>(p.powerSupplies, p.powerSupplyEvents.get(),
                                                        p.powerSaver.get(), p.readAccessories, m_clock);
    m_monitors.thermal = std::make_unique<ThermalMonitor>(p.thermalSensors, p.thermalState, m_clock,
                                                        p.thermalSensorEvents.get());

    m_monitors.usbDrives = std::make_unique<USBDriveWatcher>(std::move(p.usbEvents), p.root);
    m_monitors.displays = std::make_unique<DisplayMonitor>(std::move(p.screens), p.root);

    m_monitors.alerts = std::make_unique<AlertEngine>(m_defaults, m_clock, p.bootDate, p.canTerminate);
    // Made before the notification manager, which is given a reference to it.
    m_monitors.silence = std::make_unique<SilenceCenter>(m_defaults, m_clock.now());
    // Three cases in order of preference: a manager the caller gave, one built over the desktop's
    // notification server, or a do-nothing one. A bundle straight from Platform::system() has a
    // server and no manager, so it takes the second.
    if (services.notifications) {
        m_notificationManager = std::move(services.notifications);
    } else if (p.notificationServer) {
        NotificationManager::Setup setup;
        setup.digestStatePath = folderOf(p) + QStringLiteral("/digest-date");
        auto manager = std::make_unique<NotificationManager>(*p.notificationServer, m_defaults, *m_monitors.silence,
                                                             m_clock, std::move(setup));
        // Offered once the scan of the applications folders has answered.
        NotificationManager *made = manager.get();
        // The plain pointer still points to the manager after the unique_ptr has moved into the
        // member, because the move hands over the same object.
        SystemMonitorLookup::lookUp(
            made, [made](const QString &path) { made->setSystemMonitor(path); }, p.findSystemMonitor);
        m_notificationManager = std::move(manager);
    } else {
        m_notificationManager = std::make_unique<NoNotificationManager>();
    }
    m_alertShortcut =
        services.shortcutRunner ? std::move(services.shortcutRunner) : std::make_unique<NoShortcutRunner>();
    // The event and speed-test stores take their places beside the history file.
    const QString folder = folderOf(p);
    m_historyStore = std::make_unique<HistoryStore>(folder + QLatin1Char('/') + HistoryStore::fileName(),
                                                    folder + QLatin1Char('/') + ProcessHistory::fileName(),
                                                    std::nullopt, std::nullopt, m_defaults, m_clock);

    m_widgetBridge = services.widgetBridge ? std::move(services.widgetBridge) : std::make_unique<NoWidgetBridge>();
    m_profileAutomation =
        services.profileAutomation ? std::move(services.profileAutomation) : std::make_unique<NoProfileAutomation>();

    // These three stay in m_platform.services, unlike the bridge and the automation above, which
    // move into members of their own. With the do-nothing ones filled in, accessors such as
    // hotkey() can dereference without a check.
    if (!services.sleepUnmounter)
        services.sleepUnmounter = std::make_unique<NoSleepUnmounter>();
    if (!services.hotkey)
        services.hotkey = std::make_unique<NoHotkey>();
    if (!services.updateCenter)
        services.updateCenter = std::make_unique<NoUpdateCenter>();

    // The struct holds plain pointers, so it is filled once the objects behind them exist. The
    // applier also takes a reference to the heartbeat, which fixes the order of the two at the
    // end.
    AppParts parts;
    parts.clock = &m_clock;
    parts.defaults = &m_defaults;
    parts.monitors = &m_monitors;
    parts.history = m_historyStore.get();
    parts.notifications = m_notificationManager.get();
    parts.widgetBridge = m_widgetBridge.get();
    parts.hotkey = services.hotkey.get();
    parts.profileAutomation = m_profileAutomation.get();
    parts.sleepUnmounter = services.sleepUnmounter.get();
    // This one may be null, unlike the pointers above it.
    parts.powerSaver = p.powerSaver.get();
    parts.processorCount = p.processorCount;
    parts.canTerminate = p.canTerminate;
    m_heartbeat = std::make_unique<Heartbeat>(parts);
    m_settingsApplier = std::make_unique<SettingsApplier>(parts, *m_heartbeat);
    // A battery that reports no temperature keeps the sensors' of the latest beat in its history.
    m_monitors.battery->details().setSensorTemperature([feed = QPointer<const ReadingsFeed>(&m_heartbeat->feed())] {
        // The feed belongs to the heartbeat, which is declared after the monitors and so is
        // destroyed before the battery monitor that keeps this callback. The QPointer turns null
        // then, and the callback answers with no temperature.
        return feed ? feed->current().thermal.batteryTemperature : std::nullopt;
    });
}

Application::~Application()
{
    // After an explicit quit this returns at once. Otherwise the steps run here, while the members
    // still exist; they use what the constructor made and test m_mainWindow, so they don't depend
    // on the launch having run.
    applicationWillTerminate();
}

void Application::applicationDidFinishLaunching()
{
    // The defaults go in first, because the language, read next, and the onboarding flag, read
    // further down, come from the same store.
    SettingsDefault::registerDefaults(m_defaults);
    // Read once: the language of this run does not follow later changes.
    installTranslations(locale(appLanguageAtLaunch(m_defaults)));

    // Copied into the callbacks set below. A QPointer turns null when the QObject it points to is
    // destroyed, so a callback that comes after that does nothing instead of using a dangling
    // this.
    const QPointer<Application> self(this);
    // Other programs (the widget, a user's scripts) find the host through
    // the weak slots while it lives.
    m_intentHost = std::make_unique<AppIntentHost>(
        m_defaults, *m_monitors.silence, *m_monitors.alerts, *m_monitors.network, m_clock,
        [this, self](const WindowSection &section) {
            if (self)
                openSection(section);
        },
        [this, self] {
            if (self)
                openPopover();
        });
    IntentEnvironment::setActions(m_intentHost.get());
    ControlHostRegistry::setHost(m_intentHost.get());

    TransitionDetector &transitions = m_monitors.alerts->transitions();
    // Two separate paths lead out of the detector: a transition goes to the notification manager
    // with the time read now, while a problem's phase goes to the event history with the time the
    // detector supplies.
    transitions.setOnTransition([this, self](const PillarStatus &status, NotificationKind kind) {
        if (self)
            m_notificationManager->handle(status, kind, m_clock.now());
    });
    transitions.setOnProblem([this, self](const PillarStatus &status, const ProblemPhase &phase, const QDateTime &at) {
        if (self)
            m_historyStore->events().problems().note(status, phase, at);
    });
    // Delivery is noted in the same problem record that the detector's phases go to. A recovery's
    // delivery is left out of it.
    m_notificationManager->onOutcome = [this, self](Pillar pillar, NotificationKind kind, EventDelivery delivery) {
        if (self && kind != NotificationKind::recovery)
            m_historyStore->events().problems().noteDelivery(delivery, pillar);
    };
    m_notificationManager->onOpenDigest = [this, self] {
        if (self)
            openSection({WindowSection::Kind::summary, {}, {}});
    };
    m_notificationManager->onOpenSystemMonitor = [this, self] {
        if (self && m_platform.openSystemMonitor)
            m_platform.openSystemMonitor([this, self] {
                if (self)
                    openSection(WindowSection::of(WindowSection::Kind::processes));
            });
    };
    // Called before onPosted is set just below, so nothing this run hands to the runner can be
    // among what it removes.
    m_alertShortcut->removeStaleInputs();
    // A transition thus reaches the runner by way of the notification manager, once that reports a
    // notification as posted, and not straight from the detector.
    m_notificationManager->onPosted = [this, self](const PillarStatus &status, NotificationKind kind) {
        if (self)
            m_alertShortcut->notificationPosted(status, kind);
    };
    // With AppResponsiveness as the probe, this runs when the set differs from the last one.
    // Switching the probe off publishes an empty set, so marks left in the process monitor are
    // replaced.
    m_monitors.responsiveness->onChange = [this, self](const QSet<ProcessKey> &unresponsive) {
        if (self)
            m_monitors.processes->unresponsive().set(unresponsive);
    };
    m_monitors.network->onMeteredKind = [this, self](std::optional<MeteredKind> kind) {
        if (self)
            meteredKindChanged(*m_profileAutomation, kind);
    };
    m_profileAutomation->start();
    m_monitors.speedTests->setStore(&m_historyStore->speedTests());
    connect(&m_historyStore->speedTests(), &SpeedTestStore::resultsChanged, m_monitors.speedTests.get(),
            &SpeedTestCenter::latestChanged);
    // The popover is made further down, so the handler looks it up when called and does nothing
    // until then. The hotkey's handler below does the same.
    m_notificationManager->onOpen = [this, self](Pillar pillar, std::optional<qint32> pid) {
        if (self && m_popover)
            m_popover->show(pid, pillar);
    };
    m_platform.services.hotkey->onPress = [this, self] {
        if (!self || !m_popover)
            return;
        // The hotkey toggles: a press while the popover is shown closes it, otherwise it opens
        // with no process or pillar picked out, unlike a click on a notification.
        if (m_popover->isShown())
            m_popover->close();
        else
            m_popover->show();
    };
    m_platform.services.updateCenter->start();
    m_monitors.usbDrives->start();
    m_monitors.displays->start();

    // The factories are given the whole Application, so they run after the constructor's
    // components and the callbacks above are in place. An empty factory gives a do-nothing object,
    // which lets the calls below go without a null check.
    m_statusItem = m_platform.makeStatusItem ? m_platform.makeStatusItem(*this) : std::make_unique<NoStatusItem>();
    m_popover = m_platform.makePopover ? m_platform.makePopover(*this) : std::make_unique<NoPopover>();
    // The tray redraws once a beat, on that beat's readings and statuses.
    connect(&m_heartbeat->feed(), &ReadingsFeed::changed, this, [this] { m_statusItem->update(); });
    // Handed over before applySettings() below, so the first apply already has the popover.
    m_settingsApplier->setPopover(m_popover.get());
    // mainWindow() creates the window on first use, so this call brings it into being during the
    // launch, before anyone has asked to see it.
    mainWindow().installMainMenu();

    connect(&m_defaults.saver(), &SettingsSaver::saveErrorChanged, this, [this] {
        // A signal that leaves no error posts nothing and doesn't use up the single notice. Once
        // an error has been told, later ones in the run stay silent, even if saving recovered in
        // between.
        if (const std::optional<QString> error = m_defaults.saver().saveError())
            noticeOnce(*m_notificationManager, m_toldSettingsUnsaved, tr("Settings can't be saved"),
                       //: %1 is the system's reason, such as "No space left on device".
                       tr("Orlicat keeps your changes and saves them as soon as it can (%1).").arg(*error));
    });
    // Every folder Orlicat keeps follows the settings folder's rule; one refused is said once.
    SettingsFolder::judgeKeptFolders(this, [this](const QStringList &refused) {
        // One notice lists the refused folders, a line each. It doesn't touch
        // m_toldFolderUnwritable, so the widget bridge's notice can still follow later in the run.
        if (!refused.isEmpty())
            m_notificationManager->postNotice(tr("Orlicat can't write to its data folder"), refused.join(u'\n'));
    });
    m_widgetBridge->onCannotWrite = [this, self](const QString &message) {
        if (self)
            noticeOnce(*m_notificationManager, m_toldFolderUnwritable, tr("Orlicat can't write to its data folder"),
                       //: %1 is the system's reason.
                       tr("The desktop widget isn't updated until the folder can be written (%1).").arg(message));
    };

    // A battery that runs out during sleep must not take the last minutes of history with it.
    m_platform.services.sleepUnmounter->setBeforeSleep([this, self](std::function<void()> done) {
        // The store's flush takes done over, or it is called at once when the application is gone.
        // Dropping it would leave the caller waiting for an answer that never comes.
        if (self)
            m_historyStore->flushSoon(this, std::move(done));
        else
            done();
    });

    // The first apply is called directly and the change signal is connected after it, so a change
    // announced while applying doesn't come back in through that connection.
    m_settingsApplier->applySettings();
    connect(&m_defaults.announcer(), &SettingsAnnouncer::settingsChanged, m_settingsApplier.get(), &SettingsApplier::settingsChanged);
    connect(m_platform.powerSaver.get(), &PowerSaverSource::changed, m_settingsApplier.get(),
            &SettingsApplier::settingsChanged);

    if (m_platform.sleepWatcher) {
        m_wakeHandler = std::make_unique<WakeHandler>(
            *m_platform.sleepWatcher, m_clock, m_monitors.alerts.get(),
            [this, self] {
                if (self)
                    m_platform.services.sleepUnmounter->systemDidWake(nullptr);
            },
            m_monitors.thermal.get());
    }

    // The flag picks one of two calls: until onboarding is completed the popover shows that, and
    // the tray advice waits for a later launch.
    if (!m_defaults.boolValue(SettingsKey::hasCompletedOnboarding))
        m_popover->showOnboardingWhenMenuBarIsReady(25);
    else
        m_popover->showTrayAdviceUnlessInTray(25);

    // Last: the filter in force now, once the desktop has answered.
    m_doNotDisturbFilter = std::make_unique<DoNotDisturbFilter>(
        m_platform.doNotDisturb.get(), m_defaults, [this, self](const FocusRequest &request) {
            if (self)
                FocusFilterStore::apply(request, m_defaults, *m_monitors.silence, m_clock.now());
        });
    m_doNotDisturbFilter->start();
}

void Application::applicationWillTerminate()
{
    // The deadline starts counting at this call. The destructor comes this way too.
    applicationWillTerminate(QuitDeadline(QuitDeadline::Clock::now()));
}

void Application::applicationWillTerminate(const QuitDeadline &quit)
{
    if (m_terminated)
        return;
    // Set before the steps run, so a second call returns at once, whether it is the destructor's
    // after an explicit quit or one made from within a step.
    m_terminated = true;
    // The functions are gathered here and do nothing until run() is called below.
    OrderedShutdown::Steps steps;
    steps.releaseHotkey = [this] { m_platform.services.hotkey->release(); };
    steps.stopStatusTimer = [this] { m_settingsApplier->stop(); };
    steps.stopMonitors = [this] {
        // The launch started the drive watcher and the display monitor directly, so they are
        // stopped directly here, beside the monitors the applier stops.
        m_settingsApplier->stopMonitors();
        m_monitors.usbDrives->stop();
        m_monitors.displays->stop();
    };
    steps.finishSpeedTests = [this] { m_monitors.speedTests->cancel(); };
    // This step queues writes and so is given no time limit. The three flush steps below do the
    // waiting, each for its own part of the store and within the time passed to it.
    steps.queueLastWrites = [this] { m_historyStore->queueLastWrites(); };
    // Each within its share: a data folder that stopped answering must not hold the end.
    steps.saveSettings = [this](std::chrono::milliseconds left) {
        // What an open window keeps is part of the settings' last save.
        if (m_mainWindow)
            m_mainWindow->willQuit();
        // willQuit() has to come first, or what it puts into the settings would miss this save.
        // The test above reads m_mainWindow instead of calling mainWindow(), which would create a
        // window just to quit.
        m_defaults.saver().finishSaving(left);
    };
    steps.drainSpeedTestStore = [this](std::chrono::milliseconds left) {
        m_historyStore->speedTests().waitForWrites(left);
    };
    steps.flushEvents = [this](std::chrono::milliseconds left) { m_historyStore->waitForEvents(left); };
    steps.flushHistory = [this](std::chrono::milliseconds left) { m_historyStore->waitForSamples(left); };
    steps.flushProcessHistory = [this](std::chrono::milliseconds left) { m_historyStore->waitForProcesses(left); };
    steps.writeFinalWidgetSnapshot = [this](std::chrono::milliseconds left) {
        // Read once, so the mute end and the snapshot refer to the same moment.
        const QDateTime now = m_clock.now();
        const Heartbeat &beat = *m_heartbeat;
        m_widgetBridge->setQuitWait(left);
        m_widgetBridge->update(*m_monitors.alerts, [&beat] { return beat.widgetValues(); }, beat.lastEvent(),
                               beat.widgetMuteEnd(now), now, true);
    };
    // The steps and the closing of the stores below are given the same quit, so the whole end is
    // measured against one deadline.
    OrderedShutdown(std::move(steps), quit).run();
    // The stores close as they go, after the steps: no later than the quit allows.
    m_historyStore->closeBy(quit.by(QuitDeadline::Step::close));
}

AbstractMainWindow &Application::mainWindow()
{
    // Made on first use and kept, so later callers get the same window. An empty factory gives a
    // do-nothing one, so there is an object to refer to either way.
    if (!m_mainWindow)
        m_mainWindow = m_platform.makeMainWindow ? m_platform.makeMainWindow(*this) : std::make_unique<NoMainWindow>();
    return *m_mainWindow;
}

void Application::openURLs(const QStringList &urls)
{
    QList<QUrl> addresses;
    for (const QString &url : urls)
        addresses.append(QUrl(url));
    const std::optional<WidgetRoute> route = WidgetRoute::first(addresses);
    if (!route)
        return;
    // Two things have to succeed: one address must be a route, and that route must name a section.
    // If the first route names none, the addresses after it aren't tried.
    const std::optional<WindowSection> section = WidgetBridge::section(route->url());
    if (!section)
        return;
    openSection(*section);
}

void Application::openSection(const WindowSection &section)
{
    // The popover is closed before the window is shown, so a request made from it doesn't leave it
    // lying open beside the window.
    closePopover(m_popover.get());
    mainWindow().show(section);
}

void Application::openPopover()
{
    // A request that comes before the launch has made the popover is dropped, not kept for later.
    if (!m_popover)
        return;
    m_popover->show();
    // Asked again after show(), so the log tells of a popover that really opened and not merely of
    // the request.
    if (m_popover->isShown())
        qCInfo(lcApp) << "Orlicat: popover opened on request";
}

bool Application::applicationShouldHandleReopen()
{
    qCInfo(lcApp) << "Orlicat: opened again";
    closePopover(m_popover.get());
    // No section is named, unlike in openSection(), which leaves the choice of what to show to the
    // window.
    mainWindow().show(std::nullopt);
    return false;
}

} // namespace Orlicat
