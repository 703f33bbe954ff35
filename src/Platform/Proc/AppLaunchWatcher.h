#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;
class QDBusObjectPath;

namespace Orlicat {

namespace BusNameHolder {
class Follower;
}

// Tells when an application may have started or ended, from the systemd user
// manager's unit signals (applications run in "app-…" units). It watches
// only while a manager of this user owns its name on the bus (another user's
// is not listened to); without a session bus or a systemd user manager it
// stays silent, and readers poll.
class AppLaunchWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit AppLaunchWatcher(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // Whether the manager runs on the bus, so that its signals are received.
    // False until the bus has told; `watchingChanged` follows it.
    bool isWatching() const { return m_watching; }

Q_SIGNALS:
    void applicationsChanged();
    void watchingChanged();

public Q_SLOTS:
    // The manager's signals (D-Bus delivers only to public slots).
    void unitNew(const QString &id, const QDBusObjectPath &path, const QDBusMessage &signal);
    void unitRemoved(const QString &id, const QDBusObjectPath &path, const QDBusMessage &signal);

private:
    void managerChanged();

    QDBusConnection m_bus;
    BusNameHolder::Follower *m_manager = nullptr;
    bool m_connected = false;
    bool m_watching = false;
};

} // namespace Orlicat
