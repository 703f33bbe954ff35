// orlicat-widget: Orlicat's status on the desktop, in one of three sizes.

#include "Core/LeftWork.h"
#include "Core/Logging.h"
#include "Core/Translations.h"
#include "Core/UserHomes.h"
#include "Kit/Fonts.h"
#include "Widget/RouteOpener.h"
#include "Widget/WidgetFamily.h"
#include "Widget/WidgetWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>

#include <cstdio>
#include <cstdlib>

using namespace Orlicat;

namespace {

int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat-widget"));
    QApplication::setApplicationVersion(QStringLiteral(ORLICAT_VERSION));
    // Its own app id: compositors tell it from Orlicat's own windows by it.
    QApplication::setDesktopFileName(QStringLiteral("orlicat-widget"));
    installTranslations(QLocale::system());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("WidgetProgram", "Your computer's state at a glance, in plain words."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption size(QStringLiteral("size"),
                                  QCoreApplication::translate("WidgetProgram", "The widget's size: small, medium or large."),
                                  QStringLiteral("size"), QStringLiteral("medium"));
    parser.addOption(size);
    parser.process(app);

    const std::optional<WidgetFamily> family = widgetFamily(parser.value(size));
    if (!family) {
        std::fputs(qPrintable(QCoreApplication::translate("WidgetProgram", "Unknown size “%1”: use small, medium or large.")
                                  .arg(parser.value(size))
                              + QLatin1Char('\n')),
                   stderr);
        return 2;
    }
    ensureEqualWidthDigits();

    WidgetWindow::Services services;
    if (QDBusConnection bus = QDBusConnection::sessionBus(); bus.isConnected())
        services.bus = bus;
    services.program = RouteOpener::siblingProgram();
    WidgetWindow window(*family, std::move(services));
    window.showOnDesktop();
    qCInfo(lcApp) << "orlicat-widget: running, version" << ORLICAT_VERSION;
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Before Qt and fontconfig look in the user's homes on this thread.
    const bool homesAnswered = UserHomes::standInAtStart().isEmpty();
    const int status = run(argc, argv);
    // A look at a home that did not answer may wait in the kernel for good:
    // the handlers run at exit would wait with it.
    if (!homesAnswered && LeftWork::count() > 0) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
