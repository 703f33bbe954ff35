#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

namespace Orlicat {

// The desktop portal's Settings interface answering GNOME's "high-contrast"
// only; other keys read as an empty text.
class FakeContrastPortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeContrastPortal(bool highContrast) : m_highContrast(highContrast) {}

    // Sends SettingChanged for `group`/`key` through `connection`, as the portal does.
    static void announce(const QDBusConnection &connection, const QString &group, const QString &key,
                         const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        connection.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != QLatin1String("org.gnome.desktop.a11y.interface") || key != QLatin1String("high-contrast"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_highContrast)));
    }

private:
    bool m_highContrast;
};

} // namespace Orlicat
