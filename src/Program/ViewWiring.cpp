#include "Program/ViewWiring.h"

#include "Core/SerialQueue.h"

#include "Alerts/SilenceCenter.h"
#include "App/AlertScriptRunner.h"
#include "App/Application.h"
#include "App/GlobalHotkey.h"
#include "History/HistoryStore.h"
#include "Monitors/Network/PublicIPLookup.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/GPUMonitor.h"
#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Desktop/Relaunch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>

namespace Orlicat {

MonitorSet monitorSet(Application &app)
{
    MonitorSet set;
    set.cpu = app.monitors().cpu.get();
    set.memory = app.monitors().memory.get();
    set.disk = app.monitors().disk.get();
    set.network = app.monitors().network.get();
    set.processes = app.monitors().processes.get();
    set.gpu = app.monitors().gpu.get();
    set.battery = app.monitors().battery.get();
    set.thermal = app.monitors().thermal.get();
    set.alerts = app.monitors().alerts.get();
    set.history = &app.historyStore();
    set.usbDrives = app.monitors().usbDrives.get();
    set.displays = app.monitors().displays.get();
    set.defaults = &app.defaults();
    set.clock = &app.clock();
    set.silence = app.monitors().silence.get();
    set.speedTests = app.monitors().speedTests.get();
    set.powerSaver = app.powerSaver();
    return set;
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
        if (m_queue)
            m_queue->abandon();
    }

    void read(QObject *receiver, std::function<void(QList<RunningApplication>)> done)
    {
        queue().async(
            receiver, [registry = m_registry] { return registry->runningApplications().applications; },
            std::move(done));
    }

    void readInstalled(QObject *receiver, std::function<void(QList<DesktopEntry>)> done)
    {
        queue().async(
            receiver,
            [] { return LinuxAppRegistry::installedApplications(LinuxAppRegistry::defaultApplicationDirs()); },
            std::move(done));
    }

private:
    SerialQueue &queue()
    {
        if (!m_queue)
            m_queue = std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.applications"));
        return *m_queue;
    }

    std::shared_ptr<AppRegistry> m_registry = std::make_shared<LinuxAppRegistry>();
    std::unique_ptr<SerialQueue> m_queue;
};

} // namespace

PreferencesContext preferencesContext(Application &app)
{
    PreferencesContext context;
    context.defaults = &app.defaults();
    context.clock = &app.clock();
    context.historyStore = &app.historyStore();
    context.thermal = app.monitors().thermal.get();
    context.silenceCenter = app.monitors().silence.get();
    context.powerSaver = app.powerSaver();
    context.hotkey = dynamic_cast<GlobalHotkey *>(&app.hotkey());
    context.hasBattery = app.monitors().battery->powerSource().hasBattery();
    context.hasGraphics = app.monitors().gpu->isAvailable();
    context.readNotificationStatus = [](QObject *receiver, NotificationPermission::Answer done) {
        NotificationPermission::read(QDBusConnection::sessionBus(), receiver, std::move(done));
    };
    const AlertScriptRunner::Setup scripts = AlertScriptRunner::Setup::user();
    context.listAlertScripts = [scripts] { return AlertScriptRunner::list(scripts.scriptsFolder, scripts.home); };
    context.speedTestEngines.clear();
    for (const SpeedTestEngine engine : {SpeedTestEngine::networkQuality, SpeedTestEngine::mlab}) {
        if (app.monitors().speedTests->offers(engine))
            context.speedTestEngines.append(rawValue(engine));
    }
    context.publicIPHost = PublicIPLookupOptions().ipv4URL.host();
    context.loginItem = std::make_shared<AutostartEntry>(AutostartEntry::user());
    context.revealFile = [](const QString &path) {
        FileManager::showItem(QDBusConnection::sessionBus(), path,
                              [](const QUrl &folder) { QDesktopServices::openUrl(folder); });
    };
    context.startNewInstance = [] { return Relaunch::startNewInstance(QCoreApplication::applicationFilePath()); };
    context.quit = [] { QCoreApplication::quit(); };
    context.updateCenter = app.updateCenter();
    const AbstractSleepUnmounter *unmounter = &app.sleepUnmounter();
    context.lastSleepUnmount = [unmounter] { return unmounter->lastResult(); };
    // Read when the menu opens or the chooser is asked for, never on a timer,
    // and off the event loop: a stuck process's files or a stalled home may not answer.
    auto applications = std::make_shared<RunningApplicationsReader>();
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

TrayContext trayContext(Application &app)
{
    TrayContext context;
    context.monitors = monitorSet(app);
    context.notifications = &app.notificationManager();
    context.openSection = [&app](const WindowSection &section) { app.openSection(section); };
    context.mainWindow = [&app]() -> AbstractMainWindow & { return app.mainWindow(); };
    context.preferences = [&app] { return preferencesContext(app); };
    context.owner = &app;
    return context;
}

} // namespace Orlicat
