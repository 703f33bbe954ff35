/*
 * Supplies processor tick counters; an unreadable /proc/stat yields a default CpuLoad, not an
 * error.
 */
#include "Platform/CpuMemory/CpuLoadSource.h"

namespace Orlicat {

CpuLoad ProcStatCpuLoadSource::read()
{
    const auto text = m_root.read(QStringLiteral("/proc/stat"));
    if (!text)
        return {};
    return parseProcStat(*text);
}

} // namespace Orlicat
