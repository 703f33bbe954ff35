#include "Platform/Notifications/NotificationPermission.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QPointer>

namespace Orlicat::NotificationPermission {

void read(const QDBusConnection &bus, QObject *context, Answer done)
{
    const QPointer<QObject> guard(context);
    if (!bus.isConnected()) {
        // Answer on a later turn, as the bus would.
        QMetaObject::invokeMethod(
            context, [guard, done] { if (guard) done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    ask << serverName;
    QDBusConnection connection(bus);
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(ask, 2000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done] {
        watcher->deleteLater();
        const QDBusPendingReply<bool> reply = *watcher;
        if (reply.isError() || !reply.value()) {
            done(std::nullopt);
            return;
        }
        done(NotificationAuthorization::authorized);
    });
}

} // namespace Orlicat::NotificationPermission
