/*
 * Serves process samples from a table in memory that a test edits between cycles, along with a
 * settable list of running applications. add() fills an entry, addCpu() advances its processor
 * time, and the sampling methods copy entries out. The table has no lock, so edits and sampling
 * must not overlap.
 */
#pragma once

#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/ProcessSource.h"

#include <atomic>

#include <QHash>
#include <QMap>

namespace Orlicat {

// A process table that tests edit by hand between sampling cycles.
class FakeProcessSource final : public ProcessSource
{
public:
    struct Process
    {
        ProcSample sample;
        QString executablePath; // empty: unreadable
        QString comm;
        bool listed = true; // false: started after the listing, yet readable by pid
    };

    // Adds or replaces a process; cpu in seconds.
    Process &add(qint32 pid, quint64 startTime, qint32 ppid, const QString &name, double cpuSeconds = 0,
                 uid_t uid = 1000)
    {
        Process &p = processes[pid];
        // Starting from a blank sample keeps values of a replaced process from leaking into the
        // new one.
        p.sample = ProcSample{};
        p.sample.pid = pid;
        p.sample.startTime = startTime;
        p.sample.ppid = ppid;
        p.sample.uid = uid;
        // Seconds become nanoseconds: 1.5 is stored as 1,500,000,000.
        p.sample.cpuNanoseconds = quint64(cpuSeconds * 1e9);
        p.sample.footprint = 1000;
        p.sample.io = ProcIo{};
        p.executablePath = QStringLiteral("/usr/bin/") + name;
        p.comm = name;
        p.listed = true;
        return p;
    }
    // Call add() first: for an unknown pid, operator[] would insert a blank entry that counts as
    // listed.
    void addCpu(qint32 pid, double seconds) { processes[pid].sample.cpuNanoseconds += quint64(seconds * 1e9); }

    bool sampleAll(std::vector<ProcSample> &samples) override
    {
        // Clearing comes before the failure check, so a failed listing also leaves no old samples
        // behind.
        samples.clear();
        if (listFails)
            return false;
        for (const Process &p : std::as_const(processes))
            if (p.listed)
                samples.push_back(p.sample);
        return true;
    }
    bool samplePids(const std::vector<qint32> &pids, std::vector<ProcSample> &samples) override
    {
        samples.clear();
        for (const qint32 pid : pids) {
            // Unknown pids are skipped, so the result can be shorter than the request. It keeps
            // the order asked for and includes processes that are not listed.
            if (processes.contains(pid))
                samples.push_back(processes.value(pid).sample);
        }
        return true;
    }
    std::optional<QString> executablePath(qint32 pid) override
    {
        const QString path = processes.value(pid).executablePath;
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }
    QString executableName(qint32 pid) override
    {
        // "/usr/bin/foo" gives "foo". As add() sets a path, a test must empty it to reach comm,
        // and empty both to get "PID 7".
        if (const auto path = executablePath(pid))
            return path->section(QLatin1Char('/'), -1);
        const QString comm = processes.value(pid).comm;
        return comm.isEmpty() ? QStringLiteral("PID ") + QString::number(pid) : comm;
    }
    bool exists(qint32 pid, quint64 startTime) override
    {
        // The start time has to match too, so a reused pid does not pass for the earlier process.
        return processes.contains(pid) && processes.value(pid).sample.startTime == startTime;
    }
    qint32 ownPid() const override { return self; }

    QMap<qint32, Process> processes; // listed in pid order, like /proc
    bool listFails = false;
    qint32 self = 99999;
};

// Running applications that tests set by hand; counts the scans.
class FakeAppRegistry final : public AppRegistry
{
public:
    AppSnapshot runningApplications() override
    {
        ++scans;
        return snapshot;
    }
    AppSnapshot snapshot;
    std::atomic<int> scans = 0;
};

} // namespace Orlicat
