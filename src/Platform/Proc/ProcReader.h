#pragma once

#include "Platform/SysRoot.h"
#include "Core/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace Orlicat {

// The fields of /proc/<pid>/stat the process subsystem uses.
struct ProcStat
{
    qint32 pid = 0;
    char state = '?';
    qint32 ppid = 0;
    quint32 flags = 0;
    quint64 majorFaults = 0; // pages read in from storage
    quint64 utimeTicks = 0;
    quint64 stimeTicks = 0;
    qint32 threadCount = 0;
    quint64 startTime = 0; // clock ticks after boot
    quint64 virtualBytes = 0;
    quint64 residentPages = 0;

    bool isKernelThread() const;
    quint64 cpuTicks() const { return utimeTicks + stimeTicks; }
};

// The fields of /proc/<pid>/status the process subsystem uses (bytes).
struct ProcStatus
{
    uid_t uid = 0; // real uid
    std::optional<quint64> rssAnon;
    std::optional<quint64> rssShmem;
    std::optional<quint64> vmRss;

    // What the process alone holds in memory: RssAnon + RssShmem, else VmRSS, else 0.
    quint64 footprint() const;
};

// Cumulative storage traffic of one process (/proc/<pid>/io).
struct ProcIo
{
    quint64 readBytes = 0;
    quint64 writeBytes = 0;
};

// What a process's status and io tell. They change only while the process
// runs or its resident pages change, so a pass may carry them over.
struct ProcDetails
{
    uid_t uid = 0;
    quint64 footprint = 0;    // RssAnon + RssShmem, else VmRSS
    quint64 residentSize = 0; // VmRSS
    std::optional<ProcIo> io; // absent when unreadable (another user's process)
};

// What one sampling pass reads of one process.
// Its fields are ordered to leave no padding: a pass keeps one for every process.
struct ProcSample
{
    qint32 pid = 0;
    qint32 ppid = 0;
    uid_t uid = 0;
    bool kernelThread = false;
    // Whether uid, memory and io were read in this pass; else they are carried
    // over from the pass that last read them.
    bool detailsFresh = true;
    quint64 startTime = 0;
    quint64 cpuNanoseconds = 0;
    quint64 footprint = 0;    // RssAnon + RssShmem, else VmRSS
    quint64 residentSize = 0; // VmRSS
    std::optional<ProcIo> io; // absent when unreadable (another user's process)
    std::optional<quint64> energyNanojoules; // Linux keeps no such counter: always absent from /proc
};

// Descriptors on one process's stat, status and io, kept open between
// sampling passes so that a pass costs one read per file instead of an open,
// a read and a close.
struct ProcHandles
{
    UniqueFd stat;
    UniqueFd status;
    UniqueFd io;
    UniqueFd schedstat;
    quint64 startTime = 0;

    int count() const
    {
        return int(stat.isValid()) + int(status.isValid()) + int(io.isValid()) + int(schedstat.isValid());
    }
};

// Reads /proc under a root folder. Keeps /proc open and reads every file with
// openat/pread into one reused buffer, so a full pass over all processes makes
// no allocation per field. Not thread-safe: one reader per thread.
class ProcReader
{
public:
    explicit ProcReader(SysRoot root = {}, long clockTicksPerSecond = 0);

    const SysRoot &root() const { return m_root; }
    bool isOpen() const { return m_proc.isValid(); }
    long clockTicksPerSecond() const { return m_ticks; }

    // Numeric entries of /proc, in directory order; false when /proc cannot be listed.
    bool listPids(std::vector<qint32> &pids) const;
    // The pid the system handed out last (the fifth field of /proc/loadavg);
    // none when unreadable.
    std::optional<qint64> lastPid();

    // One process's stat, status and io. None when it vanished or its stat or
    // status is unreadable; io is absent where it cannot be read. With
    // `handles`, reads through the descriptors kept there and keeps new ones.
    std::optional<ProcSample> sample(qint32 pid, ProcHandles *handles = nullptr);
    // The two halves of a sample: stat through `kept` (or opened afresh and,
    // with `kept`, kept), then status and io of the process it describes.
    std::optional<ProcStat> readStat(qint32 pid, UniqueFd *kept);
    std::optional<ProcDetails> readDetails(qint32 pid, const ProcStat &stat, UniqueFd *keptStatus, UniqueFd *keptIo);
    ProcSample sampleOf(qint32 pid, const ProcStat &stat, const ProcDetails &details) const;

    // The run time so far of a process's main thread, in nanoseconds (the
    // first field of <pid>/schedstat), through a descriptor `openRunTime`
    // gave. None once that process has gone, even when its pid names another
    // by now: the descriptor is never opened afresh here.
    std::optional<quint64> readRunTime(const UniqueFd &schedstat);
    UniqueFd openRunTime(qint32 pid) const;

    std::optional<ProcStat> stat(qint32 pid);
    std::optional<ProcStatus> status(qint32 pid);
    std::optional<ProcIo> io(qint32 pid);
    // The kernel's short name of the process (/proc/<pid>/comm); empty when unreadable.
    QString comm(qint32 pid);
    // The target of /proc/<pid>/exe without the " (deleted)" mark; none when unreadable or empty.
    std::optional<QString> executablePath(qint32 pid) const;
    // Never empty: the last component of the executable path; else the kernel's
    // short name of the process; else "PID <pid>".
    QString executableName(qint32 pid);
    // A whole small file below /proc/<pid>, none when unreadable.
    std::optional<QByteArray> readFile(qint32 pid, const char *name);

    // Pure parsers of the three files' text.
    static std::optional<ProcStat> parseStat(std::string_view text);
    static std::optional<ProcStatus> parseStatus(std::string_view text);
    static std::optional<ProcIo> parseIo(std::string_view text);
    static std::optional<quint64> parseRunTime(std::string_view text);

private:
    // Reads the whole file into m_buffer; the view is valid until the next read.
    std::optional<std::string_view> readFd(int fd);
    // Reads "<pid>/<leaf>" through `kept` when it holds a descriptor, else
    // opens it afresh (and keeps it there when asked).
    std::optional<std::string_view> readKept(qint32 pid, std::string_view leaf, UniqueFd *kept);

    SysRoot m_root;
    UniqueFd m_proc;
    UniqueFd m_loadavg;
    long m_ticks = 100;
    std::vector<char> m_buffer;
    uid_t m_euid = 0;
};

} // namespace Orlicat
