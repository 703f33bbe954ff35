#include "Platform/Proc/ProcessSource.h"

#include "Core/SpareRoom.h"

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

bool ProcProcessSource::changed(const Entry &entry, const ProcStat &stat)
{
    return !entry.details || stat.cpuTicks() != entry.detailsTicks || stat.residentPages != entry.detailsPages;
}

bool ProcProcessSource::refreshDue(qint32 pid) const
{
    // Spread over the passes by pid, so that no pass reads them all.
    return (m_pass + unsigned(pid)) % detailsRefreshPasses == 0;
}

bool ProcProcessSource::notRunSinceDetails(const Entry &entry, const ProcStat &stat)
{
    return stat.threadCount == 1 && entry.runTime != 0 && entry.runTime == entry.detailsRunTime;
}

bool ProcProcessSource::needsDetails(const Entry &entry, const ProcStat &stat) const
{
    // The refresh is for what a process changes while running less than a
    // tick: one that has not run at all changed neither its uid nor its io,
    // and its resident pages (reclaim) show in its stat.
    return changed(entry, stat) || (refreshDue(entry.pid) && !notRunSinceDetails(entry, stat));
}

std::optional<ProcStat> ProcProcessSource::unchangedStat(Entry &entry, bool keepRunTime, char parentState)
{
    UniqueFd &schedstat = entry.handles.schedstat;
    // schedstat counts the main thread only: it speaks for the whole process
    // only while there is no other thread, and a new thread would have had to run.
    if (!entry.stat || entry.stat->threadCount != 1 || !keepRunTime || entry.runTimeUnknown) {
        schedstat.reset();
        entry.runTime = 0;
        return std::nullopt;
    }
    std::optional<quint64> runTime = m_reader.readRunTime(schedstat);
    const bool sameProcess = runTime.has_value();
    if (!runTime) {
        // New, or gone (its pid may name another process by now): nothing is known.
        schedstat = m_reader.openRunTime(entry.pid);
        runTime = m_reader.readRunTime(schedstat);
    }
    if (runTime == quint64(0)) {
        // A kernel without scheduler statistics reads "0 0 0": a run time of 0 tells nothing.
        entry.runTimeUnknown = true;
        schedstat.reset();
        entry.runTime = 0;
        return std::nullopt;
    }
    const bool unchanged = sameProcess && entry.runTime != 0 && *runTime == entry.runTime;
    entry.runTime = runTime.value_or(0);
    if (!unchanged || refreshDue(entry.pid))
        return std::nullopt;
    // A process that has not run keeps its stat, but for its parent: one that
    // ends hands its children to another, already while it waits, a zombie,
    // to be reaped. The resident pages (reclaim) wait for the refresh above.
    const qint32 parent = entry.stat->ppid;
    if (parent > 1 && (parentState == 'Z' || !std::binary_search(m_pids.begin(), m_pids.end(), parent)))
        return std::nullopt;
    return entry.stat;
}

bool ProcProcessSource::sampleAll(std::vector<ProcSample> &samples)
{
    samples.clear();
    // Listing /proc costs the kernel more than reading an idle process. While
    // no pid has been handed out since the last listing, no process has begun
    // (and those that ended fail their reads): the processes kept stand.
    const std::optional<qint64> lastPid = m_reader.lastPid();
    if (!lastPid || lastPid != m_lastPid || m_entries.empty()) {
        m_lastPid.reset();
        if (!m_reader.listPids(m_pids) || m_pids.empty()) {
            m_entries.clear();
            return false;
        }
        // /proc lists in pid order; the entries are matched to the list in one walk.
        if (!std::is_sorted(m_pids.begin(), m_pids.end()))
            std::sort(m_pids.begin(), m_pids.end());
        m_lastPid = lastPid;
    }
    ++m_pass;
    reserveAnew(samples, qsizetype(m_pids.size()));
    alignEntries();
    // Every process's stat descriptor comes first, then one on its schedstat
    // when every process can have both; status and io descriptors are kept
    // with what the budget leaves over.
    const bool keepRunTimes = m_budget >= 2 * int(m_pids.size());
    const int spare = m_budget - int(m_pids.size()) * (keepRunTimes ? 2 : 1);
    int keptStat = 0;
    int keptMore = 0;
    // The entries are read in place: those before `kept` are this pass's,
    // those from the one being read on still the last pass's.
    auto kept = m_entries.begin();
    auto reading = m_entries.begin();
    // The state a process was last read in: in this pass when it came before, else in the last.
    const auto stateOf = [&](qint32 pid) {
        const auto byPid = [](const Entry &entry, qint32 wanted) { return entry.pid < wanted; };
        const auto now = std::lower_bound(m_entries.begin(), kept, pid, byPid);
        if (now != kept && now->pid == pid && now->stat)
            return now->stat->state;
        const auto before = std::lower_bound(reading, m_entries.end(), pid, byPid);
        if (before != m_entries.end() && before->pid == pid && before->stat)
            return before->stat->state;
        return '?';
    };
    for (; reading != m_entries.end(); ++reading) {
        Entry &entry = *reading;
        const qint32 pid = entry.pid;
        ProcHandles &handles = entry.handles;
        const bool keepStat = handles.stat.isValid() || keptStat < m_budget;
        const char parentState = entry.stat ? stateOf(entry.stat->ppid) : '?';
        std::optional<ProcStat> stat = unchangedStat(entry, keepRunTimes, parentState);
        if (stat) {
            // Each kept descriptor pins a page of the kernel's: a process that
            // does not run keeps the one on its schedstat alone.
            handles.stat.reset();
        } else {
            stat = m_reader.readStat(pid, keepStat ? &handles.stat : nullptr);
            if (!stat)
                continue; // gone: its entry goes with what it kept
            entry.stat = stat;
        }
        if (handles.startTime != stat->startTime) {
            // Another process under the same pid: nothing kept belongs to it.
            handles.status.reset();
            handles.io.reset();
            handles.schedstat.reset();
            entry.runTime = 0;
            entry.detailsRunTime = 0;
            entry.runTimeUnknown = false;
            handles.startTime = stat->startTime;
            entry.details.reset();
        }
        const bool fresh = needsDetails(entry, *stat);
        // A kept descriptor pins a page of the kernel's: status and io stay open while the process
        // keeps running, and close once it has slept a while (or the budget runs short).
        entry.idlePasses = changed(entry, *stat) ? 0 : entry.idlePasses + 1;
        const bool keepMore = entry.idlePasses <= keepIdlePasses && keptMore + 2 <= spare;
        if (!keepMore) {
            handles.status.reset();
            handles.io.reset();
        }
        if (fresh) {
            auto details = m_reader.readDetails(pid, *stat, keepMore ? &handles.status : nullptr,
                                                keepMore ? &handles.io : nullptr);
            if (!details)
                continue; // vanished between the reads
            entry.details = std::move(details);
            entry.detailsTicks = stat->cpuTicks();
            entry.detailsPages = stat->residentPages;
            entry.detailsRunTime = stat->threadCount == 1 ? entry.runTime : 0;
        }
        ProcSample sample = m_reader.sampleOf(pid, *stat, *entry.details);
        sample.detailsFresh = fresh;
        samples.push_back(std::move(sample));
        keptStat += int(handles.stat.isValid()) + int(handles.schedstat.isValid());
        keptMore += int(handles.status.isValid()) + int(handles.io.isValid());
        if (kept != reading)
            *kept = std::move(entry);
        ++kept;
    }
    m_entries.erase(kept, m_entries.end()); // descriptors of processes that have gone close here
    shrinkSpareRoom(m_entries);
    reserveAnew(m_pids, qsizetype(m_entries.size()));
    m_pids.clear();
    for (const Entry &entry : m_entries)
        m_pids.push_back(entry.pid);
    return true;
}

void ProcProcessSource::alignEntries()
{
    // Both are in pid order: first the entries of processes no longer listed
    // go, then each listed process gets its entry, a new one where none was
    // kept, filled in from the back so that every entry moves once.
    auto listed = m_pids.cbegin();
    std::erase_if(m_entries, [&](const Entry &entry) {
        listed = std::lower_bound(listed, m_pids.cend(), entry.pid);
        return listed == m_pids.cend() || *listed != entry.pid;
    });
    auto last = qsizetype(m_entries.size()) - 1;
    m_entries.resize(m_pids.size());
    for (auto slot = qsizetype(m_pids.size()) - 1; slot >= 0; --slot) {
        const qint32 pid = m_pids[size_t(slot)];
        if (last >= 0 && m_entries[size_t(last)].pid == pid) {
            if (last != slot)
                m_entries[size_t(slot)] = std::move(m_entries[size_t(last)]);
            --last;
        } else {
            m_entries[size_t(slot)] = Entry{};
            m_entries[size_t(slot)].pid = pid;
        }
    }
}

bool ProcProcessSource::samplePids(const std::vector<qint32> &pids, std::vector<ProcSample> &samples)
{
    // Rare (the list failed): nothing is kept, each file is opened afresh.
    samples.clear();
    for (const qint32 pid : pids) {
        if (auto sample = m_reader.sample(pid))
            samples.push_back(std::move(*sample));
    }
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

qsizetype ProcProcessSource::room() const
{
    return qsizetype(std::max(m_pids.capacity(), m_entries.capacity()));
}

qint32 ProcProcessSource::ownPid() const
{
    return ::getpid();
}

} // namespace Orlicat
