#include "UI/Platform/WindowActivation.h"

#include <QWindow>

#include <gtest/gtest.h>

using namespace Orlicat;
using WindowActivation::Session;

namespace {

// Restores the process's own token when a case is done.
struct TokenEnvironment
{
    QByteArray saved = qgetenv("XDG_ACTIVATION_TOKEN");
    bool had = qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN");
    TokenEnvironment() { qunsetenv("XDG_ACTIVATION_TOKEN"); }
    ~TokenEnvironment()
    {
        if (had)
            qputenv("XDG_ACTIVATION_TOKEN", saved);
        else
            qunsetenv("XDG_ACTIVATION_TOKEN");
    }
};

} // namespace

// A caller's token goes where the session's next activation reads it: Qt's
// Wayland shell takes it from the environment; X11 waits for the window to show.
TEST(WindowActivation, TheTokenGoesWhereTheSessionReadsIt)
{
    struct Case
    {
        const char *token;
        Session session;
        const char *environment; // XDG_ACTIVATION_TOKEN afterwards; null: unset
        const char *pending;
    };
    const Case cases[] = {
        {"wl-7f3a", Session::wayland, "wl-7f3a", ""},
        {"menu-42_TIME9001", Session::x11, nullptr, "menu-42_TIME9001"},
        {"wl-7f3a", Session::other, nullptr, ""},
        {"two words", Session::wayland, nullptr, ""},
        {"", Session::x11, nullptr, ""},
    };
    QWindow window;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.token) + " " + std::to_string(int(c.session)));
        TokenEnvironment environment;
        WindowActivation::useToken(QString::fromLatin1(c.token), c.session);
        EXPECT_EQ(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"), c.environment != nullptr);
        if (c.environment) {
            EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), c.environment);
        }
        EXPECT_EQ(WindowActivation::pendingStartupId(), QLatin1String(c.pending));
        // The next window shown takes the waiting id, whatever the platform could do with it.
        WindowActivation::shown(&window);
        EXPECT_TRUE(WindowActivation::pendingStartupId().isEmpty());
    }
}

// What an X11 window manager and launcher read from a startup id.
TEST(WindowActivation, StartupIdTimeAndRemoveMessage)
{
    struct Case
    {
        QByteArray id;
        quint32 time;
        QByteArray message;
    };
    const Case cases[] = {
        {"menu-42_TIME9001", 9001, R"(remove: ID="menu-42_TIME9001")"},
        {"openbox/orlicat/1-0-host_TIME4294967295", 4294967295u, R"(remove: ID="openbox/orlicat/1-0-host_TIME4294967295")"},
        {"no-time", 0, R"(remove: ID="no-time")"},
        {"bad_TIMEsoon", 0, R"(remove: ID="bad_TIMEsoon")"},
        {R"(a"b\c_TIME5)", 5, R"(remove: ID="a\"b\\c_TIME5")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(WindowActivation::launchTime(c.id), c.time);
        EXPECT_EQ(WindowActivation::removeMessage(c.id), c.message);
    }
}
