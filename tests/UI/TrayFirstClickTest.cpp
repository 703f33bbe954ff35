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
        const QProcessEnvironment environment = embeddedTrayEnvironment(server.display());
        Helper child;
        QByteArray output = startChildHalf(child, environment, firstClickChildVariable,
                                           QStringLiteral("TrayFirstClickChild.*"), firstClickItemMadeLine);
        ASSERT_TRUE(output.contains(firstClickItemMadeLine)) << output.constData();

        Helper tray;
        if (!startTrayer(tray, environment))
            GTEST_SKIP() << "trayer did not start";

        ASSERT_TRUE(child.finished(60000 * TestSupport::slowdown)) << "the child did not finish";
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

    // A person clicks once the icon stands still in the panel.
    ASSERT_TRUE(waitForSettledIcon([&] { return item.geometry(); })) << "the icon never got a place";
    const QRect icon = item.geometry();
    // The guide came by itself meanwhile; the user, who clicked at the same moment, has not seen it yet.
    ASSERT_TRUE(TestSupport::waitForDesktop([&] { return host.isShown(); })) << "the guide did not open by itself";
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
