/*
 * Runs the built widget program as a separate process and judges it from outside. The X11 test
 * starts a virtual display and a private bus, hands both to the program through its environment,
 * then finds its window over a second connection to the same display and reads its properties and
 * size. The other test needs no display and looks at the exit code and the error output.
 */
#include "fakes/Power/PrivateBus.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Orlicat;

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free.
// A null reply is fine, as unique_ptr then skips the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The 0 lets the server create an unknown name, so a state the widget never used gets a fresh atom
// that is missing from its list, and the check fails as it should.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The limit of 1024 counts units of four bytes, so up to 4096 bytes come back. The value isn't
// null-terminated, hence the explicit length, and it is copied before the reply is freed. A failed
// request gives an empty array.
QByteArray property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr), &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The shown top-level window of the program on the display, if any.
std::optional<xcb_window_t> shownWindow(xcb_connection_t *c, xcb_window_t root)
{
    // Looks only at direct children of the root window.
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
        // A window may be gone by the time its attributes are asked for; it then has no reply and
        // is passed over like an unmapped one.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // WM_CLASS holds two null-terminated strings in one value; searching the bytes covers
        // both.
        if (property(c, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).contains("orlicat-widget"))
            return children[i];
    }
    return std::nullopt;
}

QProcessEnvironment environment(const QString &bus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    return env;
}

} // namespace

// On X11 the window asks to stay below others and out of the taskbar and pager.
TEST(WidgetProgram, StaysOnTheDesktopOnX11)
{
    // The server and the bus are declared before the process, so they are destroyed after it. If
    // an assertion leaves early, QProcess's destructor ends the program while both still exist.
    TestSupport::XvfbServer x;
    if (!x.isRunning())
        GTEST_SKIP() << "Xvfb could not be started";
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QProcessEnvironment env = environment(bus.address());
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess widget;
    widget.setProcessEnvironment(env);
    widget.setProcessChannelMode(QProcess::ForwardedChannels);
    widget.start(QStringLiteral(ORLICAT_WIDGET_PROGRAM), {"--size", "large"});
    ASSERT_TRUE(widget.waitForStarted(5000));

    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(x.display().toLocal8Bit().constData(), nullptr), &xcb_disconnect);
    // xcb_connect returns a connection object even on failure, so a null check would tell nothing.
    ASSERT_FALSE(xcb_connection_has_error(connection.get()));
    xcb_connection_t *c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::optional<xcb_window_t> window;
    // Up to 100 tries with pauses of 100 ms give the window about ten seconds to appear.
    for (int tries = 0; tries < 100 && !window && widget.state() == QProcess::Running; ++tries) {
        window = shownWindow(c, root);
        if (!window)
            QThread::msleep(100);
    }
    ASSERT_TRUE(window) << "no widget window appeared";

    const QByteArray states = property(c, *window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    // The property is a packed array of 32-bit atoms, so 12 bytes make three entries. Copying them
    // avoids reading the bytes through a pointer of another type.
    QList<xcb_atom_t> atoms(states.size() / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), states.constData(), atoms.size() * sizeof(xcb_atom_t));
    for (const char *wanted : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(atoms.contains(atom(c, wanted))) << wanted;
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, *window), nullptr),
                                                   &std::free);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 364);
    EXPECT_EQ(geometry->height, 382);

    widget.terminate();
    // A program that ignores the polite request for five seconds is killed; the wait after it lets
    // the killed process be collected.
    if (!widget.waitForFinished(5000))
        widget.kill();
    widget.waitForFinished(5000);
}

TEST(WidgetProgram, RefusesAnUnknownSize)
{
    QProcessEnvironment env = environment(QString());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess widget;
    widget.setProcessEnvironment(env);
    // Output stays in the default separate channels here, unlike above, so the error text can be
    // read back.
    widget.start(QStringLiteral(ORLICAT_WIDGET_PROGRAM), {"--size", "huge"});
    ASSERT_TRUE(widget.waitForFinished(10000));
    EXPECT_EQ(widget.exitCode(), 2);
    EXPECT_TRUE(widget.readAllStandardError().contains("use small, medium or large"));
}
