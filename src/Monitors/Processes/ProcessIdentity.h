#pragma once

#include "Platform/Proc/AppRegistry.h"

#include <QString>

#include <sys/types.h>

namespace Orlicat {

// The name a process is shown under, everywhere (monitor, tables, quit
// check): the application's name, else the executable's name (which ends in
// "PID <pid>" when nothing is readable).
QString processDisplayName(const RunningApplication *app, const QString &executableName);

// The key a process's history is stored under: the desktop id of a regular
// application, else "<name>#<pid>".
QString processHistoryKey(const RunningApplication *app, const QString &name, qint32 pid);

// Whether a process belongs to the system itself rather than the user:
// kernel threads and processes of system users (uid < 1000) other than the
// session's user.
bool isSystemProcess(uid_t uid, bool kernelThread, uid_t sessionUid);

} // namespace Orlicat
