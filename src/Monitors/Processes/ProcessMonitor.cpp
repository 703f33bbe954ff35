#include "Monitors/Processes/ProcessMonitor.h"

#include "Monitors/Processes/ProcessControl.h"
#include "Platform/Machine/ProcessHeap.h"
#include "Platform/Proc/AppLaunchWatcher.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace Orlicat {

namespace {

ProcessMonitor::Dependencies realMachine()
{
    ProcessMonitor::Dependencies dependencies;
    dependencies.watchLaunches = true;
    return dependencies;
}

} // namespace

ProcessMonitor::ProcessMonitor(QObject *parent)
    : ProcessMonitor(realMachine(), parent)
{
}

ProcessMonitor::ProcessMonitor(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_clock(dependencies.clock ? *dependencies.clock : Clock::system())
    , m_live(dependencies.sessionUid.value_or(::getuid()))
    , m_ownership(m_clock)
    , m_network(std::move(dependencies.networkRead), std::move(dependencies.networkUptime),
                dependencies.networkInterval)
    , m_identities(m_ownership, m_network.sampler())
    , m_tracking(m_rankings, m_clock)
    , m_unresponsive(m_identities)
    , m_walker(std::make_shared<ProcessWalker>(
          dependencies.source ? std::move(dependencies.source) : std::make_shared<ProcProcessSource>(),
          dependencies.apps ? std::move(dependencies.apps) : std::make_shared<LinuxAppRegistry>(),
          dependencies.giveBackMemory ? std::move(dependencies.giveBackMemory) : &ProcessHeap::giveBackFreeMemory))
{
    if (dependencies.watchLaunches) {
        auto *watcher = new AppLaunchWatcher(QDBusConnection::sessionBus(), this);
        connect(watcher, &AppLaunchWatcher::applicationsChanged, this, [this] { m_ownership.applicationsChanged(); });
    }
}

// The owner stops the monitor first. A walk still running (a read that waits
// on a stuck process) is left to end by itself: it shares what it reads
// through, and its result has no one to go to.
ProcessMonitor::~ProcessMonitor() = default;

void ProcessMonitor::start(double interval)
{
    // A second start without a stop replaces the schedule: never two samples per interval.
    m_reads.start(interval, [this] { refresh(); });
    refresh();
}

void ProcessMonitor::stop()
{
    m_reads.stop();
    // The previous counters stay: the first sample after a restart measures the whole pause.
    m_network.reset();
}

bool ProcessMonitor::isRunning() const
{
    return m_reads.isRunning();
}

bool ProcessMonitor::canTerminate(qint32 pid) const
{
    const LiveProcess *live = m_live.entry(pid);
    if (!live || pid == m_live.ownPid())
        return false;
    const auto &executables = m_identities.executables();
    const auto executable = executables.constFind(live->key);
    const QString name = executable == executables.cend() ? QString() : executable->name;
    return ProcessControl::canTerminate(pid, live->ppid, live->kernelThread, live->uid, name);
}

qsizetype ProcessMonitor::room() const
{
    return std::max({qsizetype(m_live.entries().capacity()), m_groups.room(), m_ownership.owners().capacity(),
                     m_identities.room()});
}

void ProcessMonitor::refresh()
{
    // A walk still running (a slow read) serves this tick too: walks never overlap.
    if (m_walking)
        return;
    m_walking = true;
    // The time of the samples: the walk reads every process's stat first, at once.
    const quint64 now = quint64(std::llround(m_clock.monotonicSeconds() * 1e9));
    const SpikeRelief::Step relief = m_relief.next(qsizetype(m_live.entries().size()), m_clock.monotonicSeconds());
    // The running applications are found among every process, and what is
    // known of each is kept until they are read again: at once after a spike.
    if (relief == SpikeRelief::Step::fell)
        m_ownership.applicationsChanged();
    ProcessWalkRequest request;
    request.readApplications = m_ownership.applicationsDue();
    request.applicationPids = m_ownership.applicationPids();
    request.unresponsive = m_unresponsive.keys();
    request.giveBackMemory = relief == SpikeRelief::Step::giveBack;
    m_reads.async(
        this, m_walker, [](ProcessWalker &walker, const ProcessWalkRequest &asked) { return walker.walk(asked); },
        [this, now](ProcessWalk walk) {
            m_walking = false;
            apply(now, std::move(walk));
        },
        std::move(request));
}

void ProcessMonitor::apply(quint64 now, ProcessWalk walk)
{
    measure(now, walk);
    // The rates of the last completed network sample; the next one starts now,
    // or once the network interval has passed since the last one started.
    const QHash<qint32, NetworkUsage::Rate> rates = m_network.sampler().rates();
    m_network.sampleIfDue(now);
    findOwners(walk.applications);
    const std::vector<ProcessCycleFigures> &grouped = m_groups.group(m_live, m_ownership.owners(), rates);
    m_identities.forgetEnded(m_live);
    m_unresponsive.update(walk);
    countAppNetworkBytes();
    const CompleteRow complete = [this](const ProcessCycleFigures &figures) { return completed(figures); };
    m_rankings.publish(grouped, complete);
    m_tracking.track(grouped, m_live, complete);
}

// Every process's figures against the last cycle, and the processor use of
// the ones the user sees.
void ProcessMonitor::measure(quint64 now, ProcessWalk &walk)
{
    m_identities.takeExecutables(walk.executables);
    m_rankings.setVisibleCPUSum(m_live.measure(now, std::move(walk.samples), walk.ownPid, walk.complete));
}

// Which application each process belongs to, with the applications the walk
// read (if it read them).
void ProcessMonitor::findOwners(const std::optional<AppSnapshot> &applications)
{
    if (applications)
        for (const ProcessKey &key : m_ownership.take(*applications))
            m_identities.forget(key);
    m_ownership.update(m_ownership.applications(m_live), m_live, m_identities.executables());
}

// The bytes each application moved, for the history's daily totals: a
// helper's traffic counts for its application.
void ProcessMonitor::countAppNetworkBytes()
{
    QHash<qint32, qint32> ownerPids;
    const QHash<ProcessKey, ProcessKey> &owners = m_ownership.owners();
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.key() != it.value())
            ownerPids.insert(it.key().pid, it.value().pid);
    m_network.countAppBytes(ownerPids, [this](qint32 pid) {
        const std::optional<ProcessKey> key = m_live.keyOf(pid);
        // Gone since its traffic was counted: its pid may be another process's
        // by now, so the name comes from the traffic's own sample.
        if (!key) {
            const QString name =
                m_network.sampler().names().value(pid, QStringLiteral("PID ") + QString::number(pid));
            return std::make_pair(name, name);
        }
        const ProcessIdentities::Identity &id = m_identities.identity(*key);
        QString appKey = id.historyKey;
        if (appKey.startsWith(id.name + QLatin1Char('#')))
            appKey = id.name;
        return std::make_pair(appKey, id.name);
    });
}

ProcessUsage ProcessMonitor::completed(const ProcessCycleFigures &figures)
{
    ProcessUsage row = figures.usage();
    const ProcessIdentities::Identity &id = m_identities.identity(row.key());
    row.name = id.name;
    row.icon = id.icon;
    row.historyKey = id.historyKey;
    row.isUnresponsive = m_unresponsive.keys().contains(row.key());
    return row;
}

} // namespace Orlicat
