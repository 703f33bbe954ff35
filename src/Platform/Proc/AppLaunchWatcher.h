#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusObjectPath;

namespace Orlicat {

// Tells when an application may have started or ended, from the systemd user
// manager's unit signals (applications run in "app-…" units). Without a
// session bus or a systemd user manager it stays silent, and readers poll.
class AppLaunchWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit AppLaunchWatcher(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    // Whether the manager's signals are being received.
    bool isWatching() const { return m_watching; }

Q_SIGNALS:
    void applicationsChanged();

public Q_SLOTS:
    // The manager's signals (D-Bus delivers only to public slots).
    void unitNew(const QString &id, const QDBusObjectPath &path);
    void unitRemoved(const QString &id, const QDBusObjectPath &path);

private:
    QDBusConnection m_bus;
    bool m_watching = false;
};

} // namespace Orlicat
