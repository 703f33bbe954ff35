#include "Monitors/Processes/ProcessOwnership.h"

#include "Core/Clock.h"
#include "Core/SpareRoom.h"
#include "Monitors/Processes/LiveProcesses.h"

namespace Orlicat {

ProcessOwnership::ProcessOwnership(const Clock &clock)
    : m_clock(clock)
{
}

bool ProcessOwnership::applicationsDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (m_applications && m_lastResync && uptime - *m_lastResync < 60.0)
        return false;
    m_lastResync = uptime;
    return true;
}

void ProcessOwnership::applicationsChanged()
{
    m_lastResync.reset();
}

QList<ProcessKey> ProcessOwnership::take(const AppSnapshot &snapshot)
{
    QHash<ProcessKey, RunningApplication> running;
    for (const RunningApplication &app : snapshot.applications)
        if (app.pid > 0)
            running.insert(ProcessKey{app.pid, app.startTime}, app);
    // A newly launched application may own processes already seen: work every ownership out again.
    if (m_applications) {
        for (auto it = running.cbegin(); it != running.cend(); ++it)
            if (!m_applications->contains(it.key())) {
                m_owners.clear();
                break;
            }
    }
    // A process seen before the registry knew it as an application was named by its executable;
    // from now on it goes by the application's name, in every view alike (and back, once it is
    // no application any more).
    QList<ProcessKey> renamed;
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        if (!m_applications || !m_applications->contains(it.key())
            || m_applications->value(it.key()).name != it->name)
            renamed.append(it.key());
    if (m_applications)
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            if (!running.contains(it.key()))
                renamed.append(it.key());
    if (m_appHelpers != snapshot.helpers)
        m_owners.clear();
    m_applications = std::move(running);
    m_appHelpers = snapshot.helpers;
    return renamed;
}

const RunningApplication *ProcessOwnership::application(const ProcessKey &key) const
{
    if (m_applications)
        if (const auto it = m_applications->constFind(key); it != m_applications->cend())
            return &*it;
    return nullptr;
}

std::vector<qint32> ProcessOwnership::applicationPids() const
{
    std::vector<qint32> pids;
    if (m_applications) {
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            pids.push_back(it.key().pid);
    }
    return pids;
}

QSet<ProcessKey> ProcessOwnership::applications(const LiveProcesses &live) const
{
    QSet<ProcessKey> result;
    if (m_applications)
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            result.insert(it.key());
    if (const auto self = live.keyOf(live.ownPid()))
        result.insert(*self);
    return result;
}

std::optional<QString> ProcessOwnership::bundlePath(const ProcessKey &key)
{
    if (const auto it = m_bundlePaths.constFind(key); it != m_bundlePaths.cend())
        return *it;
    if (m_applications)
        if (const auto it = m_applications->constFind(key); it != m_applications->cend() && !it->bundlePath.isEmpty()) {
            m_bundlePaths.insert(key, it->bundlePath);
            return it->bundlePath;
        }
    return std::nullopt;
}

ProcessKey ProcessOwnership::ownerOf(const ProcessKey &key, const QSet<ProcessKey> &apps, const LiveProcesses &live,
                                     const QHash<ProcessKey, ProcessExecutable> &executables)
{
    // A helper in its application's scope, or launched under its record.
    if (const auto helperOf = m_appHelpers.constFind(RunningProcess{key.pid, key.startTime});
        helperOf != m_appHelpers.cend()) {
        if (const ProcessKey app{helperOf->pid, helperOf->startTime}; apps.contains(app))
            return app;
    }
    // Else the nearest application among the process and its ancestors,
    // provided the executable lies inside that application's install prefix.
    ProcessKey candidate = key;
    for (int steps = 0;;) {
        if (apps.contains(candidate)) {
            if (candidate == key)
                return key;
            const auto executable = executables.constFind(key);
            const auto path = executable != executables.cend() ? executable->path : std::nullopt;
            const auto bundle = bundlePath(candidate);
            if (!path || !bundle || bundle->isEmpty())
                return key;
            const QString prefix = bundle->endsWith(QLatin1Char('/')) ? *bundle : *bundle + QLatin1Char('/');
            return path->startsWith(prefix) ? candidate : key;
        }
        const LiveProcess *entry = live.entry(candidate);
        if (!entry)
            return key;
        const qint32 parent = entry->ppid;
        if (parent < 2 || parent == candidate.pid || ++steps > 7)
            return key;
        const auto parentKey = live.keyOf(parent);
        if (!parentKey)
            return key;
        candidate = *parentKey;
    }
}

void ProcessOwnership::update(const QSet<ProcessKey> &apps, const LiveProcesses &live,
                              const QHash<ProcessKey, ProcessExecutable> &executables)
{
    const std::vector<LiveProcess> &entries = live.entries();
    // Only a cycle with processes gone needs to look for their owners' entries.
    if (m_owners.size() > qsizetype(entries.size()) || !live.sameAsBefore()) {
        for (auto it = m_owners.begin(); it != m_owners.end();)
            it = live.isAlive(it.key()) ? std::next(it) : m_owners.erase(it);
        shrinkSpareRoom(m_owners);
    }
    for (auto it = m_bundlePaths.begin(); it != m_bundlePaths.end();)
        it = apps.contains(it.key()) ? std::next(it) : m_bundlePaths.erase(it);
    if (m_owners.size() == qsizetype(entries.size()))
        return; // every live process has its owner
    // Straight into the table (ownerOf does not read it): a spike's new
    // processes are not held twice.
    for (const LiveProcess &entry : entries)
        if (!m_owners.contains(entry.key))
            m_owners.insert(entry.key, ownerOf(entry.key, apps, live, executables));
}

} // namespace Orlicat
