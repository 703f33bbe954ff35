#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

namespace Orlicat {

namespace BusNameHolder {
class Follower;
}

// Whether the desktop asks to tell states apart by more than colour, and when
// that changes. The tray item then marks a warning with a triangle.
class ColorDifferentiationSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool differentiateWithoutColor() const = 0;

Q_SIGNALS:
    void changed();
};

// Linux has no such option as such; the nearest is the desktop's request for
// higher contrast, read from the desktop portal: the appearance "contrast"
// (1 = higher) or GNOME's "high-contrast" accessibility setting, of a portal
// of this user only. Read without
// blocking and followed through SettingChanged; off until the portal answers.
//
// How to wire: create it on the session bus at launch, pass
// `differentiateWithoutColor` to `TrayStatusItem::Inputs::from` and connect
// `changed` to `TrayStatusItem::accessibilityDisplayChanged`.
class PortalHighContrast final : public ColorDifferentiationSource
{
    Q_OBJECT

public:
    explicit PortalHighContrast(QDBusConnection bus, QObject *parent = nullptr);

    bool differentiateWithoutColor() const override { return m_contrast || m_highContrast; }

    // Whether a portal value asks for more contrast: the number 1 or true.
    static bool asksForContrast(const QVariant &value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage &message);

private:
    void read(const QString &group, const QString &key);
    void set(const QString &group, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    // Who holds the portal's name: only a portal of this user is read.
    BusNameHolder::Follower *m_portal = nullptr;
    bool m_contrast = false;
    bool m_highContrast = false;
};

} // namespace Orlicat
