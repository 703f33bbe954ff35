#pragma once

#include <QDBusConnection>
#include <QObject>

namespace Orlicat {

// Whether the system runs in its power-saving mode, and when that changes.
class PowerSaverSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool isPowerSaver() const = 0;

Q_SIGNALS:
    void changed();
};

// power-profiles-daemon on the system bus: power saving is the active
// profile "power-saver". Without the daemon it is off. The profile is asked
// for without waiting: off until the daemon answered.
class PowerProfilesPowerSaver final : public PowerSaverSource
{
    Q_OBJECT

public:
    explicit PowerProfilesPowerSaver(QDBusConnection bus, QObject *parent = nullptr);

    bool isPowerSaver() const override { return m_isPowerSaver; }

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    void ownerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void readActiveProfile();
    void setPowerSaver(bool on);

    QDBusConnection m_bus;
    bool m_isPowerSaver = false;
    // Counts reads and announcements: an answer older than the last of them is stale.
    quint64 m_generation = 0;
};

} // namespace Orlicat
