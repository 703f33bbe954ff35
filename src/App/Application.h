#pragma once

#include "Alerts/AlertEngine.h"
#include "Alerts/SilenceCenter.h"
#include "App/Heartbeat.h"
#include "App/Monitors.h"
#include "App/SettingsApplier.h"
#include "Core/QuitDeadline.h"
#include "History/ProcessHistory.h"
#include "App/Seams/HotkeySeam.h"
#include "App/Seams/MainWindowSeam.h"
#include "App/Seams/NotificationSeam.h"
#include "App/Seams/ProfileAutomationSeam.h"
#include "App/Seams/ResponsivenessSeam.h"
#include "App/Seams/ShortcutRunnerSeam.h"
#include "App/Seams/SleepUnmounterSeam.h"
#include "App/Seams/StatusItemSeam.h"
#include "App/Seams/UpdateCenterSeam.h"
#include "Intents/WidgetBridgeSeam.h"
#include "Monitors/Network/NetworkMonitor.h"
#include "Monitors/Processes/ProcessMonitor.h"
#include "Monitors/SpeedTest/SpeedTestCenter.h"
#include "Monitors/System/BatteryMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Platform/Storage/StorageSources.h"
#include "Platform/SysRoot.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Orlicat {

class AppIntentHost;

class NotificationServer;

class CPUMonitor;
class Clock;
class CpuLoadSource;
class DisplayMonitor;
class DoNotDisturbFilter;
class DoNotDisturbSource;
class GPUMonitor;
class GPUStatisticsSource;
class HistoryStore;
class MemoryMonitor;
class MemoryPressureEventSource;
class MemorySource;
class PowerSaverSource;
class PowerSupplyEvents;
class PowerSupplyReader;
class ScreenSource;
class SleepWatcher;
class WakeHandler;
class ThermalMonitor;
class ThermalSensorEvents;
class ThermalSensorSource;
class ThermalStateSource;
class USBDriveWatcher;
class UsbEventSource;
class UserDefaults;

// Creates, wires and owns every long-lived component of the running program:
// the monitors, the alert engine, the history store, the services, the
// heartbeat and the settings applier, and the tray and window the composition
// makes through its factories; routes links and requests to the window and
// the popover.
class Application final : public QObject
{
    Q_OBJECT

public:
    // The program's services that later work replaces: none given, each is a
    // do-nothing one.
    struct Services
    {
        std::unique_ptr<AbstractResponsivenessProbe> responsiveness;
        std::unique_ptr<AbstractNotificationManager> notifications;
        std::unique_ptr<AbstractShortcutRunner> shortcutRunner;
        std::unique_ptr<AbstractWidgetBridge> widgetBridge;
        std::unique_ptr<AbstractProfileAutomation> profileAutomation;
        std::unique_ptr<AbstractSleepUnmounter> sleepUnmounter;
        std::unique_ptr<AbstractHotkey> hotkey;
        std::unique_ptr<AbstractUpdateCenter> updateCenter;
    };

    // What the application's components read and whom they tell. Null members
    // are filled with this machine's own readers by `system()`.
    struct Platform
    {
        Platform();
        ~Platform();
        Platform(Platform &&) noexcept;
        Platform &operator=(Platform &&) noexcept;

        const Clock *clock = nullptr;
        UserDefaults *defaults = nullptr;
        // The data folder of the history databases.
        QString dataDirectory;
        // Logical processors online.
        int processorCount = 1;

        std::unique_ptr<CpuLoadSource> cpu;
        std::unique_ptr<MemorySource> memory;
        std::unique_ptr<MemoryPressureEventSource> memoryEvents;
        StorageSources storage;
        DiskMonitor::HealthReader readSSDHealth;
        NetworkMonitor::Platform network;
        ProcessMonitor::Dependencies processes;
        std::shared_ptr<GPUStatisticsSource> gpu;
        std::shared_ptr<PowerSupplyReader> powerSupplies;
        std::unique_ptr<PowerSupplyEvents> powerSupplyEvents;
        std::unique_ptr<PowerSaverSource> powerSaver;
        BatteryMonitor::AccessoryReader readAccessories;
        std::shared_ptr<ThermalSensorSource> thermalSensors;
        std::unique_ptr<ThermalSensorEvents> thermalSensorEvents; // may stay empty
        std::shared_ptr<ThermalStateSource> thermalState;
        // The speed-test engines; none: M-Lab's service and the system's tool.
        std::optional<SpeedTestCenter::Engines> speedTestEngines;
        std::unique_ptr<UsbEventSource> usbEvents;
        std::unique_ptr<ScreenSource> screens;
        // Sleep and wake of the machine; none: no wake reaction.
        std::unique_ptr<SleepWatcher> sleepWatcher;
        // The desktop's Do Not Disturb; none: never on.
        std::unique_ptr<DoNotDisturbSource> doNotDisturb;
        // The desktop's notification server; with no `notifications` given, the
        // application's notification manager posts through it.
        std::unique_ptr<NotificationServer> notificationServer;
        SysRoot root;
        std::optional<QDateTime> bootDate;
        // Whether a process may be quit; none: the process monitor's last walk answers.
        TerminationCheck canTerminate;

        // The components later work replaces; each defaults to a do-nothing one.
        Services services;
        // Made at launch, in their place in the launch order.
        std::function<std::unique_ptr<AbstractStatusItem>(Application &)> makeStatusItem;
        std::function<std::unique_ptr<AbstractPopover>(Application &)> makePopover;
        std::function<std::unique_ptr<AbstractMainWindow>(Application &)> makeMainWindow;
        // Starts the desktop's system monitor, or tells the person it cannot
        // and offers `showProcesses`, Orlicat's own Processes page; the
        // notifications' action uses it. None: that action does nothing.
        std::function<void(std::function<void()> showProcesses)> openSystemMonitor;
        // Finds the desktop's system monitor, off the event loop; none: from its desktop entry.
        std::function<QString()> findSystemMonitor;

        // This machine: /proc, /sys, the system bus where there is one, the
        // given screens; the shared settings store and the system clock.
        static Platform system(std::unique_ptr<ScreenSource> screens);
    };

    explicit Application(Platform platform, QObject *parent = nullptr);
    ~Application() override;

    // The launch sequence: registers the defaults, wires the callbacks, starts
    // the services, builds the tray item and applies the settings.
    void applicationDidFinishLaunching();
    // The orderly end: stops the timers and monitors and writes what is
    // pending, each write within its share of `quit`, the deadline the
    // process's watchdog has too.
    void applicationWillTerminate(const QuitDeadline &quit);
    // The same with a deadline that begins now.
    void applicationWillTerminate();

    // Readings into statuses and samples, once per refresh.
    Heartbeat &heartbeat() const { return *m_heartbeat; }
    // Every setting takes effect through it.
    SettingsApplier &settingsApplier() const { return *m_settingsApplier; }

    // Opens the first `orlicat://` route among `urls` (from the command line,
    // another launch or the desktop's URL handler) as a main-window section;
    // addresses that are no route are ignored without a word.
    void openURLs(const QStringList &urls);
    // Closes the popover and shows the main window at `section`; the intent
    // host's and the digest notification's way into the window.
    void openSection(const WindowSection &section);
    // Shows the popover as a click on the tray icon does: below the icon when
    // the tray tells where it is, else at the pointer. The command line's way to it.
    void openPopover();
    // A later launch without a link: the main window with no section, never
    // the popover. Returns false, as nothing else is left to do.
    bool applicationShouldHandleReopen();

    // The monitors, the alert engine, the silence centre (the menus, the
    // window and the command-line verbs read it) and the speed-test centre.
    const Monitors &monitors() const { return m_monitors; }
    AbstractHotkey &hotkey() const { return *m_platform.services.hotkey; }
    UserDefaults &defaults() const { return m_defaults; }
    AbstractNotificationManager &notificationManager() const { return *m_notificationManager; }
    const Clock &clock() const { return m_clock; }
    // The desktop's Power Saver state; none when nothing tells it.
    PowerSaverSource *powerSaver() const { return m_platform.powerSaver.get(); }
    HistoryStore &historyStore() const { return *m_historyStore; }
    // The update feed; one that cannot check leaves the settings' updates group out.
    AbstractUpdateCenter *updateCenter() const { return m_platform.services.updateCenter.get(); }
    // Unmounts drives around sleep; the settings show what its last run left mounted.
    const AbstractSleepUnmounter &sleepUnmounter() const { return *m_platform.services.sleepUnmounter; }
    AbstractMainWindow &mainWindow();

private:
    Platform m_platform;
    const Clock &m_clock;
    UserDefaults &m_defaults;

    std::unique_ptr<AbstractStatusItem> m_statusItem;
    std::unique_ptr<AbstractPopover> m_popover;
    // Between the popover and the notifications: the end takes them down in this order.
    Monitors m_monitors;
    std::unique_ptr<AbstractNotificationManager> m_notificationManager;
    std::unique_ptr<AbstractShortcutRunner> m_alertShortcut;
    std::unique_ptr<HistoryStore> m_historyStore;
    std::unique_ptr<AbstractWidgetBridge> m_widgetBridge;
    std::unique_ptr<AppIntentHost> m_intentHost;
    std::unique_ptr<AbstractProfileAutomation> m_profileAutomation;
    std::unique_ptr<AbstractMainWindow> m_mainWindow;
    std::unique_ptr<WakeHandler> m_wakeHandler;
    std::unique_ptr<DoNotDisturbFilter> m_doNotDisturbFilter;
    std::unique_ptr<Heartbeat> m_heartbeat;
    std::unique_ptr<SettingsApplier> m_settingsApplier;

    bool m_terminated = false;
    // Each fault is told once per run.
    bool m_toldSettingsUnsaved = false;
    bool m_toldFolderUnwritable = false;
};

} // namespace Orlicat
