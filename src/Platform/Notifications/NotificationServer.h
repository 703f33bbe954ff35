#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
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
// Only a server of this user is one: a bus that lets others in lets them take
// the name, and such a holder is sent nothing and not listened to.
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
    bool hasAnswered() const { return m_holder != Holder::asking && m_activatable; }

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
    void onActionInvoked(quint32 id, const QString &key, const QDBusMessage &signal);
    void onClosed(quint32 id, quint32 reason, const QDBusMessage &signal);

private:
    // Who holds the server's name, as far as the bus has told.
    enum class Holder { asking, nobody, ownUser, otherUser };

    void askActivatable();
    void askHolder();
    void judgeHolder(const QString &uniqueName);
    void settleIfKnown();
    bool isAvailable() const
    {
        return m_holder == Holder::ownUser || (m_holder == Holder::nobody && m_activatable.value_or(false));
    }
    bool fromHolder(const QDBusMessage &signal) const;
    // `done` gets the unique name of a server of this user, started by the bus
    // when nobody holds the name; none when there is no such server.
    void reachServer(std::function<void(std::optional<QString> server)> done);
    void startServer();
    void settleReaching();

    QDBusConnection m_bus;
    Holder m_holder = Holder::asking;
    // The holder's unique name: calls go there, so that a name that changes
    // hands meanwhile gets none, and only its signals count.
    QString m_holderName;
    // Counts questions about the holder: an answer to an earlier one is stale.
    quint64 m_holderAsked = 0;
    bool m_starting = false;
    // None until the bus has told.
    std::optional<bool> m_activatable;
    bool m_askingActivatable = false;
    QList<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_waiting;
    QList<std::function<void(std::optional<QString>)>> m_reaching;
};

} // namespace Orlicat
