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
    m_listening = bus->connect(service, path, interface, QStringLiteral("ReloadTimelines"), this,
                               SLOT(reloadTimelines(QString)))
                  && bus->connect(service, path, interface, QStringLiteral("ReloadControls"), this,
                                  SLOT(reloadControls(QString)));
}

void ReloadListener::reloadTimelines(const QString &kind)
{
    if (kind == WidgetSnapshot::widgetKind)
        Q_EMIT timelinesReloaded();
}

void ReloadListener::reloadControls(const QString &kind)
{
    if (kind == ControlKind::mute)
        Q_EMIT controlsReloaded();
}

} // namespace Orlicat
