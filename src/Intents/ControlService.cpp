#include "Intents/ControlService.h"

#include "Intents/ControlHost.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <unistd.h>

namespace Orlicat {

ControlService::ControlService(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

ControlService::~ControlService()
{
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(objectPath));
}

bool ControlService::registerObject()
{
    m_registered = m_bus.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportScriptableSlots);
    return m_registered;
}

bool ControlService::callerAllowed()
{
    // A session bus may be reachable by others (a TCP address, a shared
    // socket); the verbs answer the user who runs Orlicat only.
    const QDBusReply<uint> uid = m_bus.interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == ::getuid())
        return true;
    sendErrorReply(QString::fromLatin1(accessDeniedError), QStringLiteral("Orlicat answers its own user only."));
    return false;
}

QString ControlService::SetNotificationsMuted(bool muted)
{
    if (!callerAllowed())
        return {};
    ControlHost *host = ControlHostRegistry::host();
    if (!host) {
        sendErrorReply(QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
        return {};
    }
    return host->setNotificationsMuted(muted);
}

QString ControlService::TestLatency()
{
    if (!callerAllowed())
        return {};
    ControlHost *host = ControlHostRegistry::host();
    if (!host) {
        sendErrorReply(QString::fromLatin1(notRunningError), QStringLiteral("Orlicat is not ready."));
        return {};
    }
    // The answer goes out when the test has finished; the event loop runs meanwhile.
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = m_bus;
    host->testLatency([call, bus](const QString &sentence) mutable {
        bus.send(call.createReply(sentence));
    });
    return {};
}

} // namespace Orlicat
