#pragma once

#include "Readings/ProcessRecords.h"
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/ProcessSource.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orlicat {

// The path and name of a process's executable, read by the walk.
struct ProcessExecutable
{
    std::optional<QString> path;
    QString name;

    bool operator==(const ProcessExecutable &) const = default;
};

// What one walk asks for.
struct ProcessWalkRequest
{
    bool readApplications = false;
    std::vector<qint32> applicationPids; // read by pid when the list cannot be read
    QSet<ProcessKey> unresponsive;       // to be checked for their existence
    bool giveBackMemory = false;         // after a spike: the heap's free pages go back, once walked
};

// What one walk found.
struct ProcessWalk
{
    std::vector<ProcSample> samples; // ascending by pid
    std::optional<AppSnapshot> applications;
    QHash<ProcessKey, ProcessExecutable> executables; // new or read again since the last walk
    QSet<ProcessKey> gone;                            // unresponsive processes that have ended
    qint32 ownPid = 0;
    bool complete = true; // false: the list could not be read, only some processes were
};

// The reading half of a process cycle, on the process monitor's queue only:
// everything that opens another process's files. Owns what it reads through,
// so that a walk the monitor left behind ends by itself.
class ProcessWalker
{
public:
    // `giveBackMemory` hands the heap's free pages back to the system.
    ProcessWalker(std::shared_ptr<ProcessSource> source, std::shared_ptr<AppRegistry> apps,
                  std::function<void()> giveBackMemory);

    ProcessWalk walk(const ProcessWalkRequest &request);
    // How many processes the walker's own table has room for.
    qsizetype room() const { return m_seen.capacity(); }

private:
    // What is known of a live process's executable: a fingerprint of what was
    // read, enough to tell whether the second read differs; the texts
    // themselves go to the monitor once.
    struct Seen
    {
        size_t fingerprint = 0;
        bool settled = false; // read twice: not read again
    };
    static size_t fingerprint(const ProcessExecutable &executable);

    void readExecutables(ProcessWalk &walk);
    ProcessExecutable read(qint32 pid);

    std::shared_ptr<ProcessSource> m_source;
    std::shared_ptr<AppRegistry> m_apps;
    std::function<void()> m_giveBackMemory;
    QHash<ProcessKey, Seen> m_seen;
    ProcessExecutable m_lastRead; // whose texts the next one read shares when the same
};

} // namespace Orlicat
