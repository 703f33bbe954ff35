#pragma once

#include "Core/Clock.h"
#include "Core/Collector.h"
#include "Monitors/Processes/LiveProcesses.h"
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/ProcessGroups.h"
#include "Monitors/Processes/ProcessIdentities.h"
#include "Monitors/Processes/ProcessNetworkUse.h"
#include "Monitors/Processes/ProcessOwnership.h"
#include "Monitors/Processes/ProcessRankings.h"
#include "Readings/ProcessRecords.h"
#include "Monitors/Processes/ProcessTracking.h"
#include "Monitors/Processes/ProcessWalker.h"
#include "Monitors/Processes/SpikeRelief.h"
#include "Monitors/Processes/UnresponsiveApps.h"
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/ProcessSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>


namespace Orlicat {

// Samples every process on the collector's beats, folds helpers into their
// application, ranks the result and publishes ranked lists, the heaviest
// process per resource, traces of the processes worth following, a pinned
// process and the unresponsive applications: each through the part that does
// it. The object is main thread only; every read of another process's files
// (the walk of /proc, the running applications, executables) runs in the
// collector's passes, and the cycle is finished on the main thread with what that
// walk found.
class ProcessMonitor final : public QObject
{
    Q_OBJECT
public:
    // What the monitor reads from outside; null members get the real machine's.
    struct Dependencies
    {
        std::shared_ptr<ProcessSource> source;
        std::shared_ptr<AppRegistry> apps;
        NetworkUsageSampler::ReadFunction networkRead;
        NetworkUsageSampler::UptimeFunction networkUptime;
        const Clock *clock = nullptr;
        std::optional<uid_t> sessionUid;
        // Listen to the session's application launches (else: read them once a minute).
        bool watchLaunches = false;
        // Seconds between two per-process network samples: the socket scan walks
        // every TCP socket of the machine, so it does not run at every cycle.
        double networkInterval = 10;
        // Hands the heap's free pages back to the system after a spike of processes.
        std::function<void()> giveBackMemory;
    };

    explicit ProcessMonitor(QObject *parent = nullptr);
    explicit ProcessMonitor(Dependencies dependencies, QObject *parent = nullptr);
    ~ProcessMonitor() override;

    // Samples every `interval` seconds, the first time at once (without waiting for it).
    void start(double interval);
    void stop();
    bool isRunning() const;
    // One sampling cycle (the beat's action; tests call it directly): starts
    // a walk, and publishes once it is back. None while a walk still runs.
    void refresh();
    // Whether a walk is under way.
    bool isWalking() const { return m_walking; }

    // Whether the program may offer to quit this process, as the last walk saw
    // it: live, not protected and this user's. Reads nothing.
    bool canTerminate(qint32 pid) const;

    // How many processes the cycle's tables on the main thread have room for:
    // after a spike, back near the count of those that live.
    qsizetype room() const;

    ProcessRankings &rankings() { return m_rankings; }
    const ProcessRankings &rankings() const { return m_rankings; }
    ProcessTracking &tracking() { return m_tracking; }
    const ProcessTracking &tracking() const { return m_tracking; }
    UnresponsiveApps &unresponsive() { return m_unresponsive; }
    const UnresponsiveApps &unresponsive() const { return m_unresponsive; }
    ProcessIdentities &identities() { return m_identities; }
    ProcessOwnership &ownership() { return m_ownership; }
    ProcessNetworkUse &network() { return m_network; }

private:
    // The cycle's main-thread half, in the order each step needs the last.
    void apply(quint64 now, ProcessWalk walk);
    void measure(quint64 now, ProcessWalk &walk);
    void findOwners(const std::optional<AppSnapshot> &applications);
    void countAppNetworkBytes();
    ProcessUsage completed(const ProcessCycleFigures &figures);

    const Clock &m_clock;
    LiveProcesses m_live;
    ProcessOwnership m_ownership;
    ProcessNetworkUse m_network;
    ProcessIdentities m_identities;
    ProcessGroups m_groups;
    ProcessRankings m_rankings;
    ProcessTracking m_tracking;
    UnresponsiveApps m_unresponsive;
    SpikeRelief m_relief;

    std::shared_ptr<ProcessWalker> m_walker; // used in the passes only
    CollectedReads m_reads{this};
    bool m_walking = false;
};

} // namespace Orlicat
