/*
 * Runs the program as a process of its own under a headless Weston, with its own home and runtime
 * folders, and judges its window by the Wayland messages it prints. Output is polled into one log
 * until the window's requests show up; the process is then ended and the whole log searched. Where
 * root, unshare, the compositor or Qt's Wayland plugin is lacking, the test skips.
 */
#include "support/HeadlessWeston.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace Orlicat;

namespace {

using TestSupport::HeadlessWeston;

// A first launch on a Wayland desktop with no tray: the window opens by
// itself (with the advice on the missing tray), fits the 1280 × 800 output
// whose panels the compositor does not report, carries its title and app id,
// and no warning about a missing embedded tray is printed.
TEST(WaylandSession, AFirstLaunchWithoutATrayOpensAWindowThatFitsTheOutput)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (::geteuid() != 0 || unshare.isEmpty())
        GTEST_SKIP() << "needs root and unshare to run Orlicat in a network namespace of its own";
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    // The XDG rules want a runtime folder that its owner alone can enter, mode 0700.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    HeadlessWeston weston(runtime.path());
    if (!weston.whyNot().isEmpty())
        GTEST_SKIP() << qPrintable(weston.whyNot());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), HeadlessWeston::socket());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // Makes libwayland print each request and event to stderr, which the merged channels below
    // bring into the log.
    env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    // No session bus answers at this address, so no tray host can be found over it.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    // Without a fork option unshare replaces itself with the program, so terminate() later reaches
    // the program and not a wrapper.
    app.start(unshare, {QStringLiteral("-n"), QStringLiteral("--"), QStringLiteral(ORLICAT_PROGRAM)});
    ASSERT_TRUE(app.waitForStarted(5000));

    QByteArray log;
    const QRegularExpression title(QStringLiteral(R"re(xdg_toplevel@\d+\.set_title\("([^"]*)"\))re"));
    const auto windowShown = [&] {
        // readAll() empties the pipe and may end in the middle of a message, so the pieces are
        // joined and the whole log is searched each time.
        log += app.readAll();
        return title.match(QString::fromUtf8(log)).hasMatch() && log.contains("set_window_geometry")
               && log.contains("wl_surface@") && log.contains(".commit()");
    };
    const bool shown = TestSupport::spinUntil(windowShown, 20000);
    // The first frame's requests: in once the compositor has called back after a buffer was attached.
    const QRegularExpression frameDone(QStringLiteral(R"re(wl_callback@\d+\.done\()re"));
    const auto firstFrameIn = [&] {
        log += app.readAll();
        // Callbacks also answer the sync requests made while connecting, so those before the first
        // attach do not count.
        const qsizetype attached = log.indexOf(".attach(");
        return attached >= 0 && frameDone.match(QString::fromUtf8(log.mid(attached))).hasMatch();
    };
    // The outcome is not asserted: a timeout here only leaves a shorter log for the checks below.
    if (shown)
        TestSupport::spinUntil(firstFrameIn, 20000);
    log += app.readAll();
    app.terminate();
    app.waitForFinished(10000);
    log += app.readAll();
    // Comes before the assertion on shown, so that a missing plugin skips the test and does not
    // fail it.
    if (log.contains("Failed to create wl_display") || log.contains("Could not load the Qt platform plugin"))
        GTEST_SKIP() << "Qt's Wayland platform plugin is missing (qt6-wayland)";
    ASSERT_TRUE(shown) << log.right(4000).constData();

    const QString text = QString::fromUtf8(log);
    EXPECT_TRUE(text.contains(QStringLiteral(R"re(set_app_id("orlicat"))re"))) << "the desktop entry's id";
    // The window's outer size, decorations included, within the output.
    const QRegularExpression geometry(QStringLiteral(R"re(set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))re"));
    auto match = geometry.globalMatch(text);
    int height = 0;
    int width = 0;
    while (match.hasNext()) {
        const QRegularExpressionMatch m = match.next();
        // The maxima are taken separately: 800 × 600 followed by 640 × 700 gives 800 × 700, so no
        // single oversized request slips by.
        width = std::max(width, m.captured(3).toInt());
        height = std::max(height, m.captured(4).toInt());
    }
    // With no geometry matched both maxima stay 0 and would pass the upper limits; this catches
    // that.
    EXPECT_GT(height, 0);
    EXPECT_LE(width, 1280);
    // 760 is the output's 800 less 40 for the panel.
    EXPECT_LE(height, 760) << "room left for a panel the compositor does not report";
    EXPECT_FALSE(log.contains("systemTrayWindowChanged")) << "no embedded tray outside X11";
}

} // namespace
