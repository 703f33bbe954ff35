#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Orlicat;

// The popover asked for while the main window is open, on Weston as a person
// has it: weston's X11 backend on an Xvfb server gives a seat, so that xdotool's
// clicks reach the windows through the compositor, and weston's debug stream
// tells how it stacks the windows.

namespace {

// One toplevel in Weston's scene graph.
struct View
{
    int surface = 0;
    QString appId;
    QRect rect;
};

// Weston on the X server `display`, its socket in `runtimeDir`; stopped when it goes.
class WestonOnX
{
public:
    WestonOnX(const QString &display, const QString &runtimeDir) : m_runtimeDir(runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Smaller than the X screen: the pointer can leave its window and come back in.
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("weston")),
                        {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                         QStringLiteral("--width=1000"), QStringLiteral("--height=580"),
                         QStringLiteral("--socket=") + socket(), QStringLiteral("--idle-time=0"),
                         QStringLiteral("--debug")});
        const bool up = m_process.waitForStarted(5000) && TestSupport::spinUntil([this] {
            return QFile::exists(m_runtimeDir + u'/' + socket()) || m_process.state() != QProcess::Running;
        });
        if (!up || m_process.state() != QProcess::Running)
            m_why = QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(m_process.readAll());
    }
    ~WestonOnX()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    WestonOnX(const WestonOnX &) = delete;
    WestonOnX &operator=(const WestonOnX &) = delete;

    static QString socket() { return QStringLiteral("orlicat-test"); }
    static QPoint outside() { return {1010, 590}; }
    QString whyNot() const { return m_why; }

    // The toplevels as Weston stacks them, the topmost first.
    QList<View> toplevels() const
    {
        QProcess debug;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket());
        debug.setProcessEnvironment(env);
        debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
        if (!debug.waitForFinished(5000))
            debug.kill();
        const QByteArray text = debug.readAllStandardOutput();
        static const QRegularExpression view(QStringLiteral(
            R"re(role xdg_toplevel, PID \d+, surface ID (\d+), top-level window '[^']*' of ([^,]+), 0x[0-9a-f]+\):\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))re"));
        QList<View> views;
        for (auto it = view.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            views.append({m.captured(1).toInt(), m.captured(2),
                          QRect(QPoint(m.captured(3).toInt(), m.captured(4).toInt()),
                                QPoint(m.captured(5).toInt() - 1, m.captured(6).toInt() - 1))});
        }
        return views;
    }

private:
    QString m_runtimeDir;
    QProcess m_process;
    QString m_why;
};

std::optional<View> find(const QList<View> &views, const QString &appId)
{
    for (const View &v : views) {
        if (v.appId == appId)
            return v;
    }
    return std::nullopt;
}

const QString window = QStringLiteral("orlicat");
const QString popover = QStringLiteral("orlicat-popover");

// Whether the popover is mapped above the window.
bool popoverAbove(const QList<View> &views)
{
    return views.size() >= 2 && views.at(0).appId == popover && find(views, window).has_value();
}

// The surface the program's keyboard focus is on, followed in its protocol
// log as it grows; 0 for none.
class KeyboardFocus
{
public:
    int surface() const { return m_surface; }
    void follow(const QByteArray &log)
    {
        static const QRegularExpression enter(QStringLiteral(R"re(wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+))re"));
        const qsizetype end = log.lastIndexOf('\n') + 1;
        if (end <= m_read)
            return;
        for (const QByteArray &line : log.mid(m_read, end - m_read).split('\n')) {
            if (line.contains("wl_keyboard@") && line.contains(".leave("))
                m_surface = 0;
            else if (const QRegularExpressionMatch m = enter.match(QString::fromUtf8(line)); m.hasMatch())
                m_surface = m.captured(1).toInt();
        }
        m_read = end;
    }

private:
    int m_surface = 0;
    qsizetype m_read = 0;
};

bool xdotool(const QString &display, const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// A click at `point` of Weston's output, the pointer coming in from outside its window.
bool clickAt(const QString &display, const QPoint &point)
{
    const auto move = [&](const QPoint &to) {
        return xdotool(display, {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    };
    return move(WestonOnX::outside()) && move(point - QPoint(3, 3)) && move(point)
           && xdotool(display, {QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// The window open, the popover asked for with `orlicat popover` comes above
// it with the keyboard focus; its "Show details" switches it to the Advanced
// dashboard, mapped afresh and still above the window with the focus. The
// window then clicked covers the popover, which stays open; asked for again,
// the popover comes back above the window with the focus.
TEST(PopoverOverWindowOnWeston, ShowDetailsKeepsItAboveTheWindowAndAskingAgainBringsItBack)
{
    for (const char *program : {"Xvfb", "weston", "weston-debug", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            GTEST_SKIP() << "needs " << program << " (scripts/install-deps)";
    }
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    QTemporaryDir runtime;
    QTemporaryDir home;
    ASSERT_TRUE(runtime.isValid() && home.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const WestonOnX weston(server.display(), runtime.path());
    if (!weston.whyNot().isEmpty())
        GTEST_SKIP() << weston.whyNot().toStdString();
    const PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.error().toStdString();

    // A person past the first-run guide.
    const QString settingsFile = home.filePath(QStringLiteral(".config/orlicat/settings.json"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
    {
        QFile settings(settingsFile);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"format": 1, "values": {"hasCompletedOnboarding": {"bool": true}}})");
    }
    QProcessEnvironment env = TestSupport::environmentOn(bus.address());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("DISPLAY"));
    QProcessEnvironment programEnv = env;
    programEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    programEnv.insert(QStringLiteral("WAYLAND_DISPLAY"), WestonOnX::socket());
    // The protocol log tells where the compositor puts the keyboard focus.
    programEnv.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    QProcess app;
    app.setProcessEnvironment(programEnv);
    app.setProcessChannelMode(QProcess::MergedChannels);
    TestSupport::startsInOwnNetwork(app);
    app.start(QStringLiteral(ORLICAT_PROGRAM), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    QByteArray log;
    KeyboardFocus focus;
    const auto readLog = [&] {
        log += app.readAll();
        focus.follow(log);
    };
    const auto stop = [&] {
        if (app.state() != QProcess::NotRunning)
            app.terminate();
        if (!app.waitForFinished(10000))
            app.kill();
        readLog();
    };
    const auto stopAtEnd = qScopeGuard(stop);
    const int patience = 30000 * TestSupport::slowdown;
    const auto askForPopover = [&] {
        QProcess command;
        command.setProcessEnvironment(env); // offscreen: the command line opens no window of its own
        command.start(QStringLiteral(ORLICAT_PROGRAM), {QStringLiteral("popover")});
        return command.waitForFinished(30000) && command.exitCode() == 0;
    };
    const auto tail = [&] {
        readLog();
        return log.right(2000).toStdString();
    };

    // No tray on weston: the window opens by itself, telling why.
    if (!TestSupport::spinUntil([&] { readLog(); return find(weston.toplevels(), window).has_value(); }, patience)) {
        stop();
        if (log.contains("Failed to create wl_display") || log.contains("Could not load the Qt platform plugin"))
            GTEST_SKIP() << "Qt's Wayland platform plugin is missing (qt6-wayland)";
        FAIL() << "the window never opened: " << log.right(3000).constData();
    }

    const auto popoverInFront = [&] {
        readLog();
        const QList<View> now = weston.toplevels();
        return popoverAbove(now) && focus.surface() == now.at(0).surface;
    };
    ASSERT_TRUE(askForPopover());
    ASSERT_TRUE(TestSupport::spinUntil(popoverInFront, patience))
        << "the popover never came above the window: " << tail();

    // "Show details", in the footer's left corner. The taller Advanced
    // dashboard is mapped afresh, which must leave it above the window.
    const View simple = weston.toplevels().value(0);
    ASSERT_TRUE(clickAt(server.display(), QPoint(simple.rect.left() + 40, simple.rect.bottom() - 14)));
    const auto advanced = [&] {
        QFile settings(settingsFile);
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(R"("string": "advanced")");
    };
    EXPECT_TRUE(TestSupport::spinUntil(advanced, patience)) << "\"Show details\" did not switch the popover";
    EXPECT_TRUE(TestSupport::spinUntil(popoverInFront, patience))
        << "after \"Show details\" the popover is not above the window with the focus: " << tail();
    // It stays there: no late closing or covering.
    EXPECT_FALSE(TestSupport::spinUntil([&] { return !popoverInFront(); }, 2000 * TestSupport::slowdown))
        << "the popover went after \"Show details\": " << tail();

    // The person clicks the window's title bar, away from the popover: the
    // window comes above the popover, which stays open.
    const QList<View> views = weston.toplevels();
    ASSERT_TRUE(find(views, window) && find(views, popover));
    const QRect windowRect = find(views, window)->rect;
    QPoint titleBar(windowRect.left() + 40, windowRect.top() + 12);
    if (find(views, popover)->rect.contains(titleBar))
        titleBar.setX(windowRect.right() - 160);
    ASSERT_TRUE(clickAt(server.display(), titleBar));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        readLog();
        const QList<View> now = weston.toplevels();
        return !now.isEmpty() && now.at(0).appId == window && focus.surface() == now.at(0).surface
               && find(now, popover).has_value();
    }, patience)) << "the click did not activate the window above the open popover: " << tail();

    ASSERT_TRUE(askForPopover());
    EXPECT_TRUE(TestSupport::spinUntil(popoverInFront, 10000 * TestSupport::slowdown))
        << "asked for again, the popover stayed under the window: " << tail();
}
