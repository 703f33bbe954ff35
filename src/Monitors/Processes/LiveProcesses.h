#pragma once

#include "Readings/ProcessRecords.h"
#include "Platform/Proc/ProcReader.h"

#include <QHash>

#include <optional>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// Cumulative counters of one process at the previous sample.
struct ProcessCounters
{
    std::optional<ProcIo> disk; // read and written bytes come in pairs, or not at all
    std::optional<quint64> energyNanojoules;
    quint64 readAt = 0; // when the disk counters were read (monotonic nanoseconds)
};

// The figures of one process or group in a cycle: a row without the texts,
// cheap to build for every process.
struct ProcessCycleFigures
{
    ProcessKey key;
    double cpuPercent = 0;
    quint64 memoryBytes = 0;
    double networkIn = 0;
    double networkOut = 0;
    std::optional<double> diskRead;
    std::optional<double> diskWrite;
    std::optional<double> energyWatts;

    double networkTotal() const { return networkIn + networkOut; }
    double diskTotal() const { return diskRead.value_or(0) + diskWrite.value_or(0); }
    ProcessUsage usage() const;
};

// The figures a process has of its own in a cycle (its network rates come
// with its group's).
struct LiveFigures
{
    double cpuPercent = 0;
    quint64 memoryBytes = 0;
    std::optional<double> diskRead;
    std::optional<double> diskWrite;
    std::optional<double> energyWatts;
};

// What a cycle knows of one live process.
struct LiveProcess
{
    ProcessKey key;
    qint32 ppid = 0;
    uid_t uid = 0;
    bool kernelThread = false;
    bool system = false;
    bool hasRow = false;
    quint64 cpuNanoseconds = 0;
    ProcessCounters counters;
    LiveFigures row; // when hasRow
};

// The processes the last walk found, each with its figures measured against
// the cycle before. Kept in ascending pid order, so that one cycle is matched
// to the last in a single walk; the lists are reused between cycles.
class LiveProcesses
{
public:
    explicit LiveProcesses(uid_t sessionUid);

    // Takes a walk's samples (ascending by pid), read at `now` (monotonic
    // nanoseconds); `complete` is false for a walk that read only some
    // processes. Returns the processor use of the processes the user sees,
    // none on the first cycle, when more than three of them have gone, or when
    // this walk or the last was not complete.
    std::optional<double> measure(quint64 now, std::vector<ProcSample> samples, qint32 ownPid, bool complete = true);

    const std::vector<LiveProcess> &entries() const { return m_live; }
    // The current cycle's entry of a process; null when it is not live.
    const LiveProcess *entry(qint32 pid) const;
    const LiveProcess *entry(const ProcessKey &key) const;
    std::optional<ProcessKey> keyOf(qint32 pid) const;
    bool isAlive(const ProcessKey &key) const { return entry(key) != nullptr; }
    // Whether the same processes live as in the cycle before.
    bool sameAsBefore() const { return m_sameAsBefore; }
    qint32 ownPid() const { return m_ownPid; }

    static std::optional<double> visibleCPUSum(const QHash<ProcessKey, quint64> &previous,
                                               const QHash<ProcessKey, quint64> &current, double elapsed);

private:
    // Makes the entries match the samples' pids, one each, in the same order.
    void alignTo(const std::vector<ProcSample> &samples);

    std::vector<LiveProcess> m_live;
    bool m_sameAsBefore = false;
    std::optional<quint64> m_previousTimestamp;
    bool m_previousComplete = false;
    qint32 m_ownPid = 0;
    uid_t m_sessionUid;
};

} // namespace Orlicat
