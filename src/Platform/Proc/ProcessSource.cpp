#include "Platform/Proc/ProcessSource.h"

#include "Monitors/Processes/ProcessInspector.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace Orlicat {

ProcProcessSource::ProcProcessSource(SysRoot root, long clockTicksPerSecond)
    : m_reader(std::move(root), clockTicksPerSecond)
{
}

bool ProcProcessSource::sampleAll(std::vector<ProcSample> &samples)
{
    samples.clear();
    if (!m_reader.listPids(m_pids) || m_pids.empty())
        return false;
    samples.reserve(m_pids.size());
    for (const qint32 pid : m_pids)
        if (auto sample = m_reader.sample(pid))
            samples.push_back(*sample);
    return true;
}

std::optional<QString> ProcProcessSource::executablePath(qint32 pid)
{
    return m_reader.executablePath(pid);
}

QString ProcProcessSource::executableName(qint32 pid)
{
    return ProcessInspector::executableName(pid, m_reader.root());
}

bool ProcProcessSource::exists(qint32 pid, quint64 startTime)
{
    if (pid <= 0)
        return false;
    if (m_reader.root().isSystem() && ::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    const auto stat = m_reader.stat(pid);
    return stat && stat->startTime == startTime;
}

qint32 ProcProcessSource::ownPid() const
{
    return ::getpid();
}

} // namespace Orlicat
