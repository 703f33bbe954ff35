/*
 * Exercises the ending of processes, mostly on real children: who may be signalled, what a quit or
 * a force quit reports, and how the wait for an exit answers. A test that signals starts a
 * sleeping child, takes a target for its pid, and hands that target to terminate and waitForExit.
 * The target carries the start time next to the pid, so a request is tied to one instance of a
 * process. Answers of waitForExit arrive through the event loop, so a test has to spin it before
 * looking at them.
 */
#include "Monitors/Processes/ProcessControl.h"

#include "Platform/Proc/ProcReader.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <unistd.h>

using namespace Orlicat;
using R = ProcessTerminationResult;
using TestSupport::spinUntil;

namespace {

// Runs the event loop for a while, to see that nothing more happens.
void spinFor(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    // Each pass handles pending events for at most 10 ms before the deadline is checked again, so
    // the overrun stays small unless a single handler blocks.
    while (!until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Stops a child that a test left running.
struct ChildReaper
{
    void operator()(QProcess *child) const
    {
        // The wait after the kill collects the child before its QProcess is deleted, so a failed
        // assertion leaves no sleeper behind.
        if (child->state() != QProcess::NotRunning) {
            child->kill();
            child->waitForFinished();
        }
        delete child;
    }
};
using ReapedChild = std::unique_ptr<QProcess, ChildReaper>;

// A child process that sleeps until it is stopped.
ReapedChild startChild(const QString &program = QStringLiteral("/bin/sleep"),
                                     std::function<void()> modifier = {})
{
    ReapedChild child(new QProcess);
    // The modifier runs in the child between fork and exec, so it may only make calls that are
    // allowed there, such as setuid or signal.
    if (modifier)
        child->setChildProcessModifier(modifier);
    child->start(program, {QStringLiteral("60")});
    // A failed start gives null, which is why callers assert the pointer before they use it.
    if (!child->waitForStarted())
        return nullptr;
    return child;
}

qint32 pidOf(const QProcess &child)
{
    return qint32(child.processId());
}

// A pid no process has: one that exited and was reaped.
qint32 reapedPid()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    child.waitForFinished();
    return qint32(child.processId());
}

// The default parent 1000 is an ordinary one, so a case is decided by its pid or names unless it
// passes parent 2 or the thread flag.
ProcStat statOf(qint32 pid, qint32 ppid = 1000, bool kernelThread = false)
{
    ProcStat stat;
    stat.pid = pid;
    stat.ppid = ppid;
    stat.flags = kernelThread ? 0x00200000 : 0; // PF_KTHREAD
    return stat;
}

} // namespace

TEST(ProcessControl, ProtectedProcessesOfTheDesktop)
{
    struct Case
    {
        const char *name;
        ProcStat stat;
        QString exe;
        QString comm;
        bool expected;
    };
    // Pid 501 has parent 2 but no thread flag, so the parent alone must protect it. The kernel
    // cuts comm to 15 characters, so gnome-session-binary arrives as gnome-session-b and has to
    // match in that form. Xorg-helper shows that a protected name must match whole, not as a
    // prefix.
    const Case cases[] = {
        {"init", statOf(1), QStringLiteral("init"), QStringLiteral("init"), true},
        {"pid 0", statOf(0), {}, {}, true},
        {"this program", statOf(::getpid()), QStringLiteral("test"), QStringLiteral("test"), true},
        {"kernel thread flag", statOf(500, 2, true), {}, QStringLiteral("kworker/0:1"), true},
        {"child of kthreadd", statOf(501, 2), {}, QStringLiteral("rcu_gp"), true},
        {"display server", statOf(600), QStringLiteral("Xorg"), QStringLiteral("Xorg"), true},
        {"shell by comm only", statOf(601), {}, QStringLiteral("gnome-shell"), true},
        {"cut comm of a long name", statOf(602), {}, QStringLiteral("gnome-session-b"), true},
        {"session bus", statOf(603), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-daemon"), true},
        {"audio", statOf(604), QStringLiteral("wireplumber"), QStringLiteral("wireplumber"), true},
        {"an editor", statOf(700), QStringLiteral("gedit"), QStringLiteral("gedit"), false},
        {"a name that merely contains one", statOf(701), QStringLiteral("Xorg-helper"), QStringLiteral("Xorg-helper"),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcessControl::isProtected(c.stat, c.exe, c.comm), c.expected);
    }
}

TEST(ProcessControl, CanTerminateOnlyOwnUnprotectedLiveProcesses)
{
    EXPECT_FALSE(ProcessControl::canTerminate(0));
    EXPECT_FALSE(ProcessControl::canTerminate(1));
    EXPECT_FALSE(ProcessControl::canTerminate(::getpid()));
    EXPECT_FALSE(ProcessControl::canTerminate(reapedPid()));

    const auto child = startChild();
    ASSERT_TRUE(child);
    EXPECT_TRUE(ProcessControl::canTerminate(pidOf(*child)));
    // The target is built by hand with the real start time of pid 1, so the answer comes from the
    // protection and not from a mismatch, which would give gone. Force does not override it.
    EXPECT_EQ(ProcessControl::terminate({1, *ProcessControl::startTime(1), nullptr}, true), R::refused);
}

TEST(ProcessControl, QuitAndForceQuitARealChild)
{
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "force quit" : "quit");
        const auto child = startChild();
        ASSERT_TRUE(child);
        const std::optional<ProcessControl::Target> target = ProcessControl::target(pidOf(*child));
        ASSERT_TRUE(target);
        // A pidfd keeps referring to this very process, even if its pid is later given to another.
        ASSERT_TRUE(target->pidfd);

        EXPECT_EQ(ProcessControl::terminate(*target, force), force ? R::forceQuitSent : R::quitRequested);
        std::optional<bool> exited;
        ProcessControl::waitForExit(*target, 5, nullptr, [&](bool value) { exited = value; });
        EXPECT_FALSE(exited); // never answered inside the call
        ASSERT_TRUE(spinUntil([&] { return exited.has_value(); }));
        EXPECT_TRUE(*exited);
        // Spinning the loop may already have let QProcess notice the exit, and waitForFinished
        // returns false for a process that is no longer running, so the state is checked first.
        ASSERT_TRUE(child->state() == QProcess::NotRunning || child->waitForFinished());
        EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
        // For a child ended by a signal, QProcess on Unix reports the signal number as the exit
        // code.
        EXPECT_EQ(child->exitCode(), force ? SIGKILL : SIGTERM);

        // Now it is gone, and a second request says so without signalling anything.
        EXPECT_EQ(ProcessControl::terminate(*target, force), R::gone);
    }
}

TEST(ProcessControl, AnotherInstanceUnderThePidIsGone)
{
    const auto child = startChild();
    ASSERT_TRUE(child);
    const qint32 pid = pidOf(*child);
    const std::optional<quint64> start = ProcessControl::startTime(pid);
    ASSERT_TRUE(start);

    // One tick off in either direction is enough: the start time is compared for equality, not for
    // order, and force makes no difference.
    EXPECT_EQ(ProcessControl::terminate({pid, *start + 1, nullptr}, false), R::gone);
    EXPECT_EQ(ProcessControl::terminate({pid, *start - 1, nullptr}, true), R::gone);
    EXPECT_EQ(ProcessControl::startTime(reapedPid()), std::nullopt);
    EXPECT_EQ(ProcessControl::target(reapedPid()), std::nullopt);
    // Nothing was sent.
    EXPECT_FALSE(child->waitForFinished(100));
    EXPECT_EQ(child->state(), QProcess::Running);
}

TEST(ProcessControl, ProtectedNamedChildIsRefusedAndLeftRunning)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("pipewire"));
    // The copy gives the child a protected name while it still belongs to this user, so the
    // refusal below can only come from the name.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    const auto child = startChild(program);
    ASSERT_TRUE(child);
    const std::optional<ProcessControl::Target> target = ProcessControl::target(pidOf(*child));
    ASSERT_TRUE(target);

    EXPECT_FALSE(ProcessControl::canTerminate(target->pid));
    EXPECT_EQ(ProcessControl::terminate(*target, true), R::refused);
    EXPECT_FALSE(child->waitForFinished(100));
    EXPECT_EQ(child->state(), QProcess::Running);
}

TEST(ProcessControl, AnotherUsersProcessFailsWithoutASignal)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    const auto child = startChild(QStringLiteral("/bin/sleep"), [] {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(127);
    });
    ASSERT_TRUE(child);
    const std::optional<ProcessControl::Target> target = ProcessControl::target(pidOf(*child));
    ASSERT_TRUE(target);

    EXPECT_FALSE(ProcessControl::canTerminate(target->pid));
    // The test runs as root here, which the kernel would normally let signal this child, so the
    // failure comes from a check of the owner. It is reported as failed, while a protected process
    // gives refused.
    EXPECT_EQ(ProcessControl::terminate(*target, false), R::failed);
    EXPECT_EQ(ProcessControl::terminate(*target, true), R::failed);
    EXPECT_FALSE(child->waitForFinished(100));
    EXPECT_EQ(child->state(), QProcess::Running);
}

TEST(ProcessControl, WaitForExitAnswersOnceOnTimeoutOrAfterTheFact)
{
    // A process that ignores the polite quit is still running at the timeout.
    const auto stubborn = startChild(QStringLiteral("/bin/sleep"), [] { ::signal(SIGTERM, SIG_IGN); });
    ASSERT_TRUE(stubborn);
    const std::optional<ProcessControl::Target> target = ProcessControl::target(pidOf(*stubborn));
    ASSERT_TRUE(target);
    // An ignored signal stays ignored across exec, so sleep lives on; quitRequested says only that
    // the request was sent, not that it worked.
    EXPECT_EQ(ProcessControl::terminate(*target, false), R::quitRequested);
    QList<bool> answers;
    // The timeout is in seconds, and false means that the process was still running when it
    // passed.
    ProcessControl::waitForExit(*target, 0.2, nullptr, [&](bool exited) { answers.append(exited); });
    ASSERT_TRUE(spinUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<bool>{false});

    // Forcing it ends it; the watch that already answered stays silent.
    EXPECT_EQ(ProcessControl::terminate(*target, true), R::forceQuitSent);
    ASSERT_TRUE(stubborn->waitForFinished());
    // Longer than the 0.2 s of the watch, so a second answer would have shown up in the list.
    spinFor(300);
    EXPECT_EQ(answers, QList<bool>{false});

    // A process that is already gone is reported on the next turn, once.
    QList<bool> late;
    ProcessControl::waitForExit(*target, 0.2, nullptr, [&](bool exited) { late.append(exited); });
    EXPECT_TRUE(late.isEmpty());
    // Twice the timeout: if the watch answered again when it ran out, the list would hold a second
    // entry.
    spinFor(400);
    EXPECT_EQ(late, QList<bool>{true});

    // A gone context hears nothing.
    auto context = std::make_unique<QObject>();
    bool called = false;
    ProcessControl::waitForExit(*target, 0.1, context.get(), [&](bool) { called = true; });
    // The context goes before the loop has turned, so the answer for the already gone process is
    // still undelivered and has to be dropped.
    context.reset();
    spinFor(300);
    EXPECT_FALSE(called);
}
