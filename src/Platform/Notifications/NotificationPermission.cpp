#include "Platform/Notifications/NotificationPermission.h"

#include "Platform/BusNameHolder.h"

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
    // A server of another user, who took the name first on a bus others
    // reach, is told nothing: for this user there is none.
    BusNameHolder::find(bus, serverName, context, [done](const BusNameHolder::Verdict &server) {
        if (server.isOwn())
            done(NotificationAuthorization::authorized);
        else
            done(std::nullopt);
    });
}

} // namespace Orlicat::NotificationPermission
