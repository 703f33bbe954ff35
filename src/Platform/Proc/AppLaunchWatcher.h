#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusObjectPath;

namespace Orlicat {

// Tells when an application may have started or ended, from the systemd user
// manager's unit signals (applications run in "app-…" units). It watches
// only while the manager owns its name on the bus; without a session bus or
// a systemd user manager it stays silent, and readers poll.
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
    void unitNew(const QString &id, const QDBusObjectPath &path);
    void unitRemoved(const QString &id, const QDBusObjectPath &path);

private:
    void setManagerPresent(bool present);

    QDBusConnection m_bus;
    bool m_connected = false;
    bool m_watching = false;
};

} // namespace Orlicat
