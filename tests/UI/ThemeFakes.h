#pragma once

// Fakes of the desktop's colour-scheme preference. They live with the widget
// tests because the interface belongs to the widgets library.

#include "Kit/ColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

namespace Orlicat {

// A desktop whose colour-scheme preference the test sets.
class FakeColorSchemeSource final : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit FakeColorSchemeSource(std::optional<ColorScheme> preferred = std::nullopt)
        : m_preferred(preferred)
    {
    }

    std::optional<ColorScheme> preferred() const override { return m_preferred; }

    void setPreferred(std::optional<ColorScheme> preferred)
    {
        m_preferred = preferred;
        Q_EMIT changed();
    }

private:
    std::optional<ColorScheme> m_preferred;
};

// The desktop portal's Settings interface, answering only the appearance
// "color-scheme" key, as older portals do: Read() returns the value wrapped in
// a second variant. Exported on a test's own bus connection.
class FakePortalSettings final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortalSettings(uint colorScheme)
        : m_colorScheme(colorScheme)
    {
    }

    // Changes the value and tells the bus, as the portal does, through `connection`.
    void setColorScheme(uint colorScheme, const QDBusConnection &connection)
    {
        m_colorScheme = colorScheme;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(colorScheme));
        connection.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_colorScheme)));
    }

private:
    uint m_colorScheme;
};

} // namespace Orlicat
