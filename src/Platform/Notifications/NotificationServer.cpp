#include "Platform/Notifications/NotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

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
    if (!m_bus.isConnected() || !m_bus.interface()) {
        m_registered = false;
        m_activatable = false;
        return;
    }
    // The server's presence is followed, never asked for while a notification waits.
    auto *watcher = new QDBusServiceWatcher(serviceName(), m_bus,
                                            QDBusServiceWatcher::WatchForRegistration
                                                | QDBusServiceWatcher::WatchForUnregistration,
                                            this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_registered = true;
        settleIfKnown();
    });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_registered = false;
        settleIfKnown();
    });
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    hasOwner.setArguments({serviceName()});
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<bool> reply = *w;
        w->deleteLater();
        // A registration seen meanwhile is newer than this answer.
        if (!m_registered)
            m_registered = reply.isValid() && reply.value();
        settleIfKnown();
    });
    askActivatable();
}

void NotificationServer::askActivatable()
{
    if (m_askingActivatable)
        return;
    m_askingActivatable = true;
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        m_askingActivatable = false;
        m_activatable = reply.isValid() && reply.value().contains(serviceName());
        settleIfKnown();
    });
}

void NotificationServer::settleIfKnown()
{
    if (!m_registered || !m_activatable)
        return;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[context, done] : waiting) {
        if (context)
            done(isAvailable());
    }
}

void NotificationServer::checkAvailable(QObject *context, std::function<void(bool)> done)
{
    if (m_registered && m_activatable) {
        // A server installed since the last answer counts from the next notification on.
        if (!*m_registered && m_bus.isConnected())
            askActivatable();
        done(isAvailable());
        return;
    }
    m_waiting.append({QPointer<QObject>(context), std::move(done)});
}

QString NotificationServer::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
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

void NotificationServer::close(quint32 id)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(serviceName(), path, interfaceName, QStringLiteral("CloseNotification"));
    message.setArguments({id});
    // Nothing waits for the answer: a notification already gone is no error worth telling.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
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
