#pragma once

#include <QString>

class QWindow;

namespace Orlicat::WindowActivation {

enum class Session { wayland, x11, other };

// The kind of session Qt's platform plugin talks to.
Session currentSession();

// Puts a caller's activation token where the next show or raise of one of our
// windows uses it. Wayland: in XDG_ACTIVATION_TOKEN, which Qt's shell
// integration hands to the compositor when the window asks to be activated.
// X11: kept for `shown`, as Qt reads DESKTOP_STARTUP_ID only once, at start.
void useToken(const QString &token, Session session = currentSession());

// After `window` was shown and raised: on X11, with a startup id waiting, asks
// the window manager to activate it as of the launch's time and ends the
// launch's startup notification.
void shown(QWindow *window);

// The X11 startup id waiting for the next shown window.
QString pendingStartupId();

// The user time a startup id carries ("…_TIME<n>"); 0 when it has none.
quint32 launchTime(const QByteArray &startupId);

// The startup-notification message that ends the launch of `startupId`.
QByteArray removeMessage(const QByteArray &startupId);

} // namespace Orlicat::WindowActivation
