#pragma once

#include "Platform/SysRoot.h"
#include "Core/UniqueFd.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

class QObject;

namespace Orlicat {

struct ProcStat;

// What became of a request to quit a process.
enum class ProcessTerminationResult {
    quitRequested, // SIGTERM was delivered; the process may still run
    forceQuitSent, // SIGKILL was delivered
    gone,          // the process no longer exists, or its pid belongs to another process now
    refused,       // a process that is never quit
    failed,        // the process exists but was not signalled (another user's, unreadable, declined)
};

// The one place that decides whether a process may be quit, and quits it.
// Main thread only.
namespace ProcessControl {

// The process instance to quit: pid and start time (clock ticks after boot)
// read before the user confirmed, with a pidfd opened before that start time
// was read, so that a signal can only ever reach that very process.
struct Target
{
    qint32 pid = 0;
    quint64 startTime = 0;
    std::shared_ptr<const UniqueFd> pidfd; // empty: opened when the quit is made
};

// The executable names of the processes that keep the desktop running: the
// display server, the desktop shell, the session bus, audio and login services.
const QStringList &protectedProcessNames();

// Whether a process is never quit: pid 1 and lower, kernel threads, this
// program itself, and the processes of protectedProcessNames() (matched on
// the executable's file name or on the kernel's short, cut name).
bool isProtected(const ProcStat &stat, const QString &executableName, const QString &comm);

// Whether the program may offer to quit this process now: it exists, is not
// protected and belongs to this user. Reads /proc: never on the event loop.
bool canTerminate(qint32 pid, const SysRoot &root = SysRoot::system());
// The same answer from what a walk of the processes read already (`name` is
// the executable's file name, or the kernel's short name when that is all
// there is); reads nothing.
bool canTerminate(qint32 pid, qint32 ppid, bool kernelThread, uid_t uid, const QString &name);
// The tests that canTerminate answers, for callers that take the check as a value.
std::function<bool(qint32)> terminationCheck();

// The start time of the process that has this pid now; none when unreadable.
std::optional<quint64> startTime(qint32 pid, const SysRoot &root = SysRoot::system());

// The process that has this pid now, with a pidfd on it; none when it is gone.
std::optional<Target> target(qint32 pid, const SysRoot &root = SysRoot::system());

// Quits (SIGTERM) or force-quits (SIGKILL) the target after checking it again.
ProcessTerminationResult terminate(const Target &target, bool force, const SysRoot &root = SysRoot::system());

// Calls `completion` once on the main thread, and never while `context` is
// gone: true as soon as the process has exited, or after `timeout` seconds
// with whether it has exited by then. Returns at once.
void waitForExit(const Target &target, double timeout, QObject *context, std::function<void(bool)> completion);

} // namespace ProcessControl

} // namespace Orlicat
