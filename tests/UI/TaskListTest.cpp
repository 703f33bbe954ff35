#include "XServer.h"
#include "support/Slowdown.h"
#include "UI/Popover/OnboardingView.h"
#include "UI/Popover/PopoverWindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>

using namespace Orlicat;
using namespace Orlicat::XServer;

// The popover and the guide in it under a window manager that keeps task
// lists (openbox, as tint2, xfce4-panel and lxqt-panel read them): each time
// they show, the window manager has them skip the taskbar and the pager. The
// test's second half runs in a child process on the xcb platform.

namespace {

constexpr const char *taskListChildVariable = "ORLICAT_TASK_LIST_CHILD";
constexpr const char *taskListReadyLine = "task list child ready";

QString taskListToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    TestSupport::spinUntil([&] { return tool.state() == QProcess::NotRunning; });
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Whether the window manager lists the window `id` among the windows it manages.
bool managed(WId id)
{
    const QString clients = taskListToolOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    return clients.contains(QStringLiteral("0x%1").arg(id, 0, 16));
}

QString netWmState(WId id)
{
    return taskListToolOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")});
}

} // namespace

TEST(TaskLists, ThePopoverAndTheGuideSkipTheTaskbarAndThePager)
{
    if (qEnvironmentVariableIsSet(taskListChildVariable))
        GTEST_SKIP() << "the parent half of the task-list test";
    const QStringList missing = missingPrograms({QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xprop")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(QStringLiteral(", ")).toStdString() << " (scripts/install-deps)";
    const TestSupport::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb did not start";
    const QProcessEnvironment environment = embeddedTrayEnvironment(server.display());
    Helper windowManager;
    windowManager.process.setProcessEnvironment(environment);
    windowManager.process.start(QStandardPaths::findExecutable(QStringLiteral("openbox")), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(windowManager.process.waitForStarted(5000));
    // The window manager is there once it names its check window on the root.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        QProcess xprop;
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        xprop.waitForFinished(5000);
        return xprop.readAllStandardOutput().contains("window id");
    }, 20000)) << "openbox did not start";

    Helper child;
    QByteArray output = startChildHalf(child, environment, taskListChildVariable, QStringLiteral("TaskListChild.*"),
                                       taskListReadyLine);
    ASSERT_TRUE(child.finished(60000 * TestSupport::slowdown)) << "the child did not finish";
    output += child.process.readAll();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    std::cout << output.toStdString();
}

TEST(TaskListChild, EachShowSkipsTheTaskbarAndThePager)
{
    if (!qEnvironmentVariableIsSet(taskListChildVariable))
        GTEST_SKIP() << "runs as the child of TaskLists.ThePopoverAndTheGuideSkipTheTaskbarAndThePager";
    std::cout << taskListReadyLine << std::endl;
    PopoverWindow popover;
    popover.setContent(new OnboardingView([](std::function<void(bool)>) {}, [] {}, false));
    // Shown, hidden (the window manager drops the states of a withdrawn window) and shown again.
    for (int show = 1; show <= 2; ++show) {
        SCOPED_TRACE(show);
        popover.popUp(QRect(900, 0, 24, 24));
        const WId id = popover.windowHandle()->winId();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return managed(id); }, 10000)) << "openbox did not manage the popover";
        QString state;
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            state = netWmState(id);
            return state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))
                   && state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"));
        }, 5000)) << state.toStdString();
        // Qt's own state (above the others) stays beside them.
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
        popover.hide();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !managed(id); }, 10000));
    }
}
