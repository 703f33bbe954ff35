/*
 * Starts the tray program and runs it until it quits. A second launch hands its arguments to the
 * running instance and returns before the delegate is built. Otherwise the delegate takes the
 * platform with the tray's two factories, and links reach its openURLs by two routes: this
 * launch's own arguments, and linksReceived for those of later launches. A termination signal ends
 * the event loop, and aboutToQuit then tells the delegate.
 */
#include "App/AppDelegate.h"
#include "Core/Logging.h"
#include "App/SingleInstance.h"
#include "Platform/OpenFileLimit.h"
#include "Platform/UnixSignals.h"
#include "UI/Platform/QtScreenSource.h"
#include "UI/ShellTray.h"

#include <QApplication>

using namespace Orlicat;

int main(int argc, char *argv[])
{
    // Threads inherit the signal mask of the thread that starts them, so this runs before
    // QApplication can start any.
    UnixSignals::blockTerminationSignals();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orlicat"));
    QApplication::setApplicationVersion(QStringLiteral(ORLICAT_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // lives in the tray, not in a window

    SingleInstance instance(SingleInstance::sessionBus(), SingleInstance::runtimeDirectory());
    if (instance.claim(QApplication::arguments().mid(1)) == SingleInstance::Role::secondary) {
        qCInfo(lcApp) << "Orlicat: already running; links handed over";
        return 0;
    }

    // The process sampler keeps a descriptor per process open: a thousand
    // processes would not fit the usual soft limit of 1024.
    if (const auto limit = raiseOpenFileLimit(); limit && limit->after != limit->before)
        qCInfo(lcApp) << "Orlicat: open-files limit raised from" << quint64(limit->before) << "to"
                      << quint64(limit->after);
    else if (limit)
        qCInfo(lcApp) << "Orlicat: open-files limit" << quint64(limit->after);

    AppDelegate::Platform platform = AppDelegate::Platform::system(std::make_unique<QtScreenSource>());
    // Declared before the delegate and so destroyed after it: both factories hold the tray by
    // reference.
    ShellTray tray;
    platform.makeStatusItem = [&tray](AppDelegate &delegate) { return tray.makeStatusItem(delegate); };
    platform.makePopover = [&tray](AppDelegate &delegate) { return tray.makePopover(delegate); };
    AppDelegate delegate(std::move(platform));
    QObject::connect(&instance, &SingleInstance::linksReceived, &delegate, [&delegate](const QStringList &links) {
        delegate.openURLs(links);
    });

    UnixSignals termination;
    QObject::connect(&termination, &UnixSignals::terminationRequested, &app, [](int signalNumber) {
        qCInfo(lcApp) << "Orlicat: quitting on signal" << signalNumber;
        QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    // mid(1) drops the program's own name. These links wait until launching has finished, so the
    // delegate is set up when they arrive.
    delegate.openURLs(SingleInstance::acceptedLinks(QApplication::arguments().mid(1)));

    qCInfo(lcApp) << "Orlicat: running, version" << ORLICAT_VERSION;
    const int status = QApplication::exec();
    qCInfo(lcApp) << "Orlicat: stopped";
    return status;
}
