#include "Monitors/Processes/ProcessWalker.h"

#include "Core/SpareRoom.h"

#include <algorithm>

namespace Orlicat {

namespace {

bool byPid(const ProcSample &a, const ProcSample &b)
{
    return a.pid < b.pid;
}

} // namespace

ProcessWalker::ProcessWalker(std::shared_ptr<ProcessSource> source, std::shared_ptr<AppRegistry> apps,
                             std::function<void()> giveBackMemory)
    : m_source(std::move(source))
    , m_apps(std::move(apps))
    , m_giveBackMemory(std::move(giveBackMemory))
{
}

ProcessWalk ProcessWalker::walk(const ProcessWalkRequest &request)
{
    ProcessWalk walk;
    walk.ownPid = m_source->ownPid();
    // A list that cannot be read (a passing EMFILE, say): meanwhile the running
    // applications and this program are read by pid; everything else waits.
    if (!m_source->sampleAll(walk.samples)) {
        walk.complete = false;
        std::vector<qint32> pids{walk.ownPid};
        pids.insert(pids.end(), request.applicationPids.begin(), request.applicationPids.end());
        if (!m_source->samplePids(pids, walk.samples))
            walk.samples.clear();
    }
    if (!std::is_sorted(walk.samples.begin(), walk.samples.end(), byPid))
        std::stable_sort(walk.samples.begin(), walk.samples.end(), byPid);
    // Last: this may wait on processes that do not answer (within the registry's deadline).
    if (request.readApplications)
        walk.applications = m_apps->runningApplications();
    readExecutables(walk);
    for (const ProcessKey &key : request.unresponsive)
        if (!m_source->exists(key.pid, key.startTime))
            walk.gone.insert(key);
    if (request.giveBackMemory && m_giveBackMemory)
        m_giveBackMemory();
    return walk;
}

// A process's executable is read when it is first seen and once more at
// the next walk: one seen between its fork and its exec still shows its
// parent's program the first time.
void ProcessWalker::readExecutables(ProcessWalk &walk)
{
    qsizetype present = 0;
    for (const ProcSample &sample : walk.samples) {
        if (sample.kernelThread)
            continue; // no row, no name: the kernel's threads have no executable
        ++present;
        const ProcessKey key{sample.pid, sample.startTime};
        const auto known = m_seen.find(key);
        if (known == m_seen.end()) {
            const ProcessExecutable executable = read(sample.pid);
            walk.executables.insert(key, executable);
            m_seen.insert(key, Seen{fingerprint(executable), false});
        } else if (!known->settled) {
            const ProcessExecutable executable = read(sample.pid);
            const size_t print = fingerprint(executable);
            if (print != known->fingerprint)
                walk.executables.insert(key, executable);
            *known = Seen{print, true};
        }
    }
    if (m_seen.size() == present)
        return; // none has gone
    // Looked up in the samples (in pid order) rather than in a set of them all.
    const auto live = [&](const ProcessKey &key) {
        auto sample = std::lower_bound(walk.samples.cbegin(), walk.samples.cend(), key.pid,
                                       [](const ProcSample &s, qint32 pid) { return s.pid < pid; });
        for (; sample != walk.samples.cend() && sample->pid == key.pid; ++sample)
            if (sample->startTime == key.startTime)
                return true;
        return false;
    };
    m_seen.removeIf([&](const auto &entry) { return !live(entry.key()); });
    shrinkSpareRoom(m_seen);
}

size_t ProcessWalker::fingerprint(const ProcessExecutable &executable)
{
    return qHashMulti(0, executable.path.has_value(), executable.path.value_or(QString()), executable.name);
}

ProcessExecutable ProcessWalker::read(qint32 pid)
{
    ProcessExecutable executable;
    executable.path = m_source->executablePath(pid);
    const QString last = executable.path ? executable.path->section(QLatin1Char('/'), -1) : QString();
    executable.name = last.isEmpty() ? m_source->executableName(pid) : last;
    // Processes of one program come in runs (a spike of them, a server's
    // workers): each keeps the texts of the one read before it, not a copy.
    if (executable.path == m_lastRead.path)
        executable.path = m_lastRead.path;
    if (executable.name == m_lastRead.name)
        executable.name = m_lastRead.name;
    m_lastRead = executable;
    return executable;
}

} // namespace Orlicat
