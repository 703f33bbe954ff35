#include "Platform/Proc/ProcessSource.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace Orlicat {

ProcProcessSource::ProcProcessSource(SysRoot root, long clockTicksPerSecond, int descriptorBudget)
    : m_reader(std::move(root), clockTicksPerSecond)
    , m_budget(descriptorBudget)
{
    if (m_budget < 0) {
        rlimit limit{};
        m_budget = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? int(std::min<rlim_t>(limit.rlim_cur / 4, 16384))
            : 256;
    }
}

bool ProcProcessSource::sampleAll(std::vector<ProcSample> &samples)
{
    samples.clear();
    if (!m_reader.listPids(m_pids) || m_pids.empty()) {
        m_handles.clear();
        return false;
    }
    samples.reserve(m_pids.size());
    std::unordered_map<qint32, ProcHandles> kept;
    kept.reserve(m_pids.size());
    int keptCount = 0;
    for (const qint32 pid : m_pids) {
        ProcHandles handles;
        if (const auto it = m_handles.find(pid); it != m_handles.end())
            handles = std::move(it->second);
        // Keep descriptors only while within the budget (3 per process at most).
        const bool keep = handles.count() > 0 || keptCount + 3 <= m_budget;
        auto sample = m_reader.sample(pid, keep ? &handles : nullptr);
        if (sample)
            samples.push_back(*sample);
        if (sample && handles.count() > 0) {
            keptCount += handles.count();
            kept.emplace(pid, std::move(handles));
        }
    }
    // Descriptors of processes that have gone close here.
    m_handles = std::move(kept);
    return true;
}

std::optional<QString> ProcProcessSource::executablePath(qint32 pid)
{
    return m_reader.executablePath(pid);
}

QString ProcProcessSource::executableName(qint32 pid)
{
    return m_reader.executableName(pid);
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
