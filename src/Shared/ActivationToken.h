#pragma once

#include <QString>

namespace Orlicat::ActivationToken {

// Whether `token` may be handed on: short and printable, as desktops make them.
bool isWellFormed(const QString &token);

// The token the desktop started this process with, for the running Orlicat to
// raise its window with: Wayland's XDG_ACTIVATION_TOKEN, else X11's
// DESKTOP_STARTUP_ID; empty when there is none worth handing on.
QString fromEnvironment();

} // namespace Orlicat::ActivationToken
