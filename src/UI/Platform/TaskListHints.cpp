/*
 * Merges two "skip" states into a window's _NET_WM_STATE property over Qt's own X11 connection: it
 * reads the list, adds what is lacking and writes the whole list back.
 */
#include "UI/Platform/TaskListHints.h"

#include "Platform/Display/Xcb.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

namespace Orlicat::TaskListHints {

bool skipTaskLists(QWindow *window)
{
    // The offscreen platform answers as X11 too, without a connection.
    auto *x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!window || !c)
        return false;
    const xcb_atom_t state = Xcb::atom(c, "_NET_WM_STATE");
    const xcb_atom_t skips[] = {Xcb::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Xcb::atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skips[0] == XCB_ATOM_NONE || skips[1] == XCB_ATOM_NONE)
        return false;
    // `winId` creates the native window if there is none yet, so the property can be set before
    // the first show.
    const auto id = xcb_window_t(window->winId());
    // The states Qt or others set stay (above, modal): ours are added.
    QList<quint32> states = Xcb::property(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), XCB_ATOM_ATOM);
    // Calling this again adds no duplicates, as a state already in the list is skipped.
    for (const xcb_atom_t skip : skips) {
        if (!states.contains(skip))
            states.append(skip);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());
    // Requests wait in xcb's buffer; flushing sends the change now instead of with some later
    // request.
    xcb_flush(c);
    return true;
}

} // namespace Orlicat::TaskListHints
