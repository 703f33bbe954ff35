/*
 * Asks windows over X whether their programs still answer, and reduces the echoes to one verdict
 * per process. A ping() call opens its own connection and closes it on return, so only the display
 * name lasts between calls. The steps depend on their order: atoms first, then the root's event
 * mask, then the windows' properties, then the pings, and last the wait. The mask has to be in
 * place before the first ping leaves, or a quick echo would be lost.
 */
#include "Platform/Display/WindowPinger.h"

#include "Platform/Display/Xcb.h"

#include <QDeadlineTimer>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>
#include <unistd.h>

namespace Orlicat {

namespace {

using Xcb::Connection;
using Xcb::atom;
using Xcb::owned;
using Xcb::property;

struct Candidate
{
    xcb_window_t window;
    qint32 pid;
};

// A text property's bytes; empty when it is missing or not a string.
QByteArray text(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
{
    const auto reply = owned(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QByteArray hostName()
{
    // The last byte is never offered to gethostname(), so the zeroed buffer stays terminated even
    // when a long name is cut short.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QByteArray(name);
}

} // namespace

bool X11WindowPinger::isThisHost(const QByteArray &clientMachine, const QByteArray &hostName)
{
    // Both are required to name a process: a window that does not say where
    // it runs is not taken for a local one.
    const qsizetype end = clientMachine.indexOf('\0');
    // "Box\0" matches the host "box": cut at the zero byte, trimmed, compared without case.
    // "box.lan" does not match "box".
    const QByteArray machine = (end < 0 ? clientMachine : clientMachine.left(end)).trimmed();
    return !machine.isEmpty() && !hostName.isEmpty() && machine.compare(hostName, Qt::CaseInsensitive) == 0;
}

X11WindowPinger::X11WindowPinger(QByteArray display) : m_display(std::move(display)) {}

std::optional<QHash<qint32, bool>> X11WindowPinger::ping(qint32 ownPid, std::chrono::milliseconds timeout)
{
    const Connection connection(xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), nullptr));
    xcb_connection_t *const c = connection.get();
    // xcb_connect() returns an object even when it fails, and that too has to be disconnected; the
    // owner does so on this return.
    if (xcb_connection_has_error(c))
        return std::nullopt;
    const xcb_screen_t *const screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return std::nullopt;
    const xcb_window_t root = screen->root;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t pingAtom = atom(c, "_NET_WM_PING");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    // atom() creates names the server does not know yet, so NONE means that the request itself
    // failed.
    if (clientList == XCB_ATOM_NONE || protocols == XCB_ATOM_NONE || pingAtom == XCB_ATOM_NONE)
        return std::nullopt;

    // Answers go to the root window, to whoever listens for its substructure.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Event masks are kept per client, so this leaves the window manager's own selection on the
    // root alone.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    const QList<quint32> windows = property(
        c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1 << 16), XCB_ATOM_WINDOW);
    // Ask for every window's properties first, then read the replies: one round trip.
    struct Cookies
    {
        xcb_get_property_cookie_t protocols, pid, machine;
    };
    QList<Cookies> cookies;
    for (const quint32 window : windows)
        cookies.append({xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 64),
                        xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                        xcb_get_property(c, 0, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, 0, 64)});
    const QByteArray host = hostName();
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        // All three replies are taken before any test, so none stays unclaimed in the connection.
        // A window closed meanwhile gives errors, which read as empty and drop it below.
        const QList<quint32> listed = property(c, cookies[i].protocols, XCB_ATOM_ATOM);
        const QList<quint32> pid = property(c, cookies[i].pid, XCB_ATOM_CARDINAL);
        const QByteArray machine = text(c, cookies[i].machine);
        if (!listed.contains(pingAtom) || pid.isEmpty() || qint32(pid.first()) <= 0 || qint32(pid.first()) == ownPid)
            continue;
        // Another machine's window: its pid is no process of ours to blame or to stop.
        if (!isThisHost(machine, host))
            continue;
        candidates.append({windows[i], qint32(pid.first())});
    }

    QSet<xcb_window_t> waiting;
    for (const Candidate &candidate : candidates) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = candidate.window;
        event.type = protocols;
        event.data.data32[0] = pingAtom;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // The echo comes back addressed to the root, so this item is what tells which window
        // answered.
        event.data.data32[2] = candidate.window;
        xcb_send_event(c, 0, candidate.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        waiting.insert(candidate.window);
    }
    xcb_flush(c);

    const QDeadlineTimer deadline(timeout);
    QSet<xcb_window_t> answered;
    while (!waiting.isEmpty() && !xcb_connection_has_error(c)) {
        // Events may already sit in xcb's own queue, read along with the property replies. poll()
        // sees only the socket, so the queue is emptied before each wait.
        while (auto event = owned(xcb_poll_for_event(c))) {
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            // remove() succeeds once per asked window, so repeated echoes and those of windows not
            // asked here are ignored.
            if (message->type == protocols && message->format == 32 && message->data.data32[0] == pingAtom
                && waiting.remove(message->data.data32[2]))
                answered.insert(message->data.data32[2]);
        }
        if (waiting.isEmpty() || deadline.hasExpired())
            break;
        // At least 1 ms: a remainder of 0 would spin, and a negative one would make poll() wait
        // without end.
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::max<qint64>(1, deadline.remainingTime())));
    }

    QHash<qint32, bool> results;
    // With two windows of pid 40, the first silent and the second answering, the result for 40 is
    // false.
    for (const Candidate &candidate : candidates) {
        if (!results.contains(candidate.pid))
            results.insert(candidate.pid, answered.contains(candidate.window));
    }
    return results;
}

} // namespace Orlicat
