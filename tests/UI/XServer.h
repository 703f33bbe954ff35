#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Helpers of the tray tests that run a real tray host on an Xvfb server
// (TestSupport::XvfbServer), and the test's second half in a child process
// on the xcb platform.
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

} // namespace Orlicat::XServer
