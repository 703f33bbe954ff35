#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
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

// Read() of one setting from `holder`, the unique name of a portal judged
// to be this user's (BusNameHolder). It does not start a portal that is not
// running: the bus would look for it in its service folders, and one that
// does not answer (in a home whose server stopped) holds the whole bus
// meanwhile.
inline QDBusMessage readCall(const QString &group, const QString &key, const QString &holder)
{
    QDBusMessage call = QDBusMessage::createMethodCall(holder, path, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    call.setAutoStartService(false);
    return call;
}

} // namespace Orlicat::DesktopPortal
