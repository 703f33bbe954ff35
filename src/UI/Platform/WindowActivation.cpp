/*
 * Carries a launch's activation token from its arrival to the window that answers it. `useToken`
 * stores it by session: in the environment on Wayland, in a static string on X11. There `shown`
 * takes it out again, asks the window manager for activation with the launch's time, and
 * broadcasts the message that ends the launch notification. The stored id serves one call of
 * `shown`, so `useToken` has to come first.
 */
#include "UI/Platform/WindowActivation.h"

#include "Shared/ActivationToken.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace Orlicat::WindowActivation {

namespace {

QString &pending()
{
    static QString id;
    return id;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    // The caller owns an xcb reply and must release it with `free`, which the deleter does on both
    // paths. A failed request gives no reply and so XCB_ATOM_NONE.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                               &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void sendToRoot(xcb_connection_t *c, xcb_window_t root, uint32_t mask, const xcb_client_message_event_t &event)
{
    xcb_send_event(c, 0, root, mask, reinterpret_cast<const char *>(&event));
}

} // namespace

Session currentSession()
{
    const QString platform = QGuiApplication::platformName();
    // A prefix match, because Qt's Wayland plugins also go by longer names such as "wayland-egl".
    if (platform.startsWith(QLatin1String("wayland")))
        return Session::wayland;
    if (platform == QLatin1String("xcb"))
        return Session::x11;
    return Session::other;
}

void useToken(const QString &token, Session session)
{
    // A malformed token is dropped before it can reach the environment or an X11 message, and one
    // stored earlier stays.
    if (!ActivationToken::isWellFormed(token))
        return;
    switch (session) {
    case Session::wayland:
        qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
        break;
    case Session::x11:
        pending() = token;
        break;
    case Session::other:
        break;
    }
}

QString pendingStartupId()
{
    return pending();
}

quint32 launchTime(const QByteArray &startupId)
{
    // The last "_TIME" counts, since the text before it is free. "app_TIME4021" gives `at` 3, and
    // the text from 8 on reads 4021; "app_TIME40x" is no number and gives 0.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const quint32 time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

QByteArray removeMessage(const QByteArray &startupId)
{
    // The id quoted, so that launchers read ids with spaces, quotes or backslashes whole.
    QByteArray quoted;
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=\"" + quoted + '"';
}

void shown(QWindow *window)
{
    if (pending().isEmpty() || !window)
        return;
    // Taken out before the platform is looked at, so the id is spent even when there is no X11
    // connection, and a second call returns early.
    const QByteArray id = std::exchange(pending(), QString()).toLatin1();
    // The offscreen platform answers as X11 too, without a connection.
    auto *x11 = qGuiApp && currentSession() == Session::x11
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    // Activation as of the launch: a window manager that prevents focus
    // stealing compares this time with the user's last input.
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = xcb_window_t(window->winId());
    activate.type = atom(c, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1; // asked by an application
    activate.data.data32[1] = launchTime(id);
    // Requests to a window manager go to the root window with these two masks, as it is the client
    // that selects substructure redirection there.
    sendToRoot(c, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, activate);

    // The message goes in pieces of 20 bytes, its closing NUL included.
    const QByteArray message = removeMessage(id);
    // The id "a_TIME7" makes a message of 20 characters, 21 with the NUL, so it takes two pieces
    // and the second carries just the NUL.
    const qsizetype length = message.size() + 1;
    xcb_client_message_event_t piece{};
    piece.response_type = XCB_CLIENT_MESSAGE;
    piece.format = 8;
    piece.window = root;
    piece.type = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    for (qsizetype sent = 0; sent < length; sent += 20) {
        // Clearing first pads a short last piece with zeros instead of leftovers from the piece
        // before.
        std::memset(piece.data.data8, 0, 20);
        std::memcpy(piece.data.data8, message.constData() + sent, size_t(std::min<qsizetype>(20, length - sent)));
        sendToRoot(c, root, XCB_EVENT_MASK_PROPERTY_CHANGE, piece);
        // The first piece alone has the BEGIN type, which is how a receiver tells a new message
        // from the rest of one.
        piece.type = more;
    }
    xcb_flush(c);
}

} // namespace Orlicat::WindowActivation
