#include "Platform/Display/WindowPinger.h"

#include "support/TestSupport.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

QByteArray thisHost()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return QByteArray(name);
}

// One X client of the test: its windows name a pid of the test's choosing.
class Client
{
public:
    explicit Client(const QByteArray &display) : m_c(xcb_connect(display.constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Client()
    {
        stopAnswering();
        xcb_disconnect(m_c);
    }
    bool ok() const { return !xcb_connection_has_error(m_c); }

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    // A top-level window listing `protocols` in WM_PROTOCOLS, of process
    // `pid` on `machine` (this host by default; empty: not said).
    xcb_window_t window(const QList<const char *> &protocols, quint32 pid, QByteArray machine = thisHost())
    {
        const xcb_window_t window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        QList<xcb_atom_t> atoms;
        for (const char *name : protocols)
            atoms.append(atom(name));
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.constData());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        if (!machine.isEmpty())
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                                uint32_t(machine.size()), machine.constData());
        xcb_map_window(m_c, window);
        xcb_aux_sync();
        return window;
    }

    // What the window manager keeps on the root window.
    void setClientList(const QList<xcb_window_t> &windows)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                            uint32_t(windows.size()), windows.constData());
        xcb_aux_sync();
    }

    // Answers pings on a thread of its own, as a live event loop does.
    void startAnswering()
    {
        const xcb_atom_t protocols = atom("WM_PROTOCOLS");
        const xcb_atom_t ping = atom("_NET_WM_PING");
        m_answering = std::thread([this, protocols, ping] {
            while (!m_stop) {
                pollfd descriptor{xcb_get_file_descriptor(m_c), POLLIN, 0};
                ::poll(&descriptor, 1, 20);
                while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                    auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == protocols
                        && message->data.data32[0] == ping) {
                        message->response_type = XCB_CLIENT_MESSAGE;
                        message->window = m_root;
                        xcb_send_event(m_c, 0, m_root,
                                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                       reinterpret_cast<const char *>(message));
                        xcb_flush(m_c);
                    }
                    std::free(event);
                }
            }
        });
    }

    void stopAnswering()
    {
        m_stop = true;
        if (m_answering.joinable())
            m_answering.join();
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    std::thread m_answering;
    std::atomic<bool> m_stop = false;
};

} // namespace

// Under a real X server: a client that answers, one that has stopped
// answering, a window without the protocol (not asked, so not "hung") and a
// window of the asking process itself (never asked).
TEST(X11WindowPinger, TellsAnsweringFromHungClients)
{
    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps)";
    const QByteArray display = server.display().toLatin1();

    Client live(display), hung(display), other(display);
    ASSERT_TRUE(live.ok() && hung.ok() && other.ok());
    constexpr qint32 own = 700'000;
    const xcb_window_t a = live.window({"WM_DELETE_WINDOW", "_NET_WM_PING"}, 700'001);
    const xcb_window_t b = hung.window({"_NET_WM_PING"}, 700'002);
    const xcb_window_t c = other.window({"WM_DELETE_WINDOW"}, 700'003);
    const xcb_window_t d = other.window({"_NET_WM_PING"}, own);
    const xcb_window_t e = live.window({"_NET_WM_PING"}, 700'002); // a second window of the hung process
    // Hung windows of other machines (ssh -X, a container) and one that does
    // not say where it runs: their pids name no process here.
    const xcb_window_t f = hung.window({"_NET_WM_PING"}, 700'004, "build-server.example");
    const xcb_window_t g = hung.window({"_NET_WM_PING"}, 700'005, {});
    other.setClientList({a, b, c, d, e, f, g});
    live.startAnswering();

    X11WindowPinger pinger(display);
    const std::optional<QHash<qint32, bool>> results = pinger.ping(own, std::chrono::milliseconds(500));
    ASSERT_TRUE(results.has_value());
    // The hung process's first window decides for it.
    EXPECT_EQ(*results, (QHash<qint32, bool>{{700'001, true}, {700'002, false}}));
}

TEST(X11WindowPinger, OnlyWindowsOfThisHostNameAProcess)
{
    const struct
    {
        QByteArray machine;
        QByteArray host;
        bool local;
    } cases[] = {
        {"laptop", "laptop", true},       {"LAPTOP", "laptop", true},         {"laptop\0", "laptop", true},
        {"server", "laptop", false},      {"", "laptop", false},              {"laptop", "", false},
        {"laptop.lan", "laptop", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(X11WindowPinger::isThisHost(c.machine, c.host), c.local) << c.machine.constData();
}

TEST(X11WindowPinger, WithoutADisplayNothingCanBeAsked)
{
    X11WindowPinger pinger(":4095");
    EXPECT_EQ(pinger.ping(1, std::chrono::milliseconds(100)), std::nullopt);
}
