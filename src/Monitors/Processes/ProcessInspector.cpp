/*
 * Builds the details of one process from what the source reads: an identity part worked out once
 * per pid, and live counters read at each call. The caller hands the last result back as
 * `previous`, which spares the identity reads and carries over what a pass does not read.
 * Descriptor facts come from a separate call, so that the caller can make that longer walk less
 * often.
 */
#include "Monitors/Processes/ProcessInspector.h"

#include "Platform/Proc/ProcReader.h"
#include "Platform/Proc/ProcessInfoSource.h"

#include <algorithm>
#include <set>

namespace Orlicat::ProcessInspector {

namespace {

ProcessDetails identity(qint32 pid, ProcessInfoSource &source)
{
    ProcessDetails details;
    details.pid = pid;
    details.path = source.executablePath(pid);
    if (const auto basic = source.basicInfo(pid)) {
        // Parent pid 0 is no process: pid 1 has it, and so gets no parent fields.
        if (basic->ppid != 0) {
            details.parentPID = basic->ppid;
            const auto parentApp = source.application(basic->ppid);
            details.parentName = parentApp && !parentApp->name.isEmpty() ? parentApp->name
                                                                         : source.executableName(basic->ppid);
        }
        // A uid without an account name is shown as its number, such as 1001.
        details.user = source.userName(basic->uid).value_or(QString::number(basic->uid));
        details.startDate = basic->startDate;
    }
    if (const auto app = source.application(pid)) {
        if (!app->desktopId.isEmpty())
            details.desktopId = app->desktopId;
        if (!app->version.isEmpty())
            details.version = app->version;
    }
    // Any process's, not only an application's: the executable tells it on Linux.
    details.architecture = source.architecture(pid);
    return details;
}

} // namespace

std::optional<QString> executablePath(qint32 pid, const SysRoot &root)
{
    return ProcReader(root).executablePath(pid);
}

QString executableName(qint32 pid, const SysRoot &root)
{
    return ProcReader(root).executableName(pid);
}

std::optional<ProcessDetails> inspect(qint32 pid, const std::optional<ProcessDetails> &previous,
                                      ProcessInfoSource &source)
{
    // Read before anything else, because its start time decides whether `previous` still describes
    // this process.
    const auto task = source.taskInfo(pid);
    if (!task)
        return std::nullopt;
    const bool samePid = previous && previous->pid == pid;
    if (samePid && previous->startTime != task->startTime)
        return std::nullopt; // the process ended and another took its pid
    // The copy also keeps the open file count, the ports and the autostart entry, which the
    // inspection fills in and nothing below reads.
    ProcessDetails details = samePid ? *previous : identity(pid, source);
    details.startTime = task->startTime;
    details.cpuTime = task->cpuSeconds;
    details.threadCount = task->threadCount;
    details.residentBytes = task->residentBytes;
    details.virtualBytes = task->virtualBytes;
    details.pageIns = task->pageIns;
    if (const auto usage = source.resourceUsage(pid)) {
        // Each counter read replaces the last; one that cannot be read keeps it.
        if (usage->footprintBytes)
            details.footprintBytes = usage->footprintBytes;
        if (usage->diskReadBytes)
            details.diskReadBytes = usage->diskReadBytes;
        if (usage->diskWrittenBytes)
            details.diskWrittenBytes = usage->diskWrittenBytes;
    }
    return details;
}

std::optional<DescriptorFacts> descriptors(qint32 pid, ProcessInfoSource &source)
{
    const auto list = source.descriptors(pid);
    if (!list)
        return std::nullopt;
    DescriptorFacts facts;
    // Counts the whole list, entries with inode 0 included, so the socket limit below never lowers
    // it.
    facts.openFiles = int(list->size());
    std::optional<QHash<std::uint64_t, quint16>> listening; // read at the first socket
    std::set<int> ports;
    int examined = 0;
    for (const std::uint64_t inode : *list) {
        if (inode == 0)
            continue;
        // Inode 0 was skipped before this test and uses up none of the limit: the walk ends at the
        // 513th nonzero inode.
        if (examined == maxSocketsExamined)
            break;
        ++examined;
        if (!listening) {
            listening = source.listeningTcpPorts();
            if (!listening)
                break; // the kernel's socket list is unreadable: no ports known
        }
        // The default 0 marks an inode that is not among the listening sockets.
        const quint16 port = listening->value(inode, 0);
        if (port != 0)
            ports.insert(port);
    }
    // The set has already sorted the ports and merged repeats: sockets on 443, 80 and 443 give 80,
    // 443.
    facts.listeningPorts = QList<int>(ports.begin(), ports.end());
    return facts;
}

} // namespace Orlicat::ProcessInspector
