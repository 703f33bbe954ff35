#pragma once

#include "Readings/ProcessRecords.h"
#include "Monitors/Processes/ProcessWalker.h"
#include "Platform/Proc/AppRegistry.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>
#include <vector>

namespace Orlicat {

class Clock;
class LiveProcesses;

// Which application each live process belongs to: the running applications
// (read again at most once a minute, or after a launch), their helpers and
// install prefixes, and the owner worked out for each process. Main thread.
class ProcessOwnership
{
public:
    explicit ProcessOwnership(const Clock &clock);

    // Whether the next walk reads the running applications; counts as read from now.
    bool applicationsDue();
    // An application started or ended: the next cycle reads the applications again.
    void applicationsChanged();
    // Takes the running applications a walk read. Returns the processes whose
    // names follow from them and are to be worked out afresh.
    QList<ProcessKey> take(const AppSnapshot &snapshot);

    const RunningApplication *application(const ProcessKey &key) const;
    // The pids of the running applications, to be read even when the process list cannot be.
    std::vector<qint32> applicationPids() const;
    // The applications to fold processes into: the running ones and this program.
    QSet<ProcessKey> applications(const LiveProcesses &live) const;

    // Finds the owners of the processes that have none yet, and forgets those of the ended.
    void update(const QSet<ProcessKey> &apps, const LiveProcesses &live,
                const QHash<ProcessKey, ProcessExecutable> &executables);
    // The owner of each live process, for the history recorder and tests.
    const QHash<ProcessKey, ProcessKey> &owners() const { return m_owners; }

private:
    ProcessKey ownerOf(const ProcessKey &key, const QSet<ProcessKey> &apps, const LiveProcesses &live,
                       const QHash<ProcessKey, ProcessExecutable> &executables);
    std::optional<QString> bundlePath(const ProcessKey &key);

    const Clock &m_clock;
    std::optional<QHash<ProcessKey, RunningApplication>> m_applications;
    QHash<RunningProcess, RunningProcess> m_appHelpers;
    QHash<ProcessKey, ProcessKey> m_owners;
    QHash<ProcessKey, QString> m_bundlePaths;
    std::optional<double> m_lastResync;
};

} // namespace Orlicat
