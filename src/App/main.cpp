#include "App/Logging.h"
#include "App/Translations.h"
#include "Platform/UnixSignals.h"
#include "UI/PlaceholderTrayIcon.h"

#include <QApplication>

using namespace Orlicat;

int main(int argc, char *argv[])
{
    UnixSignals::blockTerminationSignals();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orlicat"));
    QApplication::setApplicationVersion(QStringLiteral(ORLICAT_VERSION));
    QApplication::setQuitOnLastWindowClosed(false); // lives in the tray, not in a window

    installTranslations(QLocale::system());

    UnixSignals termination;
    QObject::connect(&termination, &UnixSignals::terminationRequested, &app, [](int signalNumber) {
        qCInfo(lcApp) << "Orlicat: quitting on signal" << signalNumber;
        QCoreApplication::quit();
    });

    std::unique_ptr<PlaceholderTrayIcon> tray;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray = std::make_unique<PlaceholderTrayIcon>();
        tray->show();
    } else {
        qCInfo(lcApp) << "Orlicat: no system tray on this desktop; running without an icon";
    }

    qCInfo(lcApp) << "Orlicat: running, version" << ORLICAT_VERSION;
    const int status = QApplication::exec();
    qCInfo(lcApp) << "Orlicat: stopped";
    return status;
}
