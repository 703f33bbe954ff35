#include "ShellFixture.h"

#include "XServer.h"
#include "support/Slowdown.h"
#include "UI/Popover/OnboardingView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>

using namespace Orlicat;
using namespace Orlicat::ShellTest;
using namespace Orlicat::XServer;

// The first click on the tray icon after a first start, under a real X
// server: Xvfb with trayer, which comes after Orlicat as a panel at login
// does. The first-run guide opens by itself once the icon is in the tray, as
// the user clicks the icon for the first time. Each start is a fresh child
// process on the xcb platform (this one is offscreen); a start whose first
// click leaves the popover unmapped fails.

namespace {

constexpr const char *firstClickChildVariable = "ORLICAT_TRAY_FIRST_CLICK_CHILD";
constexpr const char *firstClickItemMadeLine = "tray item made";

template <typename F>
bool waitForFirstClick(F done, int ms = 5000 * TestSupport::slowdown)
{
    return TestSupport::spinUntil(done, ms);
}

// What a tool prints about the window `id`.
QString firstClickToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    TestSupport::spinUntil([&] { return tool.state() == QProcess::NotRunning; });
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

TEST(Tray, TheFirstClickAfterAStartOpensThePopover)
{
    if (qEnvironmentVariableIsSet(firstClickChildVariable))
        GTEST_SKIP() << "the parent half of the first-click test";
    const QStringList missing =
        missingPrograms({QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool"),
                         QStringLiteral("xprop"), QStringLiteral("xwininfo")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(QStringLiteral(", ")).toStdString() << " (scripts/install-deps)";

    // The fault came in two of three starts: three fresh starts, each on a fresh server.
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const TestSupport::XvfbServer server;
        if (!server.isRunning())
            GTEST_SKIP() << "Xvfb did not start";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), server.display());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // No session bus: Qt uses the embedded (XEmbed) tray trayer hosts.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        Helper child;
        QProcessEnvironment childEnvironment = environment;
        childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        childEnvironment.insert(QString::fromLatin1(firstClickChildVariable), QStringLiteral("1"));
        child.process.setProcessEnvironment(childEnvironment);
        child.process.setProcessChannelMode(QProcess::MergedChannels);
        child.process.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=TrayFirstClickChild.*")});
        QByteArray output;
        while (!output.contains(firstClickItemMadeLine) && child.process.waitForReadyRead(30000 * TestSupport::slowdown))
            output += child.process.readAll();
        ASSERT_TRUE(output.contains(firstClickItemMadeLine)) << output.constData();

        Helper tray;
        tray.process.setProcessEnvironment(environment);
        tray.process.start(QStandardPaths::findExecutable(QStringLiteral("trayer")),
                           {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                            QStringLiteral("true")});
        if (!tray.process.waitForStarted(5000))
            GTEST_SKIP() << "trayer did not start";

        ASSERT_TRUE(child.process.waitForFinished(60000 * TestSupport::slowdown)) << "the child did not finish";
        output += child.process.readAll();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        std::cout << output.toStdString();
    }
}

TEST(TrayFirstClickChild, OpensThePopover)
{
    if (!qEnvironmentVariableIsSet(firstClickChildVariable))
        GTEST_SKIP() << "runs only inside Tray.TheFirstClickAfterAStartOpensThePopover, on its X server";
    // As main.cpp has it: Qt appends this name to every title it hands the window manager.
    QApplication::setApplicationDisplayName(QStringLiteral("Orlicat"));
    Shell shell({}, true);
    std::cout << firstClickItemMadeLine << std::endl;
    TrayStatusItem &item = shell.item();
    PopoverHost &host = shell.popover();

    ASSERT_TRUE(waitForFirstClick([&] { return !item.geometry().isEmpty(); }, 20000)) << "the icon never got a place";
    // A person clicks once the icon stands still in the panel.
    QRect settled;
    QDeadlineTimer still(500);
    waitForFirstClick([&] {
        if (item.geometry() != settled) {
            settled = item.geometry();
            still.setRemainingTime(500);
        }
        return still.hasExpired();
    }, 10000);
    const QRect icon = item.geometry();
    // The guide came by itself meanwhile; the user, who clicked at the same moment, has not seen it yet.
    ASSERT_TRUE(waitForFirstClick([&] { return host.isShown(); })) << "the guide did not open by itself";
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()),
                         QString::number(icon.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
    // Open, and still open once the click and the focus it moved have been handled.
    syncWithServer();
    EXPECT_TRUE(host.isShown()) << "the first click closed the popover";
    EXPECT_NE(host.window().findChild<OnboardingView *>(), nullptr) << "the guide is gone";
    const QString id = QString::number(host.window().winId());
    EXPECT_TRUE(firstClickToolOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}).contains(QStringLiteral("IsViewable")))
        << "the popover's window is not mapped";
    EXPECT_EQ(firstClickToolOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")}).trimmed(),
              QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Orlicat status\""));
}
