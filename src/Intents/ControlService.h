#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

namespace Orlicat {

// The widget controls' verbs on the session bus, beside the single-instance
// object of `me.orlicat.Orlicat`: only these two, only for callers of the same
// user, and only while a control host is registered.
class ControlService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "me.orlicat.Orlicat.Control")

public:
    static constexpr auto objectPath = "/me/orlicat/Orlicat/Control";
    static constexpr auto interfaceName = "me.orlicat.Orlicat.Control";
    static constexpr auto notRunningError = "me.orlicat.Orlicat.Error.NotRunning";
    static constexpr auto accessDeniedError = "org.freedesktop.DBus.Error.AccessDenied";

    explicit ControlService(QDBusConnection bus, QObject *parent = nullptr);
    ~ControlService() override;

    // Offers the verbs on the bus; false when the path is taken.
    bool registerObject();

public Q_SLOTS:
    // true mutes notifications for an hour, false ends the mute; answers the resulting state.
    Q_SCRIPTABLE QString SetNotificationsMuted(bool muted);
    // Answers the latency sentence when the test has finished.
    Q_SCRIPTABLE QString TestLatency();

private:
    // Refuses callers of another user; sends the error itself.
    bool callerAllowed();

    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace Orlicat
