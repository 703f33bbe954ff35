#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Helpers of the tray tests that run a real X server (Xvfb) with a real tray
// host, and the test's second half in a child process on the xcb platform.
namespace Orlicat::XServer {

// A helper process that is stopped when the test ends.
struct Helper
{
    QProcess process;
    ~Helper() { stop(); }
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

// A display number no X server holds now.
inline int freeDisplay()
{
    for (int n = 90 + int(QCoreApplication::applicationPid() % 200);; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
}

// Starts Xvfb in `server` on a free display of 1024 × 600; returns the
// display's name (":93"), empty when the server did not come up.
inline QString startXvfb(Helper &server, const QString &xvfb)
{
    const int number = freeDisplay();
    const QString display = QStringLiteral(":%1").arg(number);
    server.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.process.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x600x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!TestSupport::spinUntil([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }))
        return {};
    return display;
}

// Runs xdotool with `arguments` to its end.
inline bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return TestSupport::spinUntil([&] { return tool.state() == QProcess::NotRunning; });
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

} // namespace Orlicat::XServer
