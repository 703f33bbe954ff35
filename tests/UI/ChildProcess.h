#pragma once

// A real child process for the quit tests: `sleep`, optionally ignoring
// SIGTERM, killed at the end of the scope.

#include "Monitors/Processes/ProcessControl.h"
#include "Monitors/Processes/ProcessInspector.h"
#include "Readings/ProcessRecords.h"
#include "support/TestSupport.h"

#include <QProcess>

#include <signal.h>

namespace Orlicat {

struct ChildProcess
{
    explicit ChildProcess(bool ignoresTerm)
    {
        if (ignoresTerm)
            // An ignored signal stays ignored across exec.
            process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec /bin/sleep 60")});
        else
            process.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        process.waitForStarted();
        pid = qint32(process.processId());
        // Wait for the exec, so that the name is the one the test expects.
        TestSupport::spinUntil([&] { return ProcessInspector::executableName(pid) == QStringLiteral("sleep"); }, 5000);
    }
    ~ChildProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    ProcessRef ref() const
    {
        return {pid, ProcessControl::startTime(pid).value_or(0), QStringLiteral("sleep"), QStringLiteral("sleep")};
    }
    bool running() const { return ::kill(pid, 0) == 0 && process.state() != QProcess::NotRunning; }
    // Whether it has ended within `ms`; the event loop runs meanwhile, as the
    // quit sequence's steps come back on it.
    bool ended(int ms = 5000)
    {
        return TestSupport::spinUntil([&] { return process.state() == QProcess::NotRunning; }, ms);
    }

    QProcess process;
    qint32 pid = 0;
};

} // namespace Orlicat
