/*
 * Pure functions of their arguments: each takes facts already read about a process and keeps
 * nothing between calls.
 */
#include "Monitors/Processes/ProcessIdentity.h"

namespace Orlicat {

QString processDisplayName(const RunningApplication *app, const QString &executableName)
{
    if (app && !app->name.isEmpty())
        return app->name;
    return executableName;
}

QString processHistoryKey(const RunningApplication *app, const QString &name, qint32 pid)
{
    if (app && app->isRegular && !app->desktopId.isEmpty())
        return app->desktopId;
    return name + QLatin1Char('#') + QString::number(pid);
}

bool isSystemProcess(uid_t uid, bool kernelThread, uid_t sessionUid)
{
    // With a session uid of 998, a process of uid 998 is the user's own, while one of uid 997 is
    // the system's.
    return kernelThread || (uid < 1000 && uid != sessionUid);
}

} // namespace Orlicat
