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
    // The samples and the last cycle's entries are both in pid order: each process
    // meets its previous entry in one walk, without a table lookup.
    m_samples = std::move(samples);
    m_ownPid = ownPid;
    std::swap(m_live, m_previousLive);
    m_live.clear();
    reserveAnew(m_live, qsizetype(m_samples.size()));
    // The processor use of the visible processes, against the last cycle's visible ones.
    double visibleSum = 0;
    qsizetype visibleKept = 0;
    auto previous = m_previousLive.cbegin();
    for (const ProcSample &sample : m_samples) {
        if (!m_live.empty() && m_live.back().key.pid == sample.pid)
            continue; // listed twice: the first stands
        while (previous != m_previousLive.cend() && previous->key.pid < sample.pid)
            ++previous;
        LiveProcess &live = m_live.emplace_back();
        live.key = {sample.pid, sample.startTime};
        live.ppid = sample.ppid;
        live.system = isSystemProcess(sample.uid, sample.kernelThread, m_sessionUid);
        live.cpuNanoseconds = sample.cpuNanoseconds;
        const LiveProcess *before =
            previous != m_previousLive.cend() && previous->key == live.key ? &*previous : nullptr;

        if (!live.system) {
            const quint64 last = before && !before->system ? before->cpuNanoseconds : 0;
            if (before && !before->system)
                ++visibleKept;
            if (sample.cpuNanoseconds >= last)
                visibleSum += double(sample.cpuNanoseconds - last);
        }
        const bool carried = !sample.detailsFresh && before;
        const ProcessCounters counters{sample.footprint,
                                       sample.io ? std::optional<quint64>(sample.io->readBytes) : std::nullopt,
                                       sample.io ? std::optional<quint64>(sample.io->writeBytes) : std::nullopt,
                                       sample.energyNanojoules, carried ? before->counters.readAt : now};
        live.counters = counters;

        // The kernel is not an application: its threads get no row, so no table,
        // culprit or advice names them.
        if (sample.kernelThread)
            continue;
        if (!(elapsed > 0) || !before || sample.cpuNanoseconds < before->cpuNanoseconds)
            continue;
        ProcessCycleFigures &row = live.row;
        live.hasRow = true;
        row.key = live.key;
        row.cpuPercent = double(sample.cpuNanoseconds - before->cpuNanoseconds) / (elapsed * 1e9) * 100.0;
        row.memoryBytes = sample.footprint > 0 ? sample.footprint : sample.residentSize;
        const ProcessCounters &last = before->counters;
        // Disk counters come in pairs (or not at all); one going backwards spoils both. Counters
        // carried over from an earlier read are unchanged; fresh ones are set against the
        // last read, which is the previous cycle unless the process sat idle since.
        if (counters.diskRead && counters.diskWrite && last.diskRead && last.diskWrite) {
            const bool forward = *counters.diskRead >= *last.diskRead && *counters.diskWrite >= *last.diskWrite;
            const double span = counters.readAt > last.readAt ? double(counters.readAt - last.readAt) / 1e9 : elapsed;
            row.diskRead = forward && !carried ? double(*counters.diskRead - *last.diskRead) / span : 0.0;
            row.diskWrite = forward && !carried ? double(*counters.diskWrite - *last.diskWrite) / span : 0.0;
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
    const qsizetype visibleBefore = std::count_if(m_previousLive.cbegin(), m_previousLive.cend(),
                                                  [](const LiveProcess &live) { return !live.system; });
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

bool LiveProcesses::sameAsBefore() const
{
    return m_previousLive.size() == m_live.size()
        && std::equal(m_live.cbegin(), m_live.cend(), m_previousLive.cbegin(),
                      [](const LiveProcess &a, const LiveProcess &b) { return a.key == b.key; });
}

const ProcSample *LiveProcesses::sample(qint32 pid) const
{
    const auto sample = std::lower_bound(m_samples.cbegin(), m_samples.cend(), pid,
                                         [](const ProcSample &s, qint32 wanted) { return s.pid < wanted; });
    return sample == m_samples.cend() || sample->pid != pid ? nullptr : &*sample;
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
