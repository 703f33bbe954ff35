#pragma once

#include "Platform/Proc/ProcReader.h"

#include <QString>

#include <optional>
#include <vector>

namespace Orlicat {

// Where the process monitor reads processes from: /proc on a real machine, a
// fixture tree or a fake in tests.
class ProcessSource
{
public:
    virtual ~ProcessSource() = default;

    // Every readable process, in the order the system lists them; processes
    // that vanish while being read are left out. False when the list itself
    // cannot be read.
    virtual bool sampleAll(std::vector<ProcSample> &samples) = 0;
    // The given processes only, read by pid, for when the list cannot be read;
    // false when this source cannot do that.
    virtual bool samplePids(const std::vector<qint32> &, std::vector<ProcSample> &samples)
    {
        samples.clear();
        return false;
    }
    virtual std::optional<QString> executablePath(qint32 pid) = 0;
    virtual QString executableName(qint32 pid) = 0;
    // Whether the process still runs under this pid with this start time.
    virtual bool exists(qint32 pid, quint64 startTime) = 0;
    // This program's own process.
    virtual qint32 ownPid() const = 0;
};

// Reads /proc under a root folder. Lists /proc again only when a pid has been
// handed out since the last listing. Every pass reads each process's stat,
// except for a single-threaded process whose run time (schedstat, cheaper for
// the kernel to write) shows it has not run since: its last stat stands. Its
// status and io only when the process has run or its resident pages have
// changed since they were last read, when it is new, and now and then all the
// same unless its run time shows it has not run since. Keeps a descriptor of each process open between passes (on its
// schedstat while it does not run, else on its stat, and on status and io
// while it keeps running), within a budget of descriptors.
class ProcProcessSource final : public ProcessSource
{
public:
    // `descriptorBudget`: how many descriptors it may keep open; -1: half the open-files limit.
    explicit ProcProcessSource(SysRoot root = {}, long clockTicksPerSecond = 0, int descriptorBudget = -1);

    bool sampleAll(std::vector<ProcSample> &samples) override;
    bool samplePids(const std::vector<qint32> &pids, std::vector<ProcSample> &samples) override;
    std::optional<QString> executablePath(qint32 pid) override;
    QString executableName(qint32 pid) override;
    bool exists(qint32 pid, quint64 startTime) override;
    qint32 ownPid() const override;

    // How many processes the tables kept between passes have room for.
    qsizetype room() const;

    // Every how many passes an idle process's status and io are read all the
    // same: what changes without the process running a whole clock tick.
    static constexpr unsigned detailsRefreshPasses = 30;

private:
    // What is kept of one process between passes.
    struct Entry
    {
        qint32 pid = 0;
        ProcHandles handles; // handles.startTime tells which process the rest belongs to
        std::optional<ProcDetails> details;
        std::optional<ProcStat> stat; // the last stat read
        // Run times, 0 when none (a run time of 0 tells nothing, see runTimeUnknown):
        quint64 runTime = 0;        // the main thread's, read just before `stat`
        quint64 detailsRunTime = 0; // when the details were read, while single-threaded
        quint64 detailsTicks = 0; // processor ticks and resident pages when the details were read
        quint64 detailsPages = 0;
        unsigned idlePasses = 0; // passes since stat last showed a change
        bool runTimeUnknown = false; // its schedstat reads 0 (a kernel without scheduler statistics)
    };
    // Passes a process may sit unchanged before its status and io descriptors close.
    static constexpr unsigned keepIdlePasses = 5;
    // Whether stat shows the process has run or its resident pages changed since its details were read.
    static bool changed(const Entry &entry, const ProcStat &stat);
    bool needsDetails(const Entry &entry, const ProcStat &stat) const;
    // Whether the process cannot have run since its details were read: its
    // only thread's run time has not moved.
    static bool notRunSinceDetails(const Entry &entry, const ProcStat &stat);
    // Whether this pass reads an idle process's files all the same, spread over the passes by pid.
    bool refreshDue(qint32 pid) const;
    // The entry's last stat when its process cannot have changed since, else
    // none; keeps the run time read for the stat read next. `parentState`: the
    // state its parent was last read in.
    std::optional<ProcStat> unchangedStat(Entry &entry, bool keepRunTime, char parentState);
    // Makes the entries match the listed pids, one each, in the same order.
    void alignEntries();

    ProcReader m_reader;
    std::vector<qint32> m_pids;   // ascending; reused between passes
    std::optional<qint64> m_lastPid; // the pid handed out last when /proc was last listed
    std::vector<Entry> m_entries; // ascending by pid, read and kept in place
    int m_budget = 0;
    unsigned m_pass = 0;
};

} // namespace Orlicat
