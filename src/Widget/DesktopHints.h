#pragma once

class QWindow;

namespace Orlicat {

// Asks an X11 window manager to keep the window below other windows and out
// of the taskbar and the pager. Call it after the native window exists and
// before it is shown; the platform merges its own states with these. Other
// platforms (Wayland) have no such hints: false, and the window stays a
// normal one.
bool keepOnDesktop(QWindow *window);

} // namespace Orlicat
