#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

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

    // The server runs on the bus, or the bus can start it.
    bool isAvailable() const;

    // The server's capabilities; none when it did not answer.
    void capabilities(std::function<void(std::optional<QStringList>)> done);
    // `done` receives the server's id, or none with the error text.
    void notify(const DesktopNotification &notification,
                std::function<void(std::optional<quint32> id, const QString &error)> done);

    static QString serviceName();

Q_SIGNALS:
    void actionInvoked(quint32 id, const QString &key);
    void closed(quint32 id, quint32 reason);

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString &key);
    void onClosed(quint32 id, quint32 reason);

private:
    QDBusConnection m_bus;
};

} // namespace Orlicat
