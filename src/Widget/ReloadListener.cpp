/*
 * Subscribes to two bus signals and passes each on as a Qt signal once its kind and sender have
 * been checked.
 */
#include "Widget/ReloadListener.h"

#include "Shared/AppBus.h"
#include "Shared/ControlKind.h"
#include "Shared/WidgetSnapshot.h"

namespace Orlicat {

ReloadListener::ReloadListener(std::optional<QDBusConnection> bus, QObject *parent)
    : QObject(parent)
{
    if (!bus || !bus->isConnected())
        return;
    const QString service = QString::fromLatin1(AppBus::serviceName);
    const QString path = QString::fromLatin1(AppBus::widgetPath);
    const QString interface = QString::fromLatin1(AppBus::widgetInterface);
    // The slot signatures are matched as text at run time. If either subscription fails,
    // isListening() is false, though the first may still deliver.
    m_listening = bus->connect(service, path, interface, QStringLiteral("ReloadTimelines"), this,
                               SLOT(reloadTimelines(QString, QDBusMessage)))
                  && bus->connect(service, path, interface, QStringLiteral("ReloadControls"), this,
                                  SLOT(reloadControls(QString, QDBusMessage)));
    m_holder = new BusNameHolder::Follower(*bus, service, this, [] {});
}

void ReloadListener::reloadTimelines(const QString &kind, const QDBusMessage &signal)
{
    // The holder is set in the same constructor run that subscribes, so it exists whenever the bus
    // calls this slot. Another kind is dropped before the sender is looked at.
    if (kind == WidgetSnapshot::widgetKind && m_holder->fromOwnHolder(signal))
        Q_EMIT timelinesReloaded();
}

void ReloadListener::reloadControls(const QString &kind, const QDBusMessage &signal)
{
    if (kind == ControlKind::mute && m_holder->fromOwnHolder(signal))
        Q_EMIT controlsReloaded();
}

} // namespace Orlicat
