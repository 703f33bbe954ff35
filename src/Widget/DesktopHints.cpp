/*
 * Sets X11 window-manager hints that keep a window low and unlisted, by writing one window
 * property through the connection Qt already holds.
 */
#include "Widget/DesktopHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace Orlicat {

namespace {

// Creates the atom if the server lacks it (the 0 argument), so none comes back only when the
// request fails. Each call waits for a server reply, which xcb allocates with malloc and the
// caller must free.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, std::strlen(name), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                               &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

bool keepOnDesktop(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11 || !x11->connection())
        return false;
    xcb_connection_t *c = x11->connection();
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_BELOW"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE)
        return false;
    // All three or nothing: one missing atom leaves the property untouched.
    for (const xcb_atom_t wanted : states) {
        if (wanted == XCB_ATOM_NONE)
            return false;
    }
    // Set on the unmapped window: the window manager reads it when the window maps.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM, 32,
                        std::size(states), states);
    // Sends the buffered request now, so that it precedes the mapping.
    xcb_flush(c);
    return true;
}

} // namespace Orlicat
