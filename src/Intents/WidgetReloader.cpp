/*
 * Turns each reload request into a D-Bus signal that carries the widget's kind as its one
 * argument; both public methods go through the same helper, which drops the request when there is
 * no bus.
 */
#include "Intents/WidgetReloader.h"

#include <QDBusMessage>

namespace Orlicat {

void DBusWidgetReloader::reloadTimelines(const QString &kind)
{
    send(QStringLiteral("ReloadTimelines"), kind);
}

void DBusWidgetReloader::reloadControls(const QString &kind)
{
    send(QStringLiteral("ReloadControls"), kind);
}

void DBusWidgetReloader::send(const QString &member, const QString &kind)
{
    if (!m_bus)
        return;
    // Sending is thread-safe; the worker never waits for an answer.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(objectPath),
                                                     QString::fromLatin1(interfaceName), member);
    signal << kind;
    m_bus->send(signal);
}

} // namespace Orlicat
