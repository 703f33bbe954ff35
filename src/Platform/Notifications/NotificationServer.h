#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

// One desktop notification as handed to the server.
struct DesktopNotification
{
    // The server's id of a notification this one replaces; 0 for a new one.
    quint32 replacesId = 0;
    QString summary;
    QString body;
    // Pairs of action key and label.
    QStringList actions;
    QVariantMap hints;
};

// The desktop's notification server (org.freedesktop.Notifications) on one
// session bus. Every call is asynchronous; answers arrive on the main thread.
class NotificationServer final : public QObject
{
    Q_OBJECT

public:
    explicit NotificationServer(QDBusConnection bus, QObject *parent = nullptr);

    // Whether the server runs on the bus or the bus can start it, to `done` on
    // this object's thread: at once once the bus has told, else when it does.
    // Never waits for the bus.
    void checkAvailable(QObject *context, std::function<void(bool)> done);
    // Whether the bus has told, so that checkAvailable() answers at once.
    bool hasAnswered() const { return m_registered && m_activatable; }

    // The server's capabilities; none when it did not answer.
    void capabilities(std::function<void(std::optional<QStringList>)> done);
    // `done` receives the server's id, or none with the error text.
    void notify(const DesktopNotification &notification,
                std::function<void(std::optional<quint32> id, const QString &error)> done);

    // Withdraws the notification `id` from the screen.
    void close(quint32 id);

    static QString serviceName();

Q_SIGNALS:
    void actionInvoked(quint32 id, const QString &key);
    void closed(quint32 id, quint32 reason);

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString &key);
    void onClosed(quint32 id, quint32 reason);

private:
    void askActivatable();
    void settleIfKnown();
    bool isAvailable() const { return m_registered.value_or(false) || m_activatable.value_or(false); }

    QDBusConnection m_bus;
    // What the bus last told; none until it has answered.
    std::optional<bool> m_registered;
    std::optional<bool> m_activatable;
    bool m_askingActivatable = false;
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_waiting;
};

} // namespace Orlicat
