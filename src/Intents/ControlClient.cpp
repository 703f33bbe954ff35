#include "Intents/ControlClient.h"

#include "App/SingleInstance.h"
#include "Intents/ControlService.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

namespace Orlicat {

namespace {

// Orlicat is not there yet, or has not finished launching.
bool notThereYet(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::ServiceUnknown)
           || name == QDBusError::errorString(QDBusError::UnknownObject)
           || name == QDBusError::errorString(QDBusError::UnknownInterface)
           || name == QDBusError::errorString(QDBusError::UnknownMethod)
           || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
           || name == QLatin1String(ControlService::notRunningError);
}

} // namespace

ControlClient::ControlClient(QDBusConnection bus, int hostTimeoutMs)
    : m_bus(std::move(bus))
    , m_hostTimeoutMs(hostTimeoutMs)
{
}

QString ControlClient::notRunningText()
{
    return tr("Open Orlicat first, then try again.");
}

ControlClient::Answer ControlClient::setNotificationsMuted(bool muted)
{
    return call(QStringLiteral("SetNotificationsMuted"), {muted}, pollIntervalMs * 20);
}

ControlClient::Answer ControlClient::testLatency()
{
    return call(QStringLiteral("TestLatency"), {}, latencyTimeoutMs);
}

ControlClient::Answer ControlClient::call(const QString &method, const QVariantList &arguments, int callTimeoutMs)
{
    if (!m_bus.isConnected())
        return {false, notRunningText()};
    const QDeadlineTimer deadline(m_hostTimeoutMs);
    for (;;) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(SingleInstance::serviceName), QString::fromLatin1(ControlService::objectPath),
            QString::fromLatin1(ControlService::interfaceName), method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, callTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
            return {true, reply.arguments().constFirst().toString()};
        if (reply.type() == QDBusMessage::ErrorMessage && !notThereYet(reply))
            return {false, reply.errorMessage()};
        if (deadline.hasExpired())
            return {false, notRunningText()};
        QThread::msleep(std::min<qint64>(pollIntervalMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

} // namespace Orlicat
