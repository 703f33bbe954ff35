#include "Platform/Notifications/NotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace Orlicat {

namespace {

const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
constexpr int callTimeoutMs = 5000;

} // namespace

NotificationServer::NotificationServer(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    m_bus.connect(serviceName(), path, interfaceName, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(quint32, QString)));
    m_bus.connect(serviceName(), path, interfaceName, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(quint32, quint32)));
}

QString NotificationServer::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

bool NotificationServer::isAvailable() const
{
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    if (m_bus.interface()->isServiceRegistered(serviceName()).value())
        return true;
    const QDBusReply<QStringList> activatable = m_bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(serviceName());
}

void NotificationServer::capabilities(std::function<void(std::optional<QStringList>)> done)
{
    const QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName(), path, interfaceName, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        done(reply.isValid() ? std::optional<QStringList>(reply.value()) : std::nullopt);
    });
}

void NotificationServer::notify(const DesktopNotification &notification,
                                std::function<void(std::optional<quint32>, const QString &)> done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), path, interfaceName, QStringLiteral("Notify"));
    message.setArguments({QStringLiteral("Orlicat"), notification.replacesId, QStringLiteral("orlicat"),
                          notification.summary, notification.body, notification.actions, notification.hints,
                          qint32(-1)});
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<quint32> reply = *w;
        w->deleteLater();
        if (reply.isValid())
            done(reply.value(), {});
        else
            done(std::nullopt, reply.error().message());
    });
}

void NotificationServer::onActionInvoked(quint32 id, const QString &key)
{
    Q_EMIT actionInvoked(id, key);
}

void NotificationServer::onClosed(quint32 id, quint32 reason)
{
    Q_EMIT closed(id, reason);
}

} // namespace Orlicat
