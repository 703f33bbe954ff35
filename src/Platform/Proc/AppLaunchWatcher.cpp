#include "Platform/Proc/AppLaunchWatcher.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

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
    m_connected = m_bus.connect(service, path, manager, QStringLiteral("UnitNew"), this,
                                SLOT(unitNew(QString,QDBusObjectPath)))
        && m_bus.connect(service, path, manager, QStringLiteral("UnitRemoved"), this,
                         SLOT(unitRemoved(QString,QDBusObjectPath)));
    if (!m_connected)
        return;
    // Signals come only from a manager that runs: its name is followed, and asked for once without waiting.
    auto *names = new QDBusServiceWatcher(service, m_bus,
                                          QDBusServiceWatcher::WatchForRegistration
                                              | QDBusServiceWatcher::WatchForUnregistration,
                                          this);
    connect(names, &QDBusServiceWatcher::serviceRegistered, this, [this] { setManagerPresent(true); });
    connect(names, &QDBusServiceWatcher::serviceUnregistered, this, [this] { setManagerPresent(false); });
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("NameHasOwner"));
    hasOwner.setArguments({service});
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<bool> reply = *w;
        w->deleteLater();
        if (reply.isValid() && reply.value())
            setManagerPresent(true);
    });
}

void AppLaunchWatcher::setManagerPresent(bool present)
{
    if (present) {
        // The manager sends unit signals only to subscribed clients; no answer is awaited.
        m_bus.call(QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Subscribe")), QDBus::NoBlock);
    }
    if (present == m_watching)
        return;
    m_watching = present;
    Q_EMIT watchingChanged();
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
