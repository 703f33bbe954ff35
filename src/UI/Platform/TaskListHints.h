#pragma once

class QWindow;

namespace Orlicat::TaskListHints {

// Keeps `window` (the popover, the guide) out of taskbars and pagers. X11:
// adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER to the states
// of the unmapped window, read by the window manager when it maps; Qt sets
// neither for a tool window, and the window manager drops the states at each
// hide, so it is called before every show. Elsewhere nothing. Returns whether
// the states were set.
bool skipTaskLists(QWindow *window);

} // namespace Orlicat::TaskListHints
