#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"
#include "fakes/Power/PrivateBus.h"

#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/KeyFile.h"
#include "Core/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Orlicat;

namespace {

// An Xvfb server in a network namespace of its own, which every process
// started on it joins (the program, the test's xdotool, a tray): they reach
// it through its abstract socket there, which only it holds. The socket file
// /tmp/.X11-unix/X<n> proves nothing: a server that picks its number itself
// keeps no lock file, and its abstract socket clashes only with one of the
// same network namespace, so a server started in another namespace takes
// the same number, puts its own file in place and removes it as it ends. A
// program in a namespace of its own then finds no server on the display.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // A number no server's socket file names: one in the test's own network namespace, taken over,
        // would lose its file to this one, and with it the programs it serves in namespaces of their own.
        for (int display = 200; display < 400 && !isRunning(); ++display) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
                start(xvfb, display);
        }
    }

    ~PrivateXServer() { stop(); }

    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

    // Starts `process` in the server's network namespace (of its own too:
    // holding only `lo`); one that cannot enter it exits before it runs.
    void join(QProcess &process) const
    {
        process.setChildProcessModifier([users = m_users.get(), network = m_network.get()] {
            // Between fork and exec: system calls only.
            if ((users >= 0 && ::setns(users, CLONE_NEWUSER) != 0) || ::setns(network, CLONE_NEWNET) != 0)
                ::_exit(TestSupport::isolationFailedExitCode);
        });
    }

    // The names of Orlicat's mapped windows on the server, one a line.
    QString visibleWindowNames() const
    {
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        search.setProcessEnvironment(env);
        join(search);
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--classname"), QStringLiteral("orlicat"),
                                                 QStringLiteral("getwindowname"), QStringLiteral("%@")});
        TestSupport::spinUntil([&] { return search.state() == QProcess::NotRunning; });
        return QString::fromUtf8(search.readAllStandardOutput()).trimmed();
    }

private:
    // Starts Xvfb on `display`; running once it tells it serves it.
    void start(const QString &xvfb, int display)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        TestSupport::startsInOwnNetwork(m_process);
        m_process.start(xvfb, {QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x600x24"),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        TestSupport::spinUntil([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                               10000 * TestSupport::slowdown);
        const bool serving = m_process.canReadLine() && m_process.readLine().trimmed() == QByteArray::number(display);
        const QByteArray namespaces = "/proc/" + QByteArray::number(m_process.processId()) + "/ns/";
        m_network.reset(::open((namespaces + "net").constData(), O_RDONLY | O_CLOEXEC));
        const UniqueFd ownUsers(::open("/proc/self/ns/user", O_RDONLY | O_CLOEXEC));
        m_users.reset(::open((namespaces + "user").constData(), O_RDONLY | O_CLOEXEC));
        struct stat own = {};
        struct stat its = {};
        // Joined only when it is another: a process cannot enter its own user namespace again.
        if (m_users && ownUsers && ::fstat(ownUsers.get(), &own) == 0 && ::fstat(m_users.get(), &its) == 0
            && own.st_ino == its.st_ino && own.st_dev == its.st_dev)
            m_users.reset();
        if (serving && m_network && m_process.state() == QProcess::Running) {
            m_display = QStringLiteral(":%1").arg(display);
            return;
        }
        stop();
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    QProcess m_process;
    UniqueFd m_network;
    UniqueFd m_users;
    QString m_display;
};

// What another X server does to `display` when it is started in a network
// namespace of its own, as a test's or another run's may be: it takes the
// number, replaces the socket file, and removes it as it ends.
bool anotherServerCameAndWent(const QString &display)
{
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    TestSupport::startsInOwnNetwork(other);
    other.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                {display, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    const bool served = TestSupport::spinUntil([&] { return other.canReadLine() || other.state() == QProcess::NotRunning; },
                                               10000 * TestSupport::slowdown)
                        && other.canReadLine();
    other.terminate();
    if (!other.waitForFinished(3000))
        other.kill();
    other.waitForFinished(1000);
    return served;
}

// The program's environment on the X server `display` with no tray, in
// `home`, on the session bus at `busAddress` (none when empty).
QProcessEnvironment trayLessEnvironment(const QString &display, const QTemporaryDir &home,
                                        const QString &busAddress = {})
{
    QProcessEnvironment env = TestSupport::environmentOn(busAddress);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // No session bus, no tray but the embedded one; and none runs on this server.
    if (busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    return env;
}

// The X server's shared-memory segments mapped in process `pid` (as the
// server hands them out: "/memfd:xorg", or System V segments), and whether
// its mappings could be read at all.
std::optional<int> sharedImageSegments(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    int segments = 0;
    for (const QByteArray &line : maps.readAll().split('\n'))
        segments += line.contains("/memfd:xorg") || line.contains("/SYSV") ? 1 : 0;
    return segments;
}

// The words the session runs at login: the Exec line of the autostart entry Orlicat writes.
QStringList loginWords()
{
    const KeyFile entry =
        KeyFile::parse(AutostartEntry::contents(QStringLiteral(ORLICAT_PROGRAM)), KeyFile::Syntax::DesktopEntry);
    return desktopExecWords(entry.value(u"Desktop Entry", u"Exec").value_or(QString()));
}

} // namespace

// A first launch on an X11 desktop with no tray, started the way a person
// or the session starts it. What the launch asked for stays once Orlicat has
// found no tray (the advice comes as a banner in the window, never in place
// of the page), and a launch at login opens no window at all.
TEST(NoTrayLaunch, WhatTheLaunchAskedForWinsOverTheFallback)
{
    const QStringList missing = {QStringLiteral("Xvfb"), QStringLiteral("xdotool")};
    for (const QString &program : missing) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    }
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();

    struct Case
    {
        const char *name;
        QStringList words; // the program first
        QString window;    // the one window then shown; empty: none
    };
    const Case cases[] = {
        {"orlicat open events", {QStringLiteral(ORLICAT_PROGRAM), QStringLiteral("open"), QStringLiteral("events")},
         QStringLiteral("Events — Orlicat")},
        {"at login", loginWords(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.words.isEmpty());
        EXPECT_EQ(c.words.first(), QStringLiteral(ORLICAT_PROGRAM));
        const PrivateXServer server;
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb did not start";
        // The server stays the program's whatever another does with its display's socket file.
        ASSERT_TRUE(anotherServerCameAndWent(server.display()));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QProcessEnvironment env = trayLessEnvironment(server.display(), home);
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        server.join(app);
        app.start(c.words.first(), c.words.mid(1));
        ASSERT_TRUE(app.waitForStarted(5000));
        QByteArray log;
        const auto logged = [&](const char *text) {
            return TestSupport::spinUntil([&] {
                log += app.readAll();
                return log.contains(text) || app.state() == QProcess::NotRunning;
            }, 30000 * TestSupport::slowdown) && log.contains(text);
        };
        // The page asked for comes once the pillars are known.
        const QString expected = c.window;
        const bool pageShown = expected.isEmpty()
                               || TestSupport::spinUntil([&] { return server.visibleWindowNames() == expected; },
                                                         30000 * TestSupport::slowdown);
        const bool foundNoTray = logged("Orlicat: no tray shows the icon");
        // Whatever the fallback does, it does at once: nothing may change after it.
        const bool changed = TestSupport::spinUntil(
            [&] { return server.visibleWindowNames() != expected; }, 2000 * TestSupport::slowdown);
        const QString shown = server.visibleWindowNames();
        if (app.state() != QProcess::NotRunning)
            app.terminate();
        if (!app.waitForFinished(10000))
            app.kill();
        log += app.readAll();
        ASSERT_TRUE(pageShown) << "never showed " << expected.toStdString() << ": " << log.right(3000).constData();
        ASSERT_TRUE(foundNoTray) << log.right(3000).constData();
        EXPECT_FALSE(changed) << "windows shown then: " << shown.toStdString();
        EXPECT_EQ(shown, expected) << log.right(2000).constData();
    }
}

// Launched at login on a desktop with no tray, Orlicat opens nothing; opened
// later from the applications menu (a second launch handing over to the
// first), its window tells why there is no icon and, on a fresh home, runs
// the first-run guide.
TEST(NoTrayLaunch, AWindowOpenedAfterALaunchAtLoginTellsWhyAndRunsTheGuide)
{
    for (const char *program : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps)";
    }
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const PrivateXServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    const PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.error().toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = trayLessEnvironment(server.display(), home, bus.address());

    const QStringList words = loginWords();
    ASSERT_FALSE(words.isEmpty());
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    server.join(app);
    app.start(words.first(), words.mid(1));
    ASSERT_TRUE(app.waitForStarted(5000));
    QByteArray log;
    const auto logged = [&](const char *text) {
        return TestSupport::spinUntil([&] {
            log += app.readAll();
            return log.contains(text) || app.state() == QProcess::NotRunning;
        }, 30000 * TestSupport::slowdown) && log.contains(text);
    };
    const auto stop = [&] {
        if (app.state() != QProcess::NotRunning)
            app.terminate();
        if (!app.waitForFinished(10000))
            app.kill();
        log += app.readAll();
    };
    if (!logged("Orlicat: no tray shows the icon")) {
        stop();
        FAIL() << log.right(3000).constData();
    }
    EXPECT_TRUE(server.visibleWindowNames().isEmpty());
    EXPECT_FALSE(log.contains("the first-run guide opens")) << "a guide opened with no window to show it";

    // The applications menu starts the program again, plainly.
    QProcess menu;
    menu.setProcessEnvironment(env);
    menu.setProcessChannelMode(QProcess::MergedChannels);
    server.join(menu);
    menu.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(menu.waitForStarted(5000));
    const bool handedOver = menu.waitForFinished(30000 * TestSupport::slowdown) && menu.exitCode() == 0;
    const bool told = logged("Orlicat: the window tells why no tray shows the icon");
    const bool guided = logged("Orlicat: the first-run guide opens in the window");
    const bool shown = TestSupport::spinUntil([&] { return !server.visibleWindowNames().isEmpty(); },
                                              30000 * TestSupport::slowdown);

    // A tray that comes while the window is open takes the icon, and the advice goes.
    bool adviceWent = true;
    QProcess tray;
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (!trayer.isEmpty()) {
        QProcessEnvironment trayEnv = env;
        tray.setProcessEnvironment(trayEnv);
        server.join(tray);
        tray.start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                            QStringLiteral("true")});
        // Told by the window itself, once the banner no longer shows the advice.
        adviceWent = tray.waitForStarted(5000) && logged("Orlicat: the window no longer shows the no-tray advice");
    } else {
        std::cout << "no trayer: the late tray is not tried" << std::endl;
    }
    stop();
    if (tray.state() != QProcess::NotRunning) {
        tray.terminate();
        if (!tray.waitForFinished(5000))
            tray.kill();
    }
    EXPECT_TRUE(adviceWent) << log.right(3000).constData();
    EXPECT_TRUE(handedOver) << menu.readAll().constData();
    EXPECT_TRUE(shown) << log.right(3000).constData();
    EXPECT_TRUE(told) << log.right(3000).constData();
    EXPECT_TRUE(guided) << log.right(3000).constData();
}

// The program's windows reach the X server in requests, not through shared
// memory: with it, every repaint of an area already shown (the open
// popover's trend lines, every second) first waits for a round trip.
TEST(NoTrayLaunch, TheWindowsImagesReachTheServerWithoutSharedMemory)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs xdotool (scripts/install-deps)";
    const PrivateXServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess app;
    app.setProcessEnvironment(trayLessEnvironment(server.display(), home));
    app.setProcessChannelMode(QProcess::MergedChannels);
    server.join(app);
    app.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("open"), QStringLiteral("events")});
    ASSERT_TRUE(app.waitForStarted(5000));
    const bool shown = TestSupport::spinUntil(
        [&] { return server.visibleWindowNames() == QStringLiteral("Events — Orlicat"); },
        30000 * TestSupport::slowdown);
    // Painted and put on the screen by now, its page filled in.
    TestSupport::spinUntil([] { return false; }, 2000);
    const std::optional<int> segments = sharedImageSegments(app.processId());
    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
    ASSERT_TRUE(shown) << app.readAll().right(3000).constData();
    ASSERT_TRUE(segments.has_value());
    EXPECT_EQ(*segments, 0);
}
