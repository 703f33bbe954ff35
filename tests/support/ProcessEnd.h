// Waiting for a child process's end in a test that also runs the event loop.
#pragma once

#include <QProcess>

namespace Orlicat::TestSupport {

// Whether `process` has ended or ends within `ms`. An end the event loop has
// already taken in is not waited for again: QProcess::waitForFinished answers
// false for a process that is no longer running.
inline bool endsWithin(QProcess &process, int ms)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(ms);
}

} // namespace Orlicat::TestSupport
