/*
 * Delivers a link either to a running instance or to a newly started one. open() looks up the
 * owner of the bus name asynchronously and then sends the link, starts the program or only logs;
 * launch() is the shared fallback. Replies arrive through callbacks tied to this object, so it
 * must live until they have run for the fallback to work.
 */
#include "Widget/RouteOpener.h"

#include "Core/Logging.h"
#include "Shared/AppBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Orlicat {

namespace {

// The longest wait for the reply to the handed-over link, in milliseconds.
constexpr int handOverTimeoutMs = 2000;

} // namespace

RouteOpener::RouteOpener(std::optional<QDBusConnection> bus, QString program, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_program(std::move(program))
    , m_launcher([](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    })
{
}

QString RouteOpener::siblingProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orlicat"));
}

void RouteOpener::open(const WidgetRoute &route)
{
    const QUrl url = route.url();
    if (!m_bus || !m_bus->isConnected()) {
        launch(url);
        return;
    }
    // The link goes only to an Orlicat of this user; with none, one is started.
    AppBus::findOwner(*m_bus, this, [this, url](const AppBus::Owner &owner) {
        if (owner.kind == AppBus::Owner::Kind::absent) {
            launch(url);
            return;
        }
        if (owner.kind == AppBus::Owner::Kind::stranger) {
            qCWarning(lcApp) << "another user holds Orlicat's name on the bus: the link was not handed over";
            return;
        }
        // Addressed to the unique name just examined, not the well-known one, so a change of owner
        // in between cannot send the link to a different process.
        QDBusMessage message = QDBusMessage::createMethodCall(owner.uniqueName, QString::fromLatin1(AppBus::instancePath),
                                                              QString::fromLatin1(AppBus::instanceInterface),
                                                              QStringLiteral("Open"));
        message << QStringList{url.toString()};
        auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(message, handOverTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, url] {
            // Only an error meaning that nobody was there leads to a launch; any other is logged,
            // and the link is not sent again.
            watcher->deleteLater();
            // Orlicat went meanwhile: start it with the link, as the desktop would.
            if (watcher->isError() && AppBus::isNotThereYet(watcher->error().name()))
                launch(url);
            else if (watcher->isError())
                qCWarning(lcApp) << "Orlicat did not take the link:" << watcher->error().message();
        });
    });
}

void RouteOpener::launch(const QUrl &url)
{
    const QFileInfo program(m_program);
    // The checks run in order and the first failure moves on to the desktop handler. The path must
    // be absolute, since a relative one would depend on the working directory.
    if (program.isAbsolute() && program.isExecutable() && m_launcher(m_program, {url.toString()}))
        return;
    // Not installed beside us: the desktop's handler of orlicat:// links.
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcApp) << "could not start Orlicat for" << url.toString();
}

} // namespace Orlicat
