#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include "Platform/Desktop/AutostartEntry.h"
#include "Platform/KeyFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

// The names of Orlicat's mapped windows on the X server, one a line.
QString visibleWindowNames(const QString &display)
{
    QProcess search;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    search.setProcessEnvironment(env);
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--classname"), QStringLiteral("orlicat"),
                                             QStringLiteral("getwindowname"), QStringLiteral("%@")});
    TestSupport::spinUntil([&] { return search.state() == QProcess::NotRunning; });
    return QString::fromUtf8(search.readAllStandardOutput()).trimmed();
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
        const TestSupport::XvfbServer server;
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb did not start";
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = TestSupport::environmentOn(QString());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // No session bus: no tray but the embedded one, and none runs on this server.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        TestSupport::startsInOwnNetwork(app);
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
                               || TestSupport::spinUntil([&] { return visibleWindowNames(server.display()) == expected; },
                                                         30000 * TestSupport::slowdown);
        const bool foundNoTray = logged("Orlicat: no tray shows the icon");
        // Whatever the fallback does, it does at once: nothing may change after it.
        const bool changed = TestSupport::spinUntil(
            [&] { return visibleWindowNames(server.display()) != expected; }, 2000 * TestSupport::slowdown);
        const QString shown = visibleWindowNames(server.display());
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
