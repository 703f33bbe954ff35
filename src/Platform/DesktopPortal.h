#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

// The desktop portal's Settings interface, read for the colour scheme, the
// contrast and Do Not Disturb.
namespace Orlicat::DesktopPortal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
inline const QString appearance = QStringLiteral("org.freedesktop.appearance");
inline constexpr int callTimeoutMs = 2000;

// Read() of older portals wraps the value in one more variant.
inline QVariant unwrap(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// Read() of one setting, which does not start a portal that is not running:
// the bus would look for it in its service folders, and one that does not
// answer (in a home whose server stopped) holds the whole bus meanwhile.
inline QDBusMessage readCall(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    call.setAutoStartService(false);
    return call;
}

// Calls `read` each time a portal comes onto `bus`, for as long as `reader`
// lives: one that was not running when asked answers once it runs.
template <typename Read>
void readWhenStarted(const QDBusConnection &bus, QObject *reader, Read read)
{
    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForRegistration, reader);
    QObject::connect(watcher, &QDBusServiceWatcher::serviceRegistered, reader, read);
}

} // namespace Orlicat::DesktopPortal
