#include "Monitors/Processes/ProcessInspector.h"

#include "Platform/Proc/ProcReader.h"

namespace Orlicat::ProcessInspector {

std::optional<QString> executablePath(qint32 pid, const SysRoot &root)
{
    return ProcReader(root).executablePath(pid);
}

QString executableName(qint32 pid, const SysRoot &root)
{
    return ProcReader(root).executableName(pid);
}

} // namespace Orlicat::ProcessInspector
