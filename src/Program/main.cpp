#include "App/Application.h"
#include "App/CommandLine.h"
#include "Core/ConcurrentQueue.h"
#include "Core/ExitWatchdog.h"
#include "Core/LeftWork.h"
#include "Core/QuitDeadline.h"
#include "Core/SerialQueue.h"
#include "Core/Logging.h"
#include "Core/Translations.h"
#include "Core/UserHomes.h"
#include "App/SingleInstance.h"
#include "History/SandboxMigration.h"
#include "Intents/AppIntentHost.h"
#include "Intents/AppPage.h"
#include "Intents/ControlClient.h"
#include "Intents/ControlService.h"
#include "Intents/LargeCalls.h"
#include "Intents/WidgetBridge.h"
#include "Intents/WidgetReloader.h"
#include "Readings/MachineInfo.h"
#include "Shared/AppBus.h"
#include "Shared/SharedContainer.h"
#include "Platform/Desktop/Relaunch.h"
#include "Platform/Machine/ProcessHeap.h"
#include "Platform/OpenFileLimit.h"
#include "Platform/Display/PlainWindowImages.h"
#include "Platform/BusLoss.h"
#include "Platform/DisplayLoss.h"
#include "Platform/UnixSignals.h"
#include "Settings/AppLanguage.h"
#include "Settings/SettingsFolder.h"
#include "Settings/UserDefaults.h"
#include "UI/Platform/LinkOpener.h"
#include "UI/Platform/QtScreenSource.h"
#include "UI/Platform/WindowActivation.h"
#include "Kit/Fonts.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/ShellTray.h"
#include "UI/Window/MainWindowController.h"
#include "Program/ViewWiring.h"

#include <QApplication>
#include <QDBusMessage>
#include <QMetaMethod>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

using namespace Orlicat;

namespace {

void setApplicationFacts()
{
    QCoreApplication::setApplicationName(QStringLiteral("orlicat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORLICAT_VERSION));
}

// Shows a verb's answer as a desktop notification; waits at most two seconds
// for each of the bus's and the server's answers. The answer names volumes
// and processes, texts from outside: a server that reads markup gets them
// escaped. Only a server of this user gets it: on a bus that lets others in,
// another user may hold the server's name.
void notifyAnswer(QDBusConnection bus, const QString &answer)
{
    if (answer.isEmpty())
        return;
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    AppBus::Owner server = AppBus::owner(bus, 2000, service);
    if (server.kind == AppBus::Owner::Kind::absent) {
        // A server the bus starts is judged like one already there.
        QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("StartServiceByName"));
        start << service << uint(0);
        bus.call(start, QDBus::Block, 2000);
        server = AppBus::owner(bus, 2000, service);
    }
    if (server.kind != AppBus::Owner::Kind::sameUser) {
        if (server.kind == AppBus::Owner::Kind::stranger)
            qCWarning(lcApp) << "Orlicat: another user holds the notification server's name on the bus; the answer "
                                "was not sent to it";
        return;
    }
    const QDBusMessage capabilities =
        bus.call(QDBusMessage::createMethodCall(server.uniqueName, path, service, QStringLiteral("GetCapabilities")),
                 QDBus::Block, 2000);
    const bool markup = capabilities.type() == QDBusMessage::ReplyMessage && !capabilities.arguments().isEmpty()
        && capabilities.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    QDBusMessage notify = QDBusMessage::createMethodCall(server.uniqueName, path, service, QStringLiteral("Notify"));
    notify << QStringLiteral("Orlicat") << quint32(0) << QStringLiteral("orlicat") << QStringLiteral("Orlicat")
           << (markup ? answer.toHtmlEscaped() : answer) << QStringList() << QVariantMap() << qint32(-1);
    bus.call(notify, QDBus::Block, 2000);
}

// Whether Orlicat runs. Asked on a connection of its own, closed again: the
// program that may start next makes the session connection it serves on
// under its own application object.
bool orlicatIsRunning()
{
    const QString name = QStringLiteral("orlicat-running");
    bool running = false;
    {
        const QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        running = ControlClient(probe).isRunning();
    }
    QDBusConnection::disconnectFromBus(name);
    return running;
}

// The language the user chose, read from the settings file off this thread:
// a settings folder that does not answer within `deadline` leaves the read
// behind (counted as left work, so that the end does not wait for it) and the
// system's language in force, so that a question to the running program never
// waits for that folder.
AppLanguage chosenLanguage(std::chrono::milliseconds deadline)
{
    static ConcurrentQueue *const reads = new ConcurrentQueue(QStringLiteral("me.orlicat.language"));
    const std::optional<AppLanguage> chosen = reads->within(deadline, [] {
        // Read only: a command that only asks changes no file. A folder that is not
        // the user's alone is not read at all.
        const QString path = UserDefaults::standardPath();
        const std::optional<QString> refused = SettingsFolder::refusal(path);
        const auto settings = refused ? UserDefaults::refused(path, *refused) : UserDefaults::readOnly(path);
        return currentAppLanguage(*settings);
    });
    if (!chosen) {
        qCWarning(lcApp) << "Orlicat: the settings folder does not answer; texts in the system's language";
        return AppLanguage::system;
    }
    return *chosen;
}

// When the process started, as near as its code can tell: a verb's deadline counts from here.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

// The end of a verb that still runs at its deadline: a session bus that
// stopped answering (a daemon that hangs, a socket nobody reads) can hold a
// call of Qt's past its own timeout, or a connection for good. Nothing of the
// verb's is left to write, so the end is at once.
ExitWatchdog::End verbEnd()
{
    return ExitWatchdog::End::bind([](const QByteArray &said) {
        std::fputs(said.constData(), stderr);
        std::fflush(stderr);
        ::_exit(IntentCommand::failed);
    }, (CommandLine::busSilentText() + QLatin1Char('\n')).toLocal8Bit());
}

// Reads the command line before any display is needed, so that
// `orlicat --help` answers on a console too. The texts follow the language
// the user chose, read from the settings file without keeping it open (not
// at all from a settings home that did not answer).
CommandLine readCommandLine(int &argc, char **argv, const QList<UserHomes::Home> &silentHomes)
{
    QCoreApplication console(argc, argv);
    setApplicationFacts();
    installTranslations(locale(silentHomes.contains(UserHomes::Home::config)
                                   ? AppLanguage::system
                                   : chosenLanguage(std::chrono::milliseconds(300))));
    CommandLine line = CommandLine::parse(QCoreApplication::arguments());
    const auto verb = line.command ? std::optional(line.command->verb()) : std::nullopt;
    // Disarmed on every return: a launch that becomes Orlicat has no deadline.
    std::optional<ExitWatchdog> deadline;
    if (line.command)
        deadline.emplace(processStart + line.deadline(), verbEnd());
    if ((verb == IntentCommand::Verb::open || verb == IntentCommand::Verb::popover) && !orlicatIsRunning()) {
        // Nobody to hand the page to: this launch becomes Orlicat and shows it, as a link would, also
        // when the bus could start Orlicat (its start would come with no page and no token).
        line.page = line.command->page();
        line.popover = verb == IntentCommand::Verb::popover;
        line.command.reset();
        return line;
    }
    if (line.command) {
        const std::optional<QDBusConnection> bus = SingleInstance::sessionBus();
        ControlClient client(bus ? *bus : QDBusConnection(QString()));
        const IntentCommand::Outcome outcome = line.command->run(client);
        line.exitStatus = outcome.exitStatus;
        line.output = outcome.output;
        line.error = outcome.error;
        if (verb == IntentCommand::Verb::status && outcome.exitStatus == 0) {
            for (const QString &folder : UserHomes::foldersToName(silentHomes))
                line.output += IntentReport::silentFolder(folder) + QLatin1Char('\n');
        }
        // Run from the desktop's menu, nobody reads the output: the answer comes as a notification.
        if (line.notify && bus)
            notifyAnswer(*bus, (outcome.exitStatus == 0 ? outcome.output : outcome.error).trimmed());
    }
    return line;
}

// The machine's fixed facts (model, processor, memory, system) are read once,
// when a view first shows them: read here, off the event loop, before any view asks.
void readMachineFactsAhead()
{
    // Never destroyed: its read may still wait in the kernel when the program ends.
    static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.machine"));
    queue->async([] { (void)MachineInfo::shared(); });
}

// Shows the page `orlicat open` asked for once the pillars are known, or says
// why this computer has no such page.
void openPageAtLaunch(Application &delegate, const QString &page)
{
    const std::optional<AppPage> known = appPage(page);
    if (!known)
        return;
    const WindowSection target = section(*known);
    const auto open = [&delegate, target, page] {
        IntentActions *host = IntentEnvironment::actions();
        if (host && !host->canOpen(target)) {
            std::fputs((IntentReport::pageUnavailable(page) + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
            return;
        }
        qCInfo(lcApp).noquote() << "Orlicat: started to show the" << page << "page";
        delegate.openSection(target);
    };
    if (!delegate.monitors().alerts->pillars().isEmpty()) {
        open();
        return;
    }
    auto *once = new QObject(&delegate);
    auto done = std::make_shared<bool>(false);
    QObject::connect(delegate.monitors().alerts.get(), &AlertEngine::pillarsChanged, once, [once, open, done] {
        if (std::exchange(*done, true))
            return;
        once->deleteLater();
        open();
    });
}

// False once a home did not: what waits on it is not waited for again at the end.
bool homesAnswered = true;

// Quitting waits for the last writes, each within its share of one deadline;
// a wait the kernel does not end (a folder whose server stopped answering)
// must not keep the process. At the deadline whatever still runs is left
// behind and the process ends. Set when quitting begins (the main thread).
std::optional<QuitDeadline> quitting;
std::atomic_int exitStatus = 0;

// The quit's deadline, from the first call on; the watchdog is set for its end.
const QuitDeadline &beginQuitting()
{
    if (quitting)
        return *quitting;
    quitting.emplace(QuitDeadline::Clock::now());
    ExitWatchdog::armForGood(quitting->end(), [] {
        qCWarning(lcApp) << "Orlicat: quitting did not end within" << QuitDeadline::length.count()
                         << "ms; left the rest behind";
        ::_exit(exitStatus.load());
    });
    return *quitting;
}

// The program from its command line to its orderly end; the exit status.
int run(int argc, char *argv[])
{
    // Qt's registry of runtime types goes at exit in the reverse order it was
    // made, and the D-Bus thread keeps dispatching until it stops after it.
    // Made first, the registry outlives that thread, so a message dispatched
    // during the exit can still name its argument types.
    qRegisterMetaType<QDBusMessage>();
    // Before Qt and the libraries it loads look in the user's homes on this
    // thread (the log rules, the fonts) and before the first log line.
    const QList<UserHomes::Home> silentHomes = UserHomes::standInAtStart();
    homesAnswered = silentHomes.isEmpty();

    // Until it is known that this launch runs Orlicat, SIGTERM and SIGINT end
    // it at once, as they end any command: a verb has nothing to write.
    CommandLine line;
    if (argc > 1) {
        line = readCommandLine(argc, argv, silentHomes);
        if (line.exitStatus) {
            std::fputs(line.output.toLocal8Bit().constData(), stdout);
            std::fputs(line.error.toLocal8Bit().constData(), stderr);
            return *line.exitStatus;
        }
    }
    // From here on they quit in order, also one that comes before the main loop runs.
    UnixSignals::catchTerminationSignals();

    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    PlainWindowImages plainImages;
    QApplication app(argc, argv);
    plainImages.release();
    // Before anything else that quitting runs: the watchdog and the steps share its deadline.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { beginQuitting(); });
    // Qt's X11 connection took the startup id out of the environment: a launch
    // that hands over to the running Orlicat passes it on.
    if (!startupId.isEmpty())
        qputenv("DESKTOP_STARTUP_ID", startupId);
    setApplicationFacts();
    QApplication::setApplicationDisplayName(QStringLiteral("Orlicat"));
    QApplication::setQuitOnLastWindowClosed(false); // lives in the tray, not in a window
    ensureEqualWidthDigits(); // figures that change every second must not jitter

    // Started by "Restart now": the instance it replaces is still quitting.
    const std::chrono::milliseconds waitForRelease{Relaunch::takeReplacedProcess() ? 10'000 : 0};
    // From here on the GUI thread never waits for a queue: a folder that stops
    // answering would stop the program with it (the test suite makes a wait fatal).
    SerialQueue::forbidWaitsOnThisThread(true);
    // Before the first call can come: no call of any size, from anyone, stops the bus connection reading.
    const std::optional<QDBusConnection> servedBus = SingleInstance::sessionBus();
    if (servedBus && !LargeCalls::neverStallReading(*servedBus))
        qCWarning(lcApp) << "Orlicat: the bus connection's limits cannot be set; a huge call may stop it";
    SingleInstance instance(SingleInstance::sessionBus(), SingleInstance::runtimeDirectory());
    switch (instance.claim(line.links, waitForRelease)) {
    case SingleInstance::Role::primary:
        break;
    case SingleInstance::Role::secondary:
        qCInfo(lcApp) << "Orlicat: already running; handed over to it";
        return 0;
    case SingleInstance::Role::refused:
        std::fputs((instance.refusal() + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        return 1;
    }
    qunsetenv("DESKTOP_STARTUP_ID"); // the programs Orlicat starts were not launched with it
    // The settings, read on their queue within a deadline (stale temporaries of a stopped save cleared first).
    (void)UserDefaults::standard();
    // Only the one running instance, and before any database is open.
    SandboxMigration::runAtLaunch();

    // The process sampler keeps a descriptor per process open: a thousand
    // processes would not fit the usual soft limit of 1024.
    if (const auto limit = raiseOpenFileLimit(); limit && limit->after != limit->before)
        qCInfo(lcApp) << "Orlicat: open-files limit raised from" << quint64(limit->before) << "to"
                      << quint64(limit->after);
    else if (limit)
        qCInfo(lcApp) << "Orlicat: open-files limit" << quint64(limit->after);

    Application::Platform platform = Application::Platform::system(std::make_unique<QtScreenSource>());
    const SharedContainer::Place shared = SharedContainer::place();
    platform.services.widgetBridge = std::make_unique<WidgetBridge>(
        shared.directory, std::make_shared<DBusWidgetReloader>(SingleInstance::sessionBus()), shared.flush);
    ShellTray tray;
    if (line.autostart)
        tray.setLaunch(ShellTray::Launch::atLogin);
    else if (line.popover)
        tray.setLaunch(ShellTray::Launch::popover);
    else if (!line.page.isEmpty() || !line.links.isEmpty())
        tray.setLaunch(ShellTray::Launch::window);
    platform.makeStatusItem = [&tray](Application &delegate) { return tray.makeStatusItem(trayContext(delegate)); };
    platform.makePopover = [&tray](Application &delegate) { return tray.makePopover(trayContext(delegate)); };
    platform.openSystemMonitor = [](std::function<void()> showProcesses) {
        LinkOpener::openSystemMonitor(std::move(showProcesses));
    };
    platform.makeMainWindow = [](Application &delegate) {
        return std::make_unique<MainWindowController>(windowSources(delegate),
                                                      standardWindowPages(delegate, preferencesContext(delegate)));
    };
    readMachineFactsAhead();
    Application delegate(std::move(platform));
    QObject::connect(&instance, &SingleInstance::linksReceived, &delegate, [&delegate](const QStringList &links) {
        delegate.openURLs(links);
    });
    // Wayland raises a window only with the token of the launch that asked,
    // and X11 window managers compare the launch's time with the user's input.
    QObject::connect(&instance, &SingleInstance::activationTokenReceived, &delegate, [](const QString &token) {
        WindowActivation::useToken(token);
    });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &Application::applicationShouldHandleReopen);

    UnixSignals termination;
    QObject::connect(&termination, &UnixSignals::terminationRequested, &app, [](int signalNumber) {
        qCInfo(lcApp) << "Orlicat: quitting on signal" << signalNumber;
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(beginQuitting()); });

    delegate.applicationDidFinishLaunching();

    // The widget's controls and the command line's verbs reach this instance
    // over the session bus only.
    std::optional<ControlService> controls;
    if (const std::optional<QDBusConnection> bus = SingleInstance::sessionBus()) {
        controls.emplace(*bus);
        controls->setActivation([](const QString &token) { WindowActivation::useToken(token); });
        if (!controls->registerObject())
            qCWarning(lcApp) << "Orlicat: the widget controls cannot be offered on the session bus";
    }
    // Once its session bus is gone Orlicat cannot be reached, and would keep a
    // launch on the next bus from running: it writes what waits and ends.
    std::optional<BusLoss> busLoss;
    if (const std::optional<QDBusConnection> bus = SingleInstance::sessionBus()) {
        busLoss.emplace(*bus, [] {
            qCWarning(lcApp) << "Orlicat: the session bus went away; writing what waits";
            exitStatus = 1;
            QCoreApplication::exit(1);
        });
    }
    delegate.openURLs(line.links);
    if (!line.page.isEmpty())
        openPageAtLaunch(delegate, line.page);
    if (line.popover)
        delegate.openPopover();

    // A display that goes away ends the process inside Qt: what quitting
    // writes is written first, within the quit's deadline.
    const DisplayLoss displayLoss(QuitDeadline::length, [&app] {
        qCWarning(lcApp) << "Orlicat: the display went away; writing what waits";
        exitStatus = 1;
        QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit).invoke(&app, Qt::DirectConnection);
    });

    qCInfo(lcApp) << "Orlicat: running, version" << ORLICAT_VERSION;
    const int status = QApplication::exec();
    exitStatus = status;
    qCInfo(lcApp) << "Orlicat: stopped";
    return status;
}

// How long the end waits for work left running before it leaves without it;
// after a quit, no later than its deadline allows.
constexpr std::chrono::milliseconds leftWorkWait{300};

std::chrono::milliseconds leftWorkWaitNow()
{
    if (!quitting)
        return leftWorkWait;
    return std::min(leftWorkWait, quitting->left(QuitDeadline::Step::close, QuitDeadline::Clock::now()));
}

} // namespace

int main(int argc, char *argv[])
{
    ProcessHeap::shareOneHeap();
    const int status = run(argc, argv);
    // A thread that still waits in the kernel (a file system or a process that
    // does not answer) may never return. The handlers that run at exit would
    // wait with it (a leak check stops every thread first): everything of
    // ours has been closed in order by now, so the process leaves without them.
    if (!homesAnswered || !LeftWork::waitUntilNone(leftWorkWaitNow())) {
        qCInfo(lcApp) << "Orlicat: left" << LeftWork::count() << "reads waiting in the kernel";
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
