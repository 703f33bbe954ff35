/*
 * Works out the name, icon and history key shown for a process, on demand, from its application,
 * the executable a walk read, or the network sampler's name for its pid. Results with a firm
 * source are cached until newer executables arrive, the key is forgotten or the process ends;
 * others are rebuilt at each request.
 */
#include "Monitors/Processes/ProcessIdentities.h"

#include "Core/SpareRoom.h"
#include "Monitors/Processes/LiveProcesses.h"
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/ProcessIdentity.h"
#include "Monitors/Processes/ProcessOwnership.h"

namespace Orlicat {

ProcessIdentities::ProcessIdentities(const ProcessOwnership &ownership, const NetworkUsageSampler &network)
    : m_ownership(ownership)
    , m_network(network)
{
}

void ProcessIdentities::takeExecutables(const QHash<ProcessKey, ProcessExecutable> &executables)
{
    m_executables.insert(executables);
    for (auto it = executables.cbegin(); it != executables.cend(); ++it)
        m_identities.remove(it.key());
}

// The executable stays, so the next request can rebuild the identity without another walk.
void ProcessIdentities::forget(const ProcessKey &key)
{
    m_identities.remove(key);
}

void ProcessIdentities::forgetEnded(const LiveProcesses &live)
{
    for (auto it = m_identities.begin(); it != m_identities.end();)
        it = live.isAlive(it.key()) ? std::next(it) : m_identities.erase(it);
    for (auto it = m_executables.begin(); it != m_executables.end();)
        it = live.isAlive(it.key()) ? std::next(it) : m_executables.erase(it);
    shrinkSpareRoom(m_identities);
    shrinkSpareRoom(m_executables);
}

const ProcessIdentities::Identity &ProcessIdentities::identity(const ProcessKey &key)
{
    if (const auto it = m_identities.constFind(key); it != m_identities.cend())
        return *it;
    const RunningApplication *app = m_ownership.application(key);
    // Named by what the walks read; a process no walk has read yet (or that has
    // gone) is named by its pid for now, and not remembered so.
    const auto executable = m_executables.constFind(key);
    // A name from the network sampler does not count as known, so such an identity stays
    // provisional and gives way once a walk delivers the executable.
    const bool known = (app && !app->name.isEmpty()) || executable != m_executables.cend();
    QString name = processDisplayName(app, executable != m_executables.cend()
                                               ? executable->name
                                               : QStringLiteral("PID ") + QString::number(key.pid));
    if (name.startsWith(QLatin1String("PID ")) && m_network.names().contains(key.pid))
        name = m_network.names().value(key.pid);
    // The history key is made after the network name has replaced the placeholder, so it is built
    // from the final name.
    Identity id{name, app ? app->icon : QString(), processHistoryKey(app, name, key.pid)};
    if (!known) {
        // One slot serves all provisional results: the next one overwrites what an earlier
        // returned reference shows.
        m_provisional = std::move(id);
        return m_provisional;
    }
    return *m_identities.insert(key, std::move(id));
}

} // namespace Orlicat
