#pragma once

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QDBusMessage;

namespace Orlicat {

namespace BusNameHolder {
class Follower;
}

// Whether the desktop's Do Not Disturb is on, where the desktop tells.
class DoNotDisturbSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // None while unknown: the desktop offers no such switch, or has not answered.
    virtual std::optional<bool> isOn() const = 0;
    // The first answer, or the failure to get one, is in.
    virtual bool isSettled() const = 0;

Q_SIGNALS:
    // isOn() or isSettled() changed.
    void changed();
};

// A reader of one desktop's switch: keeps the last reading.
class DoNotDisturbReader : public DoNotDisturbSource
{
    Q_OBJECT

public:
    using DoNotDisturbSource::DoNotDisturbSource;
    std::optional<bool> isOn() const override { return m_on; }
    bool isSettled() const override { return m_settled; }

protected:
    // Stores the reading and settles; signals only a real change.
    void setReading(std::optional<bool> on);

private:
    std::optional<bool> m_on;
    bool m_settled = false;
};

// GNOME: banners switched off (org.gnome.desktop.notifications show-banners),
// read through the desktop portal's settings and followed by its signal; a
// portal of another user is unknown.
class PortalDoNotDisturb final : public DoNotDisturbReader
{
    Q_OBJECT

public:
    explicit PortalDoNotDisturb(QDBusConnection bus, QObject *parent = nullptr);

    // On for a show-banners value of false; none for anything not a boolean.
    static std::optional<bool> fromShowBanners(const QVariant &value);

private Q_SLOTS:
    void settingChanged(const QDBusMessage &message);

private:
    void holderChanged();
    void read();

    QDBusConnection m_bus;
    BusNameHolder::Follower *m_portal = nullptr;
};

// KDE: the notification server's Inhibited property, followed by its
// property-change signal and re-read whenever the server comes back; a
// server of another user is unknown.
class InhibitedDoNotDisturb final : public DoNotDisturbReader
{
    Q_OBJECT

public:
    explicit InhibitedDoNotDisturb(QDBusConnection bus, QObject *parent = nullptr);

private Q_SLOTS:
    void propertiesChanged(const QDBusMessage &message);

private:
    void holderChanged();
    void read();

    QDBusConnection m_bus;
    BusNameHolder::Follower *m_server = nullptr;
    // Counts reads and signals, so that an answer older than a signal is dropped.
    quint64 m_generation = 0;
};

// Several readers as one: on when one says on, off when one says off and
// none says on, unknown otherwise; settled once all are.
class DesktopDoNotDisturb final : public DoNotDisturbSource
{
    Q_OBJECT

public:
    explicit DesktopDoNotDisturb(std::vector<std::unique_ptr<DoNotDisturbSource>> sources, QObject *parent = nullptr);
    // The portal's and the notification server's readers on `sessionBus`.
    static std::unique_ptr<DesktopDoNotDisturb> system(const QDBusConnection &sessionBus);

    std::optional<bool> isOn() const override;
    bool isSettled() const override;

private:
    std::vector<std::unique_ptr<DoNotDisturbSource>> m_sources;
    std::optional<bool> m_lastOn;
    bool m_lastSettled = false;
};

} // namespace Orlicat
