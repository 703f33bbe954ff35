#include "Monitors/Processes/LiveProcesses.h"

#include "Monitors/Processes/ProcessIdentity.h"

#include "Core/SpareRoom.h"

#include <algorithm>
#include <utility>

namespace Orlicat {

ProcessUsage ProcessCycleFigures::usage() const
{
    ProcessUsage row;
    row.id = key.pid;
    row.startTime = key.startTime;
    row.cpuPercent = cpuPercent;
    row.memoryBytes = memoryBytes;
    row.networkIn = networkIn;
    row.networkOut = networkOut;
    row.diskRead = diskRead;
    row.diskWrite = diskWrite;
    row.energyWatts = energyWatts;
    return row;
}

LiveProcesses::LiveProcesses(uid_t sessionUid)
    : m_sessionUid(sessionUid)
{
}

std::optional<double> LiveProcesses::measure(quint64 now, std::vector<ProcSample> samples, qint32 ownPid,
                                             bool complete)
{
    const double elapsed =
        m_previousTimestamp && now > *m_previousTimestamp ? double(now - *m_previousTimestamp) / 1e9 : 0.0;

    // Every process's processor time and counters; rows from the second sample on.
    m_ownPid = ownPid;
    // The last cycle's entries are updated in place, each meeting its process's
    // sample in one walk (both are in pid order), so that a cycle holds one list.
    const qsizetype visibleBefore =
        std::count_if(m_live.cbegin(), m_live.cend(), [](const LiveProcess &live) { return !live.system; });
    const qsizetype countBefore = qsizetype(m_live.size());
    alignTo(samples);
    bool same = countBefore == qsizetype(m_live.size());
    // The processor use of the visible processes, against the last cycle's visible ones.
    double visibleSum = 0;
    qsizetype visibleKept = 0;
    auto next = samples.cbegin();
    for (LiveProcess &live : m_live) {
        const ProcSample &sample = *next;
        while (++next != samples.cend() && next->pid == sample.pid) {
        } // listed twice: the first stands
        // The process's entry of the last cycle, when this is still the same process.
        const std::optional<LiveProcess> kept =
            live.key == ProcessKey{sample.pid, sample.startTime} ? std::optional<LiveProcess>(live) : std::nullopt;
        const LiveProcess *before = kept ? &*kept : nullptr;
        same = same && before;
        live = LiveProcess{};
        live.key = {sample.pid, sample.startTime};
        live.ppid = sample.ppid;
        live.uid = sample.uid;
        live.kernelThread = sample.kernelThread;
        live.system = isSystemProcess(sample.uid, sample.kernelThread, m_sessionUid);
        live.cpuNanoseconds = sample.cpuNanoseconds;

        if (!live.system) {
            const quint64 last = before && !before->system ? before->cpuNanoseconds : 0;
            if (before && !before->system)
                ++visibleKept;
            if (sample.cpuNanoseconds >= last)
                visibleSum += double(sample.cpuNanoseconds - last);
        }
        const bool carried = !sample.detailsFresh && before;
        const ProcessCounters counters{sample.io, sample.energyNanojoules, carried ? before->counters.readAt : now};
        live.counters = counters;

        // The kernel is not an application: its threads get no row, so no table,
        // culprit or advice names them.
        if (sample.kernelThread)
            continue;
        if (!(elapsed > 0) || !before || sample.cpuNanoseconds < before->cpuNanoseconds)
            continue;
        LiveFigures &row = live.row;
        live.hasRow = true;
        row.cpuPercent = double(sample.cpuNanoseconds - before->cpuNanoseconds) / (elapsed * 1e9) * 100.0;
        row.memoryBytes = sample.footprint > 0 ? sample.footprint : sample.residentSize;
        const ProcessCounters &last = before->counters;
        // Disk counters come in pairs (or not at all); one going backwards spoils both. Counters
        // carried over from an earlier read are unchanged; fresh ones are set against the
        // last read, which is the previous cycle unless the process sat idle since.
        if (counters.disk && last.disk) {
            const ProcIo &disk = *counters.disk;
            const ProcIo &lastDisk = *last.disk;
            const bool forward = disk.readBytes >= lastDisk.readBytes && disk.writeBytes >= lastDisk.writeBytes;
            const double span = counters.readAt > last.readAt ? double(counters.readAt - last.readAt) / 1e9 : elapsed;
            row.diskRead = forward && !carried ? double(disk.readBytes - lastDisk.readBytes) / span : 0.0;
            row.diskWrite = forward && !carried ? double(disk.writeBytes - lastDisk.writeBytes) / span : 0.0;
        }
        if (counters.energyNanojoules && last.energyNanojoules)
            row.energyWatts = *counters.energyNanojoules >= *last.energyNanojoules
                ? double(*counters.energyNanojoules - *last.energyNanojoules) / elapsed / 1e9
                : 0.0;
    }

    // More than three visible processes gone since the last cycle: their time
    // is missing from the sum, which would understate it, so there is none.
    // A process first seen now counts with all its time, which is right only
    // when the last walk saw every process: after one that read some, the
    // others would count their whole lives.
    m_sameAsBefore = same;
    const bool bothComplete = std::exchange(m_previousComplete, complete) && complete;
    m_previousTimestamp = now;
    return elapsed > 0 && bothComplete && visibleBefore - visibleKept <= 3
        ? std::optional<double>(visibleSum / (elapsed * 1e9) * 100.0)
        : std::nullopt;
}

const LiveProcess *LiveProcesses::entry(qint32 pid) const
{
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), pid,
                                     [](const LiveProcess &live, qint32 wanted) { return live.key.pid < wanted; });
    return it != m_live.end() && it->key.pid == pid ? &*it : nullptr;
}

const LiveProcess *LiveProcesses::entry(const ProcessKey &key) const
{
    const LiveProcess *live = entry(key.pid);
    return live && live->key.startTime == key.startTime ? live : nullptr;
}

std::optional<ProcessKey> LiveProcesses::keyOf(qint32 pid) const
{
    const LiveProcess *live = entry(pid);
    return live ? std::optional<ProcessKey>(live->key) : std::nullopt;
}

void LiveProcesses::alignTo(const std::vector<ProcSample> &samples)
{
    // Both in pid order: the entries of processes with no sample go, then each
    // sampled pid (the first of a pid listed twice) gets its entry, a new one
    // where none was kept, filled in from the back so that every entry moves once.
    auto sampled = samples.cbegin();
    const auto byPid = [](const ProcSample &s, qint32 wanted) { return s.pid < wanted; };
    std::erase_if(m_live, [&](const LiveProcess &live) {
        sampled = std::lower_bound(sampled, samples.cend(), live.key.pid, byPid);
        return sampled == samples.cend() || sampled->pid != live.key.pid;
    });
    qsizetype pids = 0;
    for (auto it = samples.cbegin(); it != samples.cend(); ++it)
        if (it == samples.cbegin() || std::prev(it)->pid != it->pid)
            ++pids;
    if (hasSpareRoom(qsizetype(m_live.capacity()), pids)) {
        std::vector<LiveProcess> smaller;
        smaller.reserve(size_t(pids));
        smaller.assign(std::make_move_iterator(m_live.begin()), std::make_move_iterator(m_live.end()));
        m_live = std::move(smaller);
    }
    auto last = qsizetype(m_live.size()) - 1;
    m_live.resize(size_t(pids));
    auto slot = pids - 1;
    for (auto it = samples.crbegin(); it != samples.crend(); ++it) {
        if (std::next(it) != samples.crend() && std::next(it)->pid == it->pid)
            continue; // listed twice: the first stands
        if (last >= 0 && m_live[size_t(last)].key.pid == it->pid) {
            if (last != slot)
                m_live[size_t(slot)] = m_live[size_t(last)];
            --last;
        } else {
            m_live[size_t(slot)] = LiveProcess{};
            m_live[size_t(slot)].key.pid = -1; // new: no sample's
        }
        --slot;
    }
}

std::optional<double> LiveProcesses::visibleCPUSum(const QHash<ProcessKey, quint64> &previous,
                                                   const QHash<ProcessKey, quint64> &current, double elapsed)
{
    if (!(elapsed > 0))
        return std::nullopt;
    int gone = 0;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (!current.contains(it.key()))
            ++gone;
    if (gone > 3)
        return std::nullopt;
    double sum = 0;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const quint64 before = previous.value(it.key(), 0);
        if (it.value() >= before)
            sum += double(it.value() - before);
    }
    return sum / (elapsed * 1e9) * 100.0;
}

} // namespace Orlicat
