#pragma once

#include "Readings/ProcessRecords.h"
#include "Monitors/Processes/ProcessWalker.h"

#include <QHash>
#include <QString>

#include <algorithm>

namespace Orlicat {

class LiveProcesses;
class NetworkUsageSampler;
class ProcessOwnership;

// The name, icon and history key each process is shown under, worked out once
// from its application or from what the walks read of its executable, and
// remembered until the process ends or runs another program. Main thread.
class ProcessIdentities
{
public:
    struct Identity
    {
        QString name;
        QString icon;
        QString historyKey;
    };

    ProcessIdentities(const ProcessOwnership &ownership, const NetworkUsageSampler &network);

    // Takes what a walk read of executables: one read again after its exec is named afresh.
    void takeExecutables(const QHash<ProcessKey, ProcessExecutable> &executables);
    void forget(const ProcessKey &key);
    void forgetEnded(const LiveProcesses &live);

    const Identity &identity(const ProcessKey &key);
    // The name the monitor shows for this process instance, as the quit check compares it.
    QString currentName(qint32 pid, quint64 startTime) { return identity({pid, startTime}).name; }
    const QHash<ProcessKey, ProcessExecutable> &executables() const { return m_executables; }
    // How many processes the tables have room for.
    qsizetype room() const { return std::max(m_identities.capacity(), m_executables.capacity()); }

private:
    const ProcessOwnership &m_ownership;
    const NetworkUsageSampler &m_network;
    QHash<ProcessKey, Identity> m_identities;
    Identity m_provisional; // the last identity handed out without being remembered
    // What the walks found of each live process's executable.
    QHash<ProcessKey, ProcessExecutable> m_executables;
};

} // namespace Orlicat
