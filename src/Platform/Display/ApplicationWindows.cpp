/*
 * Finds the windows of a process through the X11 window manager's client list and asks for one to
 * be activated. windowsOf opens a connection, reads the list and keeps the windows whose pid
 * property matches; hasWindow and activate both start from its result. Each call makes a new
 * connection and listing, so nothing is remembered between calls except the display name.
 */
#include "Platform/Display/ApplicationWindows.h"

#include "Platform/Display/Xcb.h"

#include <QList>

namespace Orlicat {

namespace {

// What one connection tells about the listed windows.
struct Listing
{
    // Kept with the listing so that activate can send its request over the connection that found
    // the windows.
    Xcb::Connection connection;
    xcb_window_t root = XCB_WINDOW_NONE;
    std::optional<QList<xcb_window_t>> windows; // none: the window manager lists nothing
};

// Each early return leaves `windows` unset, which means "cannot tell". An empty list is a real
// answer: the window manager lists windows, but none for this pid.
Listing windowsOf(const QByteArray &display, qint32 pid)
{
    Listing listing;
    // A null name makes xcb use $DISPLAY. xcb_connect does not return null on failure, so the
    // error check below is what detects a missing display.
    listing.connection.reset(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr));
    xcb_connection_t *const c = listing.connection.get();
    if (xcb_connection_has_error(c))
        return listing;
    const xcb_screen_t *const screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return listing;
    listing.root = screen->root;
    const xcb_atom_t clientList = Xcb::atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t pidAtom = Xcb::atom(c, "_NET_WM_PID");
    if (clientList == XCB_ATOM_NONE || pidAtom == XCB_ATOM_NONE)
        return listing;
    // The length is in 32-bit units, so at most 4096 window ids are read.
    const auto clientReply = Xcb::owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, listing.root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!clientReply || clientReply->type != XCB_ATOM_WINDOW)
        return listing;
    const auto *items = static_cast<const xcb_window_t *>(xcb_get_property_value(clientReply.get()));
    // The length is in bytes and an id takes four: 12 bytes are 3 windows.
    const int count = xcb_get_property_value_length(clientReply.get()) / 4;

    // Ask for every window's pid at once, then read the answers.
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(count);
    for (int i = 0; i < count; ++i)
        cookies.append(xcb_get_property(c, 0, items[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    QList<xcb_window_t> owned;
    for (int i = 0; i < count; ++i) {
        const QList<quint32> value = Xcb::property(c, cookies.at(i), XCB_ATOM_CARDINAL);
        if (!value.isEmpty() && qint32(value.first()) == pid)
            owned.append(items[i]);
    }
    listing.windows = owned;
    return listing;
}

} // namespace

X11ApplicationWindows::X11ApplicationWindows(QByteArray display) : m_display(std::move(display)) {}

std::optional<bool> X11ApplicationWindows::hasWindow(qint32 pid)
{
    // Such a number names no single process, so the answer is a plain no without contacting the
    // display.
    if (pid <= 0)
        return false;
    const Listing listing = windowsOf(m_display, pid);
    if (!listing.windows)
        return std::nullopt;
    return !listing.windows->isEmpty();
}

bool X11ApplicationWindows::activate(qint32 pid)
{
    if (pid <= 0)
        return false;
    const Listing listing = windowsOf(m_display, pid);
    if (!listing.windows || listing.windows->isEmpty())
        return false;
    xcb_connection_t *const c = listing.connection.get();
    const xcb_atom_t active = Xcb::atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = listing.windows->first();
    event.type = active;
    // Source 2 (a pager, acting for the user): window managers honour it
    // where they would refuse an application stealing the focus.
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root window with both substructure masks, which is how a window manager receives
    // such requests.
    xcb_send_event(c, 0, listing.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // xcb_send_event only queues the event, so it has to be flushed before the connection goes
    // away with `listing`. True means the request was written, not that the window came to the
    // front.
    return xcb_flush(c) > 0;
}

} // namespace Orlicat
