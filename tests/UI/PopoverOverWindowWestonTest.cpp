#include "fakes/Power/PrivateBus.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

// Named, so that the unity build's batches never meet these names twice.
namespace WestonStacking {

// One toplevel in Weston's scene graph.
struct View
{
    int surface = 0;
    QString appId;
    QRect rect;
};

// Stops `process` if it runs.
void stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(1000);
}

// Weston's X11 backend in an Xvfb server of its own, its Wayland socket in
// `runtimeDir`; both stopped when it goes. Its 1280 × 900 output is smaller
// than the X screen, so that the pointer can leave weston's window and come
// back in: weston follows the pointer only from its entry on.
class WestonOnXvfb
{
public:
    explicit WestonOnXvfb(const QString &runtimeDir) : m_runtimeDir(runtimeDir), m_xvfb(QSize(1400, 1000))
    {
        if (!m_xvfb.isRunning()) {
            m_why = QStringLiteral("Xvfb did not start");
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_xvfb.display());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_weston.setProcessEnvironment(env);
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(QStandardPaths::findExecutable(QStringLiteral("weston")),
                       {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                        QStringLiteral("--width=1280"), QStringLiteral("--height=900"),
                        QStringLiteral("--socket=") + socket(), QStringLiteral("--idle-time=0"),
                        QStringLiteral("--debug")});
        const bool up = m_weston.waitForStarted(5000) && TestSupport::spinUntil([this] {
            return QFile::exists(m_runtimeDir + u'/' + socket()) || m_weston.state() != QProcess::Running;
        });
        if (!up || m_weston.state() != QProcess::Running)
            m_why = QStringLiteral("weston did not start: ") + QString::fromLocal8Bit(m_weston.readAll());
    }
    ~WestonOnXvfb()
    {
        stopProcess(m_weston);
    }
    WestonOnXvfb(const WestonOnXvfb &) = delete;
    WestonOnXvfb &operator=(const WestonOnXvfb &) = delete;

    static QString socket() { return QStringLiteral("orlicat-test"); }
    // Where the X pointer is outside weston's window.
    static QPoint outside() { return {1350, 950}; }
    QString display() const { return m_xvfb.display(); }
    // Why it is not running; empty when it is.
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
    TestSupport::XvfbServer m_xvfb;
    QProcess m_weston;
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

// The app ids of the toplevels, the topmost first, and where the keyboard focus is.
std::string describe(const QList<View> &views, int focused)
{
    std::string text = "stacked:";
    for (const View &v : views)
        text += " " + v.appId.toStdString() + (v.surface == focused ? " (focused)" : "");
    return text;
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
            if (!line.contains("wl_keyboard@"))
                continue;
            if (line.contains(".leave("))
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
    return move(WestonOnXvfb::outside()) && move(point - QPoint(3, 3)) && move(point)
           && xdotool(display, {QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace WestonStacking

using namespace WestonStacking;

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
    QTemporaryDir runtime;
    QTemporaryDir home;
    ASSERT_TRUE(runtime.isValid() && home.isValid());
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const WestonOnXvfb weston(runtime.path());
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
    programEnv.insert(QStringLiteral("WAYLAND_DISPLAY"), WestonOnXvfb::socket());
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
    // What a failure reports: the stacking and the program's own log lines.
    const auto state = [&] {
        readLog();
        std::string lines;
        for (const QByteArray &line : log.split('\n')) {
            if (line.startsWith("com.ketterby.Orlicat."))
                lines += line.toStdString() + "\n";
        }
        return describe(weston.toplevels(), focus.surface()) + "\n" + lines;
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
        << "the popover never came above the window: " << state();

    // "Show details", in the footer's left corner, once the popover stands
    // still: content that fills in after the opening maps it afresh elsewhere.
    // The taller Advanced dashboard is mapped afresh too, which must leave it
    // above the window.
    View simple;
    QDeadlineTimer still(1000 * TestSupport::slowdown);
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const View now = weston.toplevels().value(0);
        if (now.appId != simple.appId || now.surface != simple.surface || now.rect != simple.rect) {
            simple = now;
            still.setRemainingTime(1000 * TestSupport::slowdown);
        }
        return still.hasExpired() && popoverInFront();
    }, patience)) << "the popover never stood still above the window: " << state();
    ASSERT_TRUE(clickAt(weston.display(), QPoint(simple.rect.left() + 40, simple.rect.bottom() - 14)));
    const auto advanced = [&] {
        QFile settings(settingsFile);
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(R"("string": "advanced")");
    };
    EXPECT_TRUE(TestSupport::spinUntil(advanced, patience)) << "\"Show details\" did not switch the popover";
    EXPECT_TRUE(TestSupport::spinUntil(popoverInFront, patience))
        << "after \"Show details\" the popover is not above the window with the focus: " << state();
    // A late closing (the focus lost on the way) would show a moment later;
    // content that grows meanwhile maps it afresh once more.
    TestSupport::spinUntil([&] { return !popoverInFront(); }, 2000 * TestSupport::slowdown);
    EXPECT_TRUE(TestSupport::spinUntil(popoverInFront, patience))
        << "the popover went after \"Show details\": " << state();

    // The person clicks the window's title bar, away from the popover: the
    // window comes above the popover, which stays open.
    const QList<View> views = weston.toplevels();
    ASSERT_TRUE(find(views, window) && find(views, popover));
    const QRect windowRect = find(views, window)->rect;
    QPoint titleBar(windowRect.left() + 40, windowRect.top() + 12);
    if (find(views, popover)->rect.contains(titleBar))
        titleBar.setX(windowRect.right() - 160);
    ASSERT_TRUE(clickAt(weston.display(), titleBar));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        readLog();
        const QList<View> now = weston.toplevels();
        return !now.isEmpty() && now.at(0).appId == window && focus.surface() == now.at(0).surface
               && find(now, popover).has_value();
    }, patience)) << "the click did not activate the window above the open popover: " << state();

    ASSERT_TRUE(askForPopover());
    EXPECT_TRUE(TestSupport::spinUntil(popoverInFront, 10000 * TestSupport::slowdown))
        << "asked for again, the popover stayed under the window: " << state();
}
