#pragma once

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

} // namespace Orlicat::DesktopPortal
