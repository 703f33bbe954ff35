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
        // Half the limit: the rest of the program needs descriptors too.
        rlimit limit{};
        m_budget = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            ? int(std::min<rlim_t>(limit.rlim_cur / 2, 32768))
            : 256;
    }
}

bool ProcProcessSource::needsDetails(const Entry &entry, const ProcStat &stat) const
{
    if (!entry.details)
        return true;
    if (stat.cpuTicks() != entry.detailsTicks || stat.residentPages != entry.detailsPages)
        return true;
    // Spread over the passes by pid, so that no pass reads them all.
    return (m_pass + unsigned(entry.pid)) % detailsRefreshPasses == 0;
}

bool ProcProcessSource::sampleAll(std::vector<ProcSample> &samples)
{
    samples.clear();
    if (!m_reader.listPids(m_pids) || m_pids.empty()) {
        m_entries.clear();
        return false;
    }
    // /proc lists in pid order; the entries are matched to the list in one walk.
    if (!std::is_sorted(m_pids.begin(), m_pids.end()))
        std::sort(m_pids.begin(), m_pids.end());
    ++m_pass;
    samples.reserve(m_pids.size());
    m_next.clear();
    m_next.reserve(m_pids.size());
    int keptCount = 0;
    auto previous = m_entries.begin();
    for (const qint32 pid : m_pids) {
        while (previous != m_entries.end() && previous->pid < pid)
            ++previous;
        Entry entry;
        if (previous != m_entries.end() && previous->pid == pid)
            entry = std::move(*previous++);
        else
            entry.pid = pid;

        ProcHandles &handles = entry.handles;
        const bool keepStat = handles.stat.isValid() || keptCount < m_budget;
        const auto stat = m_reader.readStat(pid, keepStat ? &handles.stat : nullptr);
        if (!stat)
            continue; // gone: its entry goes with what it kept
        if (handles.startTime != stat->startTime) {
            // Another process under the same pid: nothing kept belongs to it.
            handles.status.reset();
            handles.io.reset();
            handles.startTime = stat->startTime;
            entry.details.reset();
        }
        const bool fresh = needsDetails(entry, *stat);
        if (fresh) {
            const bool keepMore = keptCount + handles.count() + 2 <= m_budget;
            UniqueFd *status = keepMore || handles.status.isValid() ? &handles.status : nullptr;
            UniqueFd *io = keepMore || handles.io.isValid() ? &handles.io : nullptr;
            auto details = m_reader.readDetails(pid, *stat, status, io);
            if (!details)
                continue; // vanished between the reads
            entry.details = std::move(details);
            entry.detailsTicks = stat->cpuTicks();
            entry.detailsPages = stat->residentPages;
        } else {
            // Idle: these descriptors wait for nothing until it runs again.
            handles.status.reset();
            handles.io.reset();
        }
        ProcSample sample = m_reader.sampleOf(pid, *stat, *entry.details);
        sample.detailsFresh = fresh;
        samples.push_back(std::move(sample));
        keptCount += handles.count();
        m_next.push_back(std::move(entry));
    }
    std::swap(m_entries, m_next);
    m_next.clear(); // descriptors of processes that have gone close here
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
