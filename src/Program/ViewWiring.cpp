#include "Program/ViewWiring.h"

#include "Alerts/SilenceCenter.h"
#include "App/AlertScriptRunner.h"
#include "App/AppDelegate.h"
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

MonitorSet monitorSet(AppDelegate &delegate)
{
    MonitorSet set;
    set.cpu = &delegate.cpuMonitor();
    set.memory = &delegate.memoryMonitor();
    set.disk = &delegate.diskMonitor();
    set.network = &delegate.networkMonitor();
    set.processes = &delegate.processMonitor();
    set.gpu = &delegate.gpuMonitor();
    set.battery = &delegate.batteryMonitor();
    set.thermal = &delegate.thermalMonitor();
    set.alerts = &delegate.alertEngine();
    set.history = &delegate.historyStore();
    set.usbDrives = &delegate.usbDriveWatcher();
    set.displays = &delegate.displayMonitor();
    set.defaults = &delegate.defaults();
    set.clock = &delegate.clock();
    set.silence = &delegate.silenceCenter();
    set.speedTests = &delegate.speedTestCenter();
    set.powerSaver = delegate.powerSaver();
    return set;
}

PreferencesContext preferencesContext(AppDelegate &delegate)
{
    PreferencesContext context;
    context.defaults = &delegate.defaults();
    context.clock = &delegate.clock();
    context.historyStore = &delegate.historyStore();
    context.thermal = &delegate.thermalMonitor();
    context.silenceCenter = &delegate.silenceCenter();
    context.powerSaver = delegate.powerSaver();
    context.hotkey = dynamic_cast<GlobalHotkey *>(&delegate.hotkey());
    context.hasBattery = delegate.batteryMonitor().hasBattery();
    context.hasGraphics = delegate.gpuMonitor().isAvailable();
    context.readNotificationStatus = [](QObject *receiver, NotificationPermission::Answer done) {
        NotificationPermission::read(QDBusConnection::sessionBus(), receiver, std::move(done));
    };
    const AlertScriptRunner::Setup scripts = AlertScriptRunner::Setup::user();
    context.listAlertScripts = [scripts] { return AlertScriptRunner::list(scripts.scriptsFolder, scripts.home); };
    context.speedTestEngines.clear();
    for (const SpeedTestEngine engine : {SpeedTestEngine::apple, SpeedTestEngine::mlab}) {
        if (delegate.speedTestCenter().offers(engine))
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
    context.updateCenter = delegate.updateCenter();
    const AbstractSleepUnmounter *unmounter = &delegate.sleepUnmounter();
    context.lastSleepUnmount = [unmounter] { return unmounter->lastResult(); };
    // Read when the menu opens or the chooser is asked for, never on a timer.
    auto registry = std::make_shared<LinuxAppRegistry>();
    context.runningApplications = [registry] { return registry->runningApplications().applications; };
    context.installedApplications = [] {
        return LinuxAppRegistry::installedApplications(LinuxAppRegistry::defaultApplicationDirs());
    };
    return context;
}

TrayContext trayContext(AppDelegate &delegate)
{
    TrayContext context;
    context.monitors = monitorSet(delegate);
    context.notifications = &delegate.notificationManager();
    context.openSection = [&delegate](const WindowSection &section) { delegate.openSection(section); };
    context.mainWindow = [&delegate]() -> AbstractMainWindow & { return delegate.mainWindow(); };
    context.preferences = [&delegate] { return preferencesContext(delegate); };
    context.owner = &delegate;
    return context;
}

} // namespace Orlicat
