#include "Platform/Proc/AppLaunchWatcher.h"

#include "Platform/BusNameHolder.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace Orlicat {

namespace {

const QString service = QStringLiteral("org.freedesktop.systemd1");
const QString path = QStringLiteral("/org/freedesktop/systemd1");
const QString manager = QStringLiteral("org.freedesktop.systemd1.Manager");

bool isApplicationUnit(const QString &id)
{
    return id.startsWith(QLatin1String("app-"));
}

} // namespace

AppLaunchWatcher::AppLaunchWatcher(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The slots' argument types are looked up by name: make sure the name is known.
    qRegisterMetaType<QDBusObjectPath>();
    // Signals of any sender arrive; only those of a manager of this user count.
    m_connected = m_bus.connect(QString(), path, manager, QStringLiteral("UnitNew"), this,
                                SLOT(unitNew(QString,QDBusObjectPath,QDBusMessage)))
        && m_bus.connect(QString(), path, manager, QStringLiteral("UnitRemoved"), this,
                         SLOT(unitRemoved(QString,QDBusObjectPath,QDBusMessage)));
    if (!m_connected)
        return;
    // Signals come only from a manager that runs: its name is followed and its holder judged, never waited for.
    m_manager = new BusNameHolder::Follower(m_bus, service, this, [this] { managerChanged(); });
}

void AppLaunchWatcher::managerChanged()
{
    const QString holder = m_manager->ownHolder();
    if (!holder.isEmpty()) {
        // The manager sends unit signals only to subscribed clients; no answer is awaited.
        m_bus.call(QDBusMessage::createMethodCall(holder, path, manager, QStringLiteral("Subscribe")), QDBus::NoBlock);
    }
    const bool watching = !holder.isEmpty();
    if (watching == m_watching)
        return;
    m_watching = watching;
    Q_EMIT watchingChanged();
}

void AppLaunchWatcher::unitNew(const QString &id, const QDBusObjectPath &, const QDBusMessage &signal)
{
    if (isApplicationUnit(id) && m_manager->fromOwnHolder(signal))
        Q_EMIT applicationsChanged();
}

void AppLaunchWatcher::unitRemoved(const QString &id, const QDBusObjectPath &, const QDBusMessage &signal)
{
    if (isApplicationUnit(id) && m_manager->fromOwnHolder(signal))
        Q_EMIT applicationsChanged();
}

} // namespace Orlicat
