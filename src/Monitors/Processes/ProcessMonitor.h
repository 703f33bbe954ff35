#pragma once

#include "Core/Clock.h"
#include "Core/SerialQueue.h"
#include "Monitors/Processes/AppNetworkUsage.h"
#include "Monitors/Processes/NetworkUsageSampler.h"
#include "Monitors/Processes/Observed.h"
#include "Monitors/Processes/ProcessRecords.h"
#include "Settings/SettingsEnums.h"
#include "Platform/Proc/AppRegistry.h"
#include "Platform/Proc/ProcessSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

class QTimer;

namespace Orlicat {

// Samples every process on its own timer, folds helpers into their
// application, ranks the result and publishes ranked lists, the heaviest
// process per resource, traces of the processes worth following, a pinned
// process and the unresponsive applications. The object is main thread only;
// every read of another process's files (the walk of /proc, the running
// applications, executables) runs on a queue of its own, and the cycle is
// finished on the main thread with what that walk found.
class ProcessMonitor final : public QObject
{
    Q_OBJECT
public:
    // Cumulative counters of one process at the previous sample.
    struct ResourceCounters
    {
        quint64 footprint = 0;
        std::optional<quint64> diskRead;
        std::optional<quint64> diskWrite;
        std::optional<quint64> energyNanojoules;
        quint64 readAt = 0; // when the disk counters were read (monotonic nanoseconds)
    };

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
    };

    explicit ProcessMonitor(QObject *parent = nullptr);
    explicit ProcessMonitor(Dependencies dependencies, QObject *parent = nullptr);
    ~ProcessMonitor() override;

    // Samples every `interval` seconds, the first time at once (without waiting for it).
    void start(double interval);
    void stop();
    bool isRunning() const;
    // One sampling cycle (the timer's action; tests call it directly): starts
    // a walk, and publishes once it is back. None while a walk still runs.
    void refresh();
    // Whether a walk is under way.
    bool isWalking() const { return m_walking; }

    QList<AppNetworkTotals::Usage> takeNetworkDeltas();
    // An application started or ended: the next cycle reads the applications again.
    void applicationsChanged();
    void pin(std::optional<ProcessKey> process);
    void setUnresponsive(const QSet<ProcessKey> &processes);

    static QList<ProcessUsage> ranked(const QList<ProcessUsage> &rows, ProcessSort sort);
    // The first `count` rows of ranked(rows, sort), without ordering the rest.
    static QList<ProcessUsage> ranked(const QList<ProcessUsage> &rows, ProcessSort sort, qsizetype count);
    static std::optional<double> visibleCPUSum(const QHash<ProcessKey, quint64> &previous,
                                               const QHash<ProcessKey, quint64> &current, double elapsed);

    // Whether the program may offer to quit this process, as the last walk saw
    // it: live, not protected and this user's. Reads nothing.
    bool canTerminate(qint32 pid) const;

    // The name the monitor shows for this process instance, as the quit check compares it.
    QString currentName(qint32 pid, quint64 startTime) { return identity({pid, startTime}).name; }

    const QList<ProcessUsage> &topProcesses() const { return m_topProcesses.get(); }
    const std::optional<ProcessUsage> &heaviestCPU() const { return m_heaviestCPU.get(); }
    const std::optional<ProcessUsage> &heaviestMemory() const { return m_heaviestMemory.get(); }
    const std::optional<ProcessUsage> &heaviestNetwork() const { return m_heaviestNetwork.get(); }
    const std::optional<ProcessUsage> &heaviestEnergy() const { return m_heaviestEnergy.get(); }
    std::optional<double> visibleCPUSum() const { return m_visibleCPUSum.get(); }
    const QList<ProcessUsage> &topNetwork() const { return m_topNetwork.get(); }
    const QList<ProcessUsage> &topDisk() const { return m_topDisk.get(); }
    const QList<ProcessUsage> &topEnergy() const { return m_topEnergy.get(); }
    const QList<ProcessUsage> &tracked() const { return m_tracked.get(); }
    const QHash<ProcessKey, ProcessTrace> &traces() const { return m_traces.get(); }
    std::optional<ProcessKey> pinnedPID() const { return m_pinnedPID.get(); }
    const std::optional<ProcessUsage> &pinned() const { return m_pinned.get(); }
    bool pinnedEnded() const { return m_pinnedEnded.get(); }
    const QList<ProcessUsage> &unresponsiveApps() const { return m_unresponsiveApps.get(); }

    ProcessSort sort() const { return m_sort.get(); }
    void setSort(ProcessSort sort);
    int limit() const { return m_limit.get(); }
    void setLimit(int limit);

    // The per-process network sampler whose last rates the cycles use.
    const NetworkUsageSampler &network() const { return *m_network; }
    // The owner of each live process, for the history recorder and tests.
    const QHash<ProcessKey, ProcessKey> &owners() const { return m_owners; }

Q_SIGNALS:
    void topProcessesChanged();
    void heaviestCPUChanged();
    void heaviestMemoryChanged();
    void heaviestNetworkChanged();
    void heaviestEnergyChanged();
    void visibleCPUSumChanged();
    void topNetworkChanged();
    void topDiskChanged();
    void topEnergyChanged();
    void trackedChanged();
    void tracesChanged();
    void pinnedPIDChanged();
    void pinnedChanged();
    void pinnedEndedChanged();
    void unresponsiveAppsChanged();
    void sortChanged();
    void limitChanged();
    void runningChanged();
    // A cycle was published.
    void refreshed();

private:
    class Walker;
    struct WalkRequest;
    struct Walk;
    // The path and name of a process's executable, read by the walk.
    struct Executable
    {
        std::optional<QString> path;
        QString name;

        bool operator==(const Executable &) const = default;
    };

    // The cached name, icon and history key of one process.
    struct Identity
    {
        QString name;
        QString icon;
        QString historyKey;
    };
    // The figures of one process or group in a cycle: a row without the texts,
    // cheap to build for every process.
    struct Figures
    {
        ProcessKey key;
        double cpuPercent = 0;
        quint64 memoryBytes = 0;
        double networkIn = 0;
        double networkOut = 0;
        std::optional<double> diskRead;
        std::optional<double> diskWrite;
        std::optional<double> energyWatts;

        double networkTotal() const { return networkIn + networkOut; }
        double diskTotal() const { return diskRead.value_or(0) + diskWrite.value_or(0); }
        ProcessUsage usage() const;
    };
    // What a cycle knows of one live process; kept in ascending pid order, so
    // that one cycle is matched to the last in a single walk.
    struct Live
    {
        ProcessKey key;
        qint32 ppid = 0;
        bool system = false;
        bool hasRow = false;
        quint64 cpuNanoseconds = 0;
        ResourceCounters counters;
        Figures row; // when hasRow
    };

    // Sampling and ranking: the cycle's main-thread half.
    void apply(quint64 now, Walk walk);
    ProcessUsage completed(ProcessUsage row);
    // Identity and owners.
    bool applicationsDue();
    void takeApplications(const AppSnapshot &snapshot);
    QSet<ProcessKey> applications() const;
    const Identity &identity(const ProcessKey &key);
    std::optional<QString> bundlePath(const ProcessKey &key);
    void updateOwners(const QSet<ProcessKey> &apps);
    ProcessKey ownerOf(const ProcessKey &key, const QSet<ProcessKey> &apps);
    // Tracking.
    void track(const std::vector<Figures> &rows);

    std::optional<ProcessKey> keyOfLivePid(qint32 pid) const;
    // The current cycle's entry of a process; null when it is not live.
    const Live *liveEntry(qint32 pid) const;
    const Live *liveEntry(const ProcessKey &key) const;
    bool isAlive(const ProcessKey &key) const { return liveEntry(key) != nullptr; }

    template <typename T, NotifyPolicy P>
    using Prop = Observed<T, P>;
    static constexpr NotifyPolicy Always = NotifyPolicy::Always;
    static constexpr NotifyPolicy OnChange = NotifyPolicy::OnChange;

    Prop<QList<ProcessUsage>, Always> m_topProcesses;
    Prop<std::optional<ProcessUsage>, Always> m_heaviestCPU;
    Prop<std::optional<ProcessUsage>, Always> m_heaviestMemory;
    Prop<std::optional<ProcessUsage>, Always> m_heaviestNetwork;
    Prop<std::optional<ProcessUsage>, Always> m_heaviestEnergy;
    Prop<std::optional<double>, OnChange> m_visibleCPUSum;
    Prop<QList<ProcessUsage>, Always> m_topNetwork;
    Prop<QList<ProcessUsage>, Always> m_topDisk;
    Prop<QList<ProcessUsage>, Always> m_topEnergy;
    Prop<QList<ProcessUsage>, Always> m_tracked;
    Prop<QHash<ProcessKey, ProcessTrace>, Always> m_traces;
    Prop<std::optional<ProcessKey>, OnChange> m_pinnedPID;
    Prop<std::optional<ProcessUsage>, Always> m_pinned;
    Prop<bool, OnChange> m_pinnedEnded;
    Prop<QList<ProcessUsage>, Always> m_unresponsiveApps;
    QSet<ProcessKey> m_unresponsive;
    Prop<ProcessSort, OnChange> m_sort{ProcessSort::cpu};
    Prop<int, OnChange> m_limit{5};

    QPointer<QTimer> m_timer;
    std::optional<quint64> m_previousTimestamp;
    QHash<ProcessKey, Identity> m_identities;
    Identity m_provisional; // the last identity handed out without being remembered
    std::unique_ptr<NetworkUsageSampler> m_network;
    QHash<QString, AppNetworkTotals::Usage> m_networkDeltas;
    QList<QString> m_networkDeltaOrder;
    QHash<ProcessKey, ProcessKey> m_owners;
    QHash<ProcessKey, QString> m_bundlePaths;
    std::optional<QHash<ProcessKey, RunningApplication>> m_applications;
    QHash<RunningProcess, RunningProcess> m_appHelpers;
    std::optional<double> m_lastResync;
    double m_networkInterval = 10;
    std::optional<quint64> m_lastNetworkSample; // monotonic nanoseconds

    // The current and the previous cycle's live processes, ascending by pid;
    // these and the rest below are reused between cycles.
    std::vector<Live> m_live;
    std::vector<Live> m_previousLive;
    std::vector<ProcSample> m_samples;
    std::vector<Figures> m_grouped;
    std::vector<qsizetype> m_groupOfLive; // per entry of m_live: its group in m_grouped, or -1

    // What the walks found of each live process's executable.
    QHash<ProcessKey, Executable> m_executables;
    qint32 m_ownPid = 0;

    std::shared_ptr<Walker> m_walker; // used on m_queue only
    std::unique_ptr<SerialQueue> m_queue;
    bool m_walking = false;
    const Clock &m_clock;
    uid_t m_sessionUid;
};

} // namespace Orlicat
