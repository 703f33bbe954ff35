#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

namespace Orlicat {

namespace BusNameHolder {
class Follower;
}

// Whether the interface is drawn on light or dark surfaces.
enum class ColorScheme { light, dark };

// The desktop's stated preference for light or dark, and when it changes.
class ColorSchemeSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // None when the desktop states no preference (or cannot be asked).
    virtual std::optional<ColorScheme> preferred() const = 0;

Q_SIGNALS:
    void changed();
};

// The XDG desktop portal's "color-scheme" setting (org.freedesktop.appearance)
// on the session bus, from a portal of this user only. Read without blocking: the preference is none until the
// portal answers, and follows its SettingChanged signal afterwards.
class PortalColorScheme final : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit PortalColorScheme(QDBusConnection bus, QObject *parent = nullptr);

    std::optional<ColorScheme> preferred() const override { return m_preferred; }

    // The portal's value: 1 prefers dark, 2 prefers light, anything else none.
    static std::optional<ColorScheme> fromPortalValue(const QVariant &value);

private Q_SLOTS:
    // SettingChanged(s group, s key, v value).
    void settingChanged(const QDBusMessage &message);

private:
    void read();
    void setPreferred(std::optional<ColorScheme> scheme);

    QDBusConnection m_bus;
    // Who holds the portal's name: only a portal of this user is read.
    BusNameHolder::Follower *m_portal = nullptr;
    std::optional<ColorScheme> m_preferred;
};

} // namespace Orlicat
