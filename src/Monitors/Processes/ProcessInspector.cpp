#include "Monitors/Processes/ProcessInspector.h"

#include "Platform/Proc/ProcReader.h"

namespace Orlicat::ProcessInspector {

std::optional<QString> executablePath(qint32 pid, const SysRoot &root)
{
    return ProcReader(root).executablePath(pid);
}

QString executableName(qint32 pid, const SysRoot &root)
{
    ProcReader reader(root);
    if (const auto path = reader.executablePath(pid)) {
        const QString last = path->section(QLatin1Char('/'), -1);
        if (!last.isEmpty())
            return last;
    }
    const QString comm = reader.comm(pid);
    if (!comm.isEmpty())
        return comm;
    return QStringLiteral("PID ") + QString::number(pid);
}

} // namespace Orlicat::ProcessInspector
