#include "Platform/Proc/AppLaunchWatcher.h"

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
    m_watching = m_bus.connect(service, path, manager, QStringLiteral("UnitNew"), this,
                               SLOT(unitNew(QString,QDBusObjectPath)))
        && m_bus.connect(service, path, manager, QStringLiteral("UnitRemoved"), this,
                         SLOT(unitRemoved(QString,QDBusObjectPath)));
    // The manager sends unit signals only to subscribed clients; no answer is awaited.
    m_bus.call(QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Subscribe")), QDBus::NoBlock);
}

void AppLaunchWatcher::unitNew(const QString &id, const QDBusObjectPath &)
{
    if (isApplicationUnit(id))
        Q_EMIT applicationsChanged();
}

void AppLaunchWatcher::unitRemoved(const QString &id, const QDBusObjectPath &)
{
    if (isApplicationUnit(id))
        Q_EMIT applicationsChanged();
}

} // namespace Orlicat
