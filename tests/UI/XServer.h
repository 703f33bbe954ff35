#pragma once

#include "support/ProcessOutput.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>

// Helpers of the tray tests that run a real tray host on an Xvfb server
// (TestSupport::XvfbServer), and the test's second half in a child process
// on the xcb platform.
namespace Orlicat::XServer {

// A helper process that is stopped when the test ends.
struct Helper
{
    QProcess process;
    ~Helper() { stop(); }
    // Whether it has ended within `ms`. QProcess::waitForFinished answers false
    // for a process that already ended, as one does while its output is read.
    bool finished(int ms)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
    }
    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(1000);
        }
    }
};

// Runs xdotool with `arguments` to its end.
inline bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return TestSupport::spinUntil([&] { return tool.state() == QProcess::NotRunning; });
}

// Returns once the X server has handled every request this process sent and
// this process every event the server sent before: what a click, a mapped or
// an unmapped window leaves has then arrived. Trayer is no window manager:
// nobody else moves the focus or the windows meanwhile.
inline void syncWithServer()
{
    QGuiApplication::sync();
    TestSupport::drainEvents();
}

// The programs of `names` that are not installed, for a skip message.
inline QStringList missingPrograms(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        if (QStandardPaths::findExecutable(name).isEmpty())
            missing.append(name);
    }
    return missing;
}

// The environment of a program on the X server `display`, without Wayland and
// without a session bus: Qt then uses the embedded (XEmbed) tray trayer hosts.
inline QProcessEnvironment embeddedTrayEnvironment(const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

// Starts this test program again in `child` as a test's second half: on the
// xcb platform of `environment`, with `variable` set, running the tests
// `filter` names. What it printed up to `line` (its tray item is made), read
// for at most 30 s.
inline QByteArray startChildHalf(Helper &child, QProcessEnvironment environment, const char *variable,
                                 const QString &filter, const char *line)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    child.process.setProcessEnvironment(environment);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    child.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    QByteArray output;
    TestSupport::readUntil(child.process, output, line, 30000 * TestSupport::slowdown);
    return output;
}

// Starts trayer in `tray` on `environment`'s server: a dock along the top
// edge at the right, 24 pixels high, with `more` arguments. Whether it started.
inline bool startTrayer(Helper &tray, const QProcessEnvironment &environment, const QStringList &more = {})
{
    tray.process.setProcessEnvironment(environment);
    tray.process.start(QStandardPaths::findExecutable(QStringLiteral("trayer")),
                       QStringList{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                   QStringLiteral("--height"), QStringLiteral("24")}
                           + more + QStringList{QStringLiteral("--SetDockType"), QStringLiteral("true")});
    return tray.process.waitForStarted(5000);
}

// Waits up to 20 s for the tray icon at `place` to get one, then until it has
// stood still for half a second: the panel grows to take it, moving it a few
// times. Whether it got a place.
inline bool waitForSettledIcon(const std::function<QRect()> &place)
{
    if (!TestSupport::spinUntil([&] { return !place().isEmpty(); }, 20000))
        return false;
    QRect settled;
    QDeadlineTimer still(500);
    TestSupport::spinUntil([&] {
        if (place() != settled) {
            settled = place();
            still.setRemainingTime(500);
        }
        return still.hasExpired();
    }, 10000);
    return true;
}

} // namespace Orlicat::XServer
