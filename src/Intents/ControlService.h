#pragma once

#include "Intents/SameUserCallers.h"
#include "Shared/AppBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include <functional>

namespace Orlicat {

class ControlHost;
class IntentActions;

// The widget controls' and the command line's verbs on the session bus, beside
// the single-instance object of `me.orlicat.Orlicat`: only these, only for
// callers of the same user, and only while a host is registered.
class ControlService final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "me.orlicat.Orlicat.Control")

public:
    static constexpr auto objectPath = AppBus::controlPath;
    static constexpr auto interfaceName = AppBus::controlInterface;
    static constexpr auto notRunningError = AppBus::notRunningError;
    static constexpr auto accessDeniedError = "org.freedesktop.DBus.Error.AccessDenied";
    static constexpr auto invalidArgsError = "org.freedesktop.DBus.Error.InvalidArgs";
    static constexpr auto profileNotFoundError = "me.orlicat.Orlicat.Error.ProfileNotFound";
    static constexpr auto notSavedError = "me.orlicat.Orlicat.Error.NotSaved";
    static constexpr auto pageUnavailableError = "me.orlicat.Orlicat.Error.PageUnavailable";

    // `lookup`: how a caller's user is asked (the bus's own by default).
    explicit ControlService(QDBusConnection bus, QObject *parent = nullptr, SameUserCallers::UidLookup lookup = {});
    ~ControlService() override;

    // Offers the verbs on the bus; false when the path is taken.
    bool registerObject();

    // Puts a caller's activation token in place just before the window or the
    // popover is shown for it (none: the tokens are dropped).
    void setActivation(std::function<void(const QString &token)> useToken) { m_useToken = std::move(useToken); }

public Q_SLOTS:
    // true mutes notifications for an hour, false ends the mute; answers the resulting state.
    Q_SCRIPTABLE QString SetNotificationsMuted(bool muted);
    // Answers the latency sentence when the test has finished.
    Q_SCRIPTABLE QString TestLatency();
    // The overview sentence on the first line, then one line per pillar.
    Q_SCRIPTABLE QString Status();
    // The stored profiles, each as its id, a space and its name.
    Q_SCRIPTABLE QStringList Profiles();
    // Activates the profile with this canonical id; answers the sentence naming it.
    Q_SCRIPTABLE QString ActivateProfile(const QString &id);
    // Shows the main window at one of the pages' raw values; refuses a page this computer lacks.
    Q_SCRIPTABLE void OpenPage(const QString &page);
    // The same with the caller's activation token, which lets the window come forward.
    Q_SCRIPTABLE void OpenPageWithToken(const QString &page, const QString &token);
    // Shows the popover, as a click on the tray icon does; `token` as above, or empty.
    Q_SCRIPTABLE void OpenPopover(const QString &token);
    // What Do Not Disturb would ask: a profile id (empty: keep the profile) and muting;
    // answers the profile in force and whether notifications are muted.
    Q_SCRIPTABLE QString ApplyFocus(const QString &profileID, bool mutesNotifications);

private:
    // The hosts, or none after sending the not-ready error.
    ControlHost *controlHost(const QDBusMessage &call);
    IntentActions *actions(const QDBusMessage &call);
    void refuseArgument(const QDBusMessage &call, const QString &why);
    // Answers only once the change is on disk: false after refusing the call.
    // Answers `call` with `values` once the settings are saved, or refuses it
    // with the reason they are not.
    void answerWhenSaved(const QDBusMessage &call, ControlHost &host, const QVariantList &values);
    void openPage(const QString &page, const QString &token);
    void useToken(const QString &token) const;

    QDBusConnection m_bus;
    SameUserCallers *m_callers;
    bool m_registered = false;
    std::function<void(const QString &)> m_useToken;
};

} // namespace Orlicat
