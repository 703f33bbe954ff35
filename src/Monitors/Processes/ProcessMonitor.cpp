#include "Monitors/Processes/ProcessMonitor.h"

#include "Core/SamplingTimer.h"
#include "Monitors/Processes/ProcessControl.h"
#include "Monitors/Processes/ProcessIdentity.h"
#include "Platform/Proc/AppLaunchWatcher.h"

#include <QCollator>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include <unistd.h>

namespace Orlicat {

namespace {

void addOptional(std::optional<double> &sum, const std::optional<double> &value)
{
    if (value)
        sum = sum.value_or(0) + *value;
}

} // namespace

namespace {

// The positions of the first `count` rows of a ranking: filtered and ordered by
// the sort's key, descending; equal keys keep their input order, as a stable
// sort would. Keys and positions are ordered, not rows.
template <typename Rows>
std::vector<qsizetype> rankedIndices(const Rows &rows, ProcessSort sort, qsizetype count)
{
    auto key = [sort](const auto &row) -> double {
        switch (sort) {
        case ProcessSort::cpu: return row.cpuPercent;
        case ProcessSort::memory: return double(row.memoryBytes);
        case ProcessSort::network: return row.networkTotal();
        case ProcessSort::disk: return row.diskTotal();
        case ProcessSort::energy: return row.energyWatts.value_or(0);
        }
        return 0;
    };
    struct Ranked
    {
        double key;
        qsizetype index;
    };
    std::vector<Ranked> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const double value = key(rows[size_t(i)]);
        if (sort == ProcessSort::cpu || sort == ProcessSort::memory || value > 0)
            order.push_back({value, i});
    }
    const auto before = [](const Ranked &a, const Ranked &b) {
        return a.key > b.key || (!(b.key > a.key) && a.index < b.index);
    };
    const auto kept = order.begin() + std::clamp<qsizetype>(count, 0, qsizetype(order.size()));
    if (kept == order.end())
        std::sort(order.begin(), order.end(), before);
    else
        std::partial_sort(order.begin(), kept, order.end(), before);
    std::vector<qsizetype> result;
    result.reserve(size_t(kept - order.begin()));
    for (auto it = order.begin(); it != kept; ++it)
        result.push_back(it->index);
    return result;
}

ProcessMonitor::Dependencies realMachine()
{
    ProcessMonitor::Dependencies dependencies;
    dependencies.watchLaunches = true;
    return dependencies;
}

bool byPid(const ProcSample &a, const ProcSample &b)
{
    return a.pid < b.pid;
}

} // namespace

// What one walk asks for.
struct ProcessMonitor::WalkRequest
{
    bool readApplications = false;
    std::vector<qint32> applicationPids; // read by pid when the list cannot be read
    QSet<ProcessKey> unresponsive;       // to be checked for their existence
};

// What one walk found.
struct ProcessMonitor::Walk
{
    std::vector<ProcSample> samples; // ascending by pid
    std::optional<AppSnapshot> applications;
    QHash<ProcessKey, Executable> executables; // new or read again since the last walk
    QSet<ProcessKey> gone;                     // unresponsive processes that have ended
    qint32 ownPid = 0;
};

// The reading half of a cycle, on the monitor's queue: everything that opens
// another process's files. Owns what it reads through, so that a walk the
// monitor left behind ends by itself.
class ProcessMonitor::Walker
{
public:
    Walker(std::shared_ptr<ProcessSource> source, std::shared_ptr<AppRegistry> apps)
        : m_source(std::move(source))
        , m_apps(std::move(apps))
    {
    }

    Walk walk(const WalkRequest &request)
    {
        Walk walk;
        walk.ownPid = m_source->ownPid();
        // A list that cannot be read (a passing EMFILE, say): meanwhile the running
        // applications and this program are read by pid; everything else waits.
        if (!m_source->sampleAll(walk.samples)) {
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
        return walk;
    }

private:
    // A process's executable is read when it is first seen and once more at
    // the next walk: one seen between its fork and its exec still shows its
    // parent's program the first time.
    void readExecutables(Walk &walk)
    {
        qsizetype present = 0;
        for (const ProcSample &sample : walk.samples) {
            if (sample.kernelThread)
                continue; // no row, no name: the kernel's threads have no executable
            ++present;
            const ProcessKey key{sample.pid, sample.startTime};
            const auto known = m_seen.find(key);
            if (known == m_seen.end()) {
                const Executable executable = read(sample.pid);
                walk.executables.insert(key, executable);
                m_seen.insert(key, Seen{executable, false});
            } else if (!known->settled) {
                Executable executable = read(sample.pid);
                if (executable != known->executable)
                    walk.executables.insert(key, executable);
                *known = Seen{std::move(executable), true};
            }
        }
        if (m_seen.size() == present)
            return; // none has gone
        QSet<ProcessKey> live;
        live.reserve(present);
        for (const ProcSample &sample : walk.samples)
            live.insert(ProcessKey{sample.pid, sample.startTime});
        m_seen.removeIf([&](const auto &entry) { return !live.contains(entry.key()); });
    }

    Executable read(qint32 pid)
    {
        Executable executable;
        executable.path = m_source->executablePath(pid);
        const QString last = executable.path ? executable.path->section(QLatin1Char('/'), -1) : QString();
        executable.name = last.isEmpty() ? m_source->executableName(pid) : last;
        return executable;
    }

    // What is known of a live process's executable.
    struct Seen
    {
        Executable executable;
        bool settled = false; // read twice: not read again
    };

    std::shared_ptr<ProcessSource> m_source;
    std::shared_ptr<AppRegistry> m_apps;
    QHash<ProcessKey, Seen> m_seen;
};

ProcessMonitor::ProcessMonitor(QObject *parent)
    : ProcessMonitor(realMachine(), parent)
{
}

ProcessMonitor::ProcessMonitor(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_network(std::make_unique<NetworkUsageSampler>(std::move(dependencies.networkRead),
                                                      std::move(dependencies.networkUptime)))
    , m_walker(std::make_shared<Walker>(
          dependencies.source ? std::move(dependencies.source) : std::make_shared<ProcProcessSource>(),
          dependencies.apps ? std::move(dependencies.apps) : std::make_shared<LinuxAppRegistry>()))
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("me.orlicat.processes"), SerialQueue::Priority::Utility,
                                             SerialQueue::Thread::Gathered))
    , m_clock(dependencies.clock ? *dependencies.clock : Clock::system())
    , m_sessionUid(dependencies.sessionUid.value_or(::getuid()))
{
    m_networkInterval = dependencies.networkInterval;
    if (dependencies.watchLaunches) {
        auto *watcher = new AppLaunchWatcher(QDBusConnection::sessionBus(), this);
        connect(watcher, &AppLaunchWatcher::applicationsChanged, this, &ProcessMonitor::applicationsChanged);
    }
}

void ProcessMonitor::applicationsChanged()
{
    m_lastResync.reset();
}

// The owner stops the monitor first; the timer goes with the monitor. A walk
// still running (a read that waits on a stuck process) is left to end by
// itself: it owns what it reads through, and its result has no one to go to.
ProcessMonitor::~ProcessMonitor()
{
    m_queue->abandon();
}

void ProcessMonitor::start(double interval)
{
    // A second start without a stop would sample twice per interval: the old timer goes.
    const bool wasRunning = !m_timer.isNull();
    delete m_timer.data();
    m_timer = startSamplingTimer(this, interval, [this] { refresh(); });
    if (!wasRunning)
        Q_EMIT runningChanged();
    refresh();
}

void ProcessMonitor::stop()
{
    if (m_timer) {
        delete m_timer.data();
        m_timer = nullptr;
        Q_EMIT runningChanged();
    }
    // The previous counters stay: the first sample after a restart measures the whole pause.
    m_network->reset();
    m_lastNetworkSample.reset();
}

bool ProcessMonitor::isRunning() const
{
    return !m_timer.isNull();
}

void ProcessMonitor::setSort(ProcessSort sort)
{
    m_sort.set(sort, [this] { Q_EMIT sortChanged(); });
}

void ProcessMonitor::setLimit(int limit)
{
    m_limit.set(std::max(0, limit), [this] { Q_EMIT limitChanged(); });
}

const ProcessMonitor::Live *ProcessMonitor::liveEntry(qint32 pid) const
{
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), pid,
                                     [](const Live &live, qint32 wanted) { return live.key.pid < wanted; });
    return it != m_live.end() && it->key.pid == pid ? &*it : nullptr;
}

const ProcessMonitor::Live *ProcessMonitor::liveEntry(const ProcessKey &key) const
{
    const Live *live = liveEntry(key.pid);
    return live && live->key.startTime == key.startTime ? live : nullptr;
}

std::optional<ProcessKey> ProcessMonitor::keyOfLivePid(qint32 pid) const
{
    const Live *live = liveEntry(pid);
    return live ? std::optional<ProcessKey>(live->key) : std::nullopt;
}

ProcessUsage ProcessMonitor::Figures::usage() const
{
    ProcessUsage row;
    row.id = key.pid;
    row.startTime = key.startTime;
    row.cpuPercent = cpuPercent;
    row.memoryBytes = memoryBytes;
    row.networkIn = networkIn;
    row.networkOut = networkOut;
    row.diskRead = diskRead;
    row.diskWrite = diskWrite;
    row.energyWatts = energyWatts;
    return row;
}

bool ProcessMonitor::canTerminate(qint32 pid) const
{
    const auto sample = std::lower_bound(m_samples.cbegin(), m_samples.cend(), pid,
                                         [](const ProcSample &s, qint32 wanted) { return s.pid < wanted; });
    if (sample == m_samples.cend() || sample->pid != pid || pid == m_ownPid)
        return false;
    const auto executable = m_executables.constFind(ProcessKey{pid, sample->startTime});
    const QString name = executable == m_executables.cend() ? QString() : executable->name;
    return ProcessControl::canTerminate(pid, sample->ppid, sample->kernelThread, sample->uid, name);
}

void ProcessMonitor::refresh()
{
    // A walk still running (a slow read) serves this tick too: walks never overlap.
    if (m_walking)
        return;
    m_walking = true;
    // The time of the samples: the walk reads every process's stat first, at once.
    const quint64 now = quint64(std::llround(m_clock.monotonicSeconds() * 1e9));
    WalkRequest request;
    request.readApplications = applicationsDue();
    if (m_applications) {
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            request.applicationPids.push_back(it.key().pid);
    }
    request.unresponsive = m_unresponsive;
    m_queue->async(
        this, [walker = m_walker, request = std::move(request)] { return walker->walk(request); },
        [this, now](Walk walk) {
            m_walking = false;
            apply(now, std::move(walk));
        });
}

void ProcessMonitor::apply(quint64 now, Walk walk)
{
    // 1. Time.
    const double elapsed =
        m_previousTimestamp && now > *m_previousTimestamp ? double(now - *m_previousTimestamp) / 1e9 : 0.0;

    // 2.–3. Every process's processor time and counters; rows from the second sample on.
    // The samples and the last cycle's entries are both in pid order: each process
    // meets its previous entry in one walk, without a table lookup.
    m_samples = std::move(walk.samples);
    m_ownPid = walk.ownPid;
    m_executables.insert(walk.executables);
    for (auto it = walk.executables.cbegin(); it != walk.executables.cend(); ++it)
        m_identities.remove(it.key()); // read again after its exec: named afresh
    std::swap(m_live, m_previousLive);
    m_live.clear();
    m_live.reserve(m_samples.size());
    // The processor use of the visible processes, against the last cycle's visible ones.
    double visibleSum = 0;
    qsizetype visibleKept = 0;
    auto previous = m_previousLive.cbegin();
    for (const ProcSample &sample : m_samples) {
        if (!m_live.empty() && m_live.back().key.pid == sample.pid)
            continue; // listed twice: the first stands
        while (previous != m_previousLive.cend() && previous->key.pid < sample.pid)
            ++previous;
        Live &live = m_live.emplace_back();
        live.key = {sample.pid, sample.startTime};
        live.ppid = sample.ppid;
        live.system = isSystemProcess(sample.uid, sample.kernelThread, m_sessionUid);
        live.cpuNanoseconds = sample.cpuNanoseconds;
        const Live *before = previous != m_previousLive.cend() && previous->key == live.key ? &*previous : nullptr;

        if (!live.system) {
            const quint64 last = before && !before->system ? before->cpuNanoseconds : 0;
            if (before && !before->system)
                ++visibleKept;
            if (sample.cpuNanoseconds >= last)
                visibleSum += double(sample.cpuNanoseconds - last);
        }
        const bool carried = !sample.detailsFresh && before;
        const ResourceCounters counters{sample.footprint,
                                        sample.io ? std::optional<quint64>(sample.io->readBytes) : std::nullopt,
                                        sample.io ? std::optional<quint64>(sample.io->writeBytes) : std::nullopt,
                                        sample.energyNanojoules, carried ? before->counters.readAt : now};
        live.counters = counters;

        // The kernel is not an application: its threads get no row, so no table,
        // culprit or advice names them.
        if (sample.kernelThread)
            continue;
        if (!(elapsed > 0) || !before || sample.cpuNanoseconds < before->cpuNanoseconds)
            continue;
        Figures &row = live.row;
        live.hasRow = true;
        row.key = live.key;
        row.cpuPercent = double(sample.cpuNanoseconds - before->cpuNanoseconds) / (elapsed * 1e9) * 100.0;
        row.memoryBytes = sample.footprint > 0 ? sample.footprint : sample.residentSize;
        const ResourceCounters &last = before->counters;
        // Disk counters come in pairs (or not at all); one going backwards spoils both. Counters
        // carried over from an earlier read are unchanged; fresh ones are set against the
        // last read, which is the previous cycle unless the process sat idle since.
        if (counters.diskRead && counters.diskWrite && last.diskRead && last.diskWrite) {
            const bool forward = *counters.diskRead >= *last.diskRead && *counters.diskWrite >= *last.diskWrite;
            const double span = counters.readAt > last.readAt ? double(counters.readAt - last.readAt) / 1e9 : elapsed;
            row.diskRead = forward && !carried ? double(*counters.diskRead - *last.diskRead) / span : 0.0;
            row.diskWrite = forward && !carried ? double(*counters.diskWrite - *last.diskWrite) / span : 0.0;
        }
        if (counters.energyNanojoules && last.energyNanojoules)
            row.energyWatts = *counters.energyNanojoules >= *last.energyNanojoules
                ? double(*counters.energyNanojoules - *last.energyNanojoules) / elapsed / 1e9
                : 0.0;
    }

    // 4.–5. More than three visible processes gone since the last cycle: no sum.
    const qsizetype visibleBefore = std::count_if(m_previousLive.cbegin(), m_previousLive.cend(),
                                                  [](const Live &live) { return !live.system; });
    const std::optional<double> sum = elapsed > 0 && visibleBefore - visibleKept <= 3
        ? std::optional<double>(visibleSum / (elapsed * 1e9) * 100.0)
        : std::nullopt;
    m_visibleCPUSum.set(sum, [this] { Q_EMIT visibleCPUSumChanged(); });
    m_previousTimestamp = now;

    // 6. Network: the last completed sample's rates; the next one starts now, or
    // once the network interval has passed since the last one started.
    const QHash<qint32, NetworkUsage::Rate> rates = m_network->rates();
    if (!m_lastNetworkSample || now < *m_lastNetworkSample
        || double(now - *m_lastNetworkSample) / 1e9 >= m_networkInterval) {
        m_lastNetworkSample = now;
        m_network->sample();
    }

    // 7.–9. Applications and owners.
    if (walk.applications)
        takeApplications(*walk.applications);
    const QSet<ProcessKey> apps = applications();
    updateOwners(apps);

    // 10.–12. Group by owner. Most processes are their own group: their slot is
    // found by their place in the live list, other owners by a lookup.
    m_grouped.clear();
    m_groupOfLive.assign(m_live.size(), -1);
    QHash<ProcessKey, qsizetype> otherGroups;
    auto groupOf = [&](const ProcessKey &key) -> Figures & {
        const auto owned = m_owners.constFind(key);
        const ProcessKey owner = owned == m_owners.cend() ? key : *owned;
        const Live *live = liveEntry(owner);
        qsizetype *slot = nullptr;
        if (live) {
            slot = &m_groupOfLive[size_t(live - m_live.data())];
        } else {
            auto it = otherGroups.find(owner);
            if (it == otherGroups.end())
                it = otherGroups.insert(owner, -1);
            slot = &*it;
        }
        if (*slot < 0) {
            *slot = qsizetype(m_grouped.size());
            m_grouped.emplace_back().key = owner;
        }
        return m_grouped[size_t(*slot)];
    };
    for (const Live &live : m_live) {
        if (!live.hasRow)
            continue;
        const Figures &row = live.row;
        Figures &group = groupOf(live.key);
        group.cpuPercent += row.cpuPercent;
        group.memoryBytes += row.memoryBytes;
        group.networkIn += row.networkIn;
        group.networkOut += row.networkOut;
        addOptional(group.diskRead, row.diskRead);
        addOptional(group.diskWrite, row.diskWrite);
        addOptional(group.energyWatts, row.energyWatts);
    }
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        // A process that is gone by now has no row to carry its traffic.
        const auto key = keyOfLivePid(it.key());
        if (!key)
            continue;
        Figures &group = groupOf(*key);
        group.networkIn += it->bytesIn;
        group.networkOut += it->bytesOut;
    }
    const std::vector<Figures> &grouped = m_grouped;

    // 13. Identities of processes that are gone.
    for (auto it = m_identities.begin(); it != m_identities.end();)
        it = isAlive(it.key()) ? std::next(it) : m_identities.erase(it);
    for (auto it = m_executables.begin(); it != m_executables.end();)
        it = isAlive(it.key()) ? std::next(it) : m_executables.erase(it);

    // 14. Unresponsive applications that have exited (by the walk's look).
    QSet<ProcessKey> stillThere = m_unresponsive;
    for (const ProcessKey &key : std::as_const(walk.gone))
        stillThere.remove(key);
    // One reported before any walk had read it is named now.
    const bool named = std::any_of(m_unresponsive.cbegin(), m_unresponsive.cend(),
                                   [&](const ProcessKey &key) { return walk.executables.contains(key); });
    if (stillThere != m_unresponsive || named)
        setUnresponsive(stillThere);

    // 15. Per-application network bytes.
    QHash<qint32, qint32> ownerPids;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        if (it.key() != it.value())
            ownerPids.insert(it.key().pid, it.value().pid);
    const auto byApp = NetworkUsage::byApp(m_network->takeDeltas(), ownerPids, [this](qint32 pid) {
        const std::optional<ProcessKey> key = keyOfLivePid(pid);
        // Gone since its traffic was counted: its pid may be another process's
        // by now, so the name comes from the traffic's own sample.
        if (!key) {
            const QString name = m_network->names().value(pid, QStringLiteral("PID ") + QString::number(pid));
            return std::make_pair(name, name);
        }
        const Identity &id = identity(*key);
        QString appKey = id.historyKey;
        if (appKey.startsWith(id.name + QLatin1Char('#')))
            appKey = id.name;
        return std::make_pair(appKey, id.name);
    });
    for (auto it = byApp.cbegin(); it != byApp.cend(); ++it) {
        auto entry = m_networkDeltas.find(it.key());
        if (entry == m_networkDeltas.end()) {
            entry = m_networkDeltas.insert(it.key(), AppNetworkTotals::Usage{it.key(), it->name, 0, 0});
            m_networkDeltaOrder.append(it.key());
        }
        entry->name = it->name;
        entry->bytesIn += it->bytesIn;
        entry->bytesOut += it->bytesOut;
    }

    // 16.–19. Publish.
    auto topOf = [&](ProcessSort sort, qsizetype count) {
        QList<ProcessUsage> list;
        for (const qsizetype index : rankedIndices(grouped, sort, count))
            list.append(completed(grouped[size_t(index)].usage()));
        return list;
    };
    m_topProcesses.set(topOf(m_sort.get(), m_limit.get()), [this] { Q_EMIT topProcessesChanged(); });

    auto heaviest = [&](auto greater) -> std::optional<ProcessUsage> {
        const Figures *best = nullptr;
        for (const Figures &row : grouped)
            if (!best || greater(row, *best))
                best = &row;
        return best ? std::optional<ProcessUsage>(completed(best->usage())) : std::nullopt;
    };
    m_heaviestCPU.set(heaviest([](const Figures &a, const Figures &b) { return a.cpuPercent > b.cpuPercent; }),
                      [this] { Q_EMIT heaviestCPUChanged(); });
    m_heaviestMemory.set(heaviest([](const Figures &a, const Figures &b) { return a.memoryBytes > b.memoryBytes; }),
                         [this] { Q_EMIT heaviestMemoryChanged(); });

    m_topNetwork.set(topOf(ProcessSort::network, 5), [this] { Q_EMIT topNetworkChanged(); });
    m_topDisk.set(topOf(ProcessSort::disk, 5), [this] { Q_EMIT topDiskChanged(); });
    m_topEnergy.set(topOf(ProcessSort::energy, 5), [this] { Q_EMIT topEnergyChanged(); });
    m_heaviestNetwork.set(m_topNetwork.get().isEmpty() ? std::nullopt
                                                       : std::optional<ProcessUsage>(m_topNetwork.get().first()),
                          [this] { Q_EMIT heaviestNetworkChanged(); });
    m_heaviestEnergy.set(m_topEnergy.get().isEmpty() ? std::nullopt
                                                     : std::optional<ProcessUsage>(m_topEnergy.get().first()),
                         [this] { Q_EMIT heaviestEnergyChanged(); });

    // 20.
    track(grouped);
    Q_EMIT refreshed();
}

ProcessUsage ProcessMonitor::completed(ProcessUsage row)
{
    const Identity &id = identity(row.key());
    row.name = id.name;
    row.icon = id.icon;
    row.historyKey = id.historyKey;
    row.isUnresponsive = m_unresponsive.contains(row.key());
    return row;
}

QList<AppNetworkTotals::Usage> ProcessMonitor::takeNetworkDeltas()
{
    QList<AppNetworkTotals::Usage> result;
    result.reserve(m_networkDeltaOrder.size());
    for (const QString &key : std::as_const(m_networkDeltaOrder))
        result.append(m_networkDeltas.value(key));
    m_networkDeltas.clear();
    m_networkDeltaOrder.clear();
    return result;
}

QList<ProcessUsage> ProcessMonitor::ranked(const QList<ProcessUsage> &rows, ProcessSort sort)
{
    return ranked(rows, sort, rows.size());
}

QList<ProcessUsage> ProcessMonitor::ranked(const QList<ProcessUsage> &rows, ProcessSort sort, qsizetype count)
{
    QList<ProcessUsage> result;
    for (const qsizetype index : rankedIndices(rows, sort, count))
        result.append(rows[index]);
    return result;
}

std::optional<double> ProcessMonitor::visibleCPUSum(const QHash<ProcessKey, quint64> &previous,
                                                    const QHash<ProcessKey, quint64> &current, double elapsed)
{
    if (!(elapsed > 0))
        return std::nullopt;
    int gone = 0;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (!current.contains(it.key()))
            ++gone;
    if (gone > 3)
        return std::nullopt;
    double sum = 0;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const quint64 before = previous.value(it.key(), 0);
        if (it.value() >= before)
            sum += double(it.value() - before);
    }
    return sum / (elapsed * 1e9) * 100.0;
}

// Identity and owners ------------------------------------------------------

bool ProcessMonitor::applicationsDue()
{
    const double uptime = m_clock.monotonicSeconds();
    if (m_applications && m_lastResync && uptime - *m_lastResync < 60.0)
        return false;
    m_lastResync = uptime;
    return true;
}

void ProcessMonitor::takeApplications(const AppSnapshot &snapshot)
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
    for (auto it = running.cbegin(); it != running.cend(); ++it)
        if (!m_applications || !m_applications->contains(it.key())
            || m_applications->value(it.key()).name != it->name)
            m_identities.remove(it.key());
    if (m_applications)
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            if (!running.contains(it.key()))
                m_identities.remove(it.key());
    if (m_appHelpers != snapshot.helpers)
        m_owners.clear();
    m_applications = std::move(running);
    m_appHelpers = snapshot.helpers;
}

QSet<ProcessKey> ProcessMonitor::applications() const
{
    QSet<ProcessKey> result;
    if (m_applications)
        for (auto it = m_applications->cbegin(); it != m_applications->cend(); ++it)
            result.insert(it.key());
    if (const auto self = keyOfLivePid(m_ownPid))
        result.insert(*self);
    return result;
}

const ProcessMonitor::Identity &ProcessMonitor::identity(const ProcessKey &key)
{
    if (const auto it = m_identities.constFind(key); it != m_identities.cend())
        return *it;
    const RunningApplication *app = nullptr;
    if (m_applications)
        if (const auto it = m_applications->constFind(key); it != m_applications->cend())
            app = &*it;
    // Named by what the walks read; a process no walk has read yet (or that has
    // gone) is named by its pid for now, and not remembered so.
    const auto executable = m_executables.constFind(key);
    const bool known = (app && !app->name.isEmpty()) || executable != m_executables.cend();
    QString name = processDisplayName(app, executable != m_executables.cend()
                                               ? executable->name
                                               : QStringLiteral("PID ") + QString::number(key.pid));
    if (name.startsWith(QLatin1String("PID ")) && m_network->names().contains(key.pid))
        name = m_network->names().value(key.pid);
    Identity id{name, app ? app->icon : QString(), processHistoryKey(app, name, key.pid)};
    if (!known) {
        m_provisional = std::move(id);
        return m_provisional;
    }
    return *m_identities.insert(key, std::move(id));
}

std::optional<QString> ProcessMonitor::bundlePath(const ProcessKey &key)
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

ProcessKey ProcessMonitor::ownerOf(const ProcessKey &key, const QSet<ProcessKey> &apps)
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
            const auto executable = m_executables.constFind(key);
            const auto path = executable != m_executables.cend() ? executable->path : std::nullopt;
            const auto bundle = bundlePath(candidate);
            if (!path || !bundle || bundle->isEmpty())
                return key;
            const QString prefix = bundle->endsWith(QLatin1Char('/')) ? *bundle : *bundle + QLatin1Char('/');
            return path->startsWith(prefix) ? candidate : key;
        }
        const Live *live = liveEntry(candidate);
        if (!live)
            return key;
        const qint32 parent = live->ppid;
        if (parent < 2 || parent == candidate.pid || ++steps > 7)
            return key;
        const auto parentKey = keyOfLivePid(parent);
        if (!parentKey)
            return key;
        candidate = *parentKey;
    }
}

void ProcessMonitor::updateOwners(const QSet<ProcessKey> &apps)
{
    // Only a cycle with processes gone needs to look for their owners' entries.
    if (m_owners.size() > qsizetype(m_live.size()) || m_previousLive.size() != m_live.size()
        || !std::equal(m_live.cbegin(), m_live.cend(), m_previousLive.cbegin(),
                       [](const Live &a, const Live &b) { return a.key == b.key; })) {
        for (auto it = m_owners.begin(); it != m_owners.end();)
            it = isAlive(it.key()) ? std::next(it) : m_owners.erase(it);
    }
    for (auto it = m_bundlePaths.begin(); it != m_bundlePaths.end();)
        it = apps.contains(it.key()) ? std::next(it) : m_bundlePaths.erase(it);
    if (m_owners.size() == qsizetype(m_live.size()))
        return; // every live process has its owner
    QHash<ProcessKey, ProcessKey> found;
    for (const Live &live : m_live)
        if (!m_owners.contains(live.key))
            found.insert(live.key, ownerOf(live.key, apps));
    m_owners.insert(found);
}

// Tracking -----------------------------------------------------------------

void ProcessMonitor::track(const std::vector<Figures> &rows)
{
    std::vector<qsizetype> wanted;
    for (ProcessSort sort : allCases<ProcessSort>()) {
        const std::vector<qsizetype> top = rankedIndices(rows, sort, 12);
        wanted.insert(wanted.end(), top.begin(), top.end());
    }
    if (const auto pinnedKey = m_pinnedPID.get()) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == *pinnedKey)
                wanted.push_back(qsizetype(i));
    }
    // In row order, each once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    QList<ProcessUsage> tracked;
    for (const qsizetype index : wanted)
        tracked.append(completed(rows[size_t(index)].usage()));
    m_tracked.set(tracked, [this] { Q_EMIT trackedChanged(); });

    const QDateTime date = m_clock.now();
    const double uptime = m_clock.monotonicSeconds();
    // In place: a copy of every trace each cycle would cost more than the rest of the cycle.
    m_traces.modify(
        [&](QHash<ProcessKey, ProcessTrace> &traces) {
            for (const ProcessUsage &row : std::as_const(tracked)) {
                ProcessTrace &trace = traces[row.key()];
                trace.append(row, date);
                trace.lastSeen = uptime;
            }
            for (auto it = traces.begin(); it != traces.end();) {
                const bool keep = isAlive(it.key()) && !it->cpu.isEmpty() && uptime - it->lastSeen < 330;
                it = keep ? std::next(it) : traces.erase(it);
            }
        },
        [this] { Q_EMIT tracesChanged(); });

    if (const auto pinnedKey = m_pinnedPID.get()) {
        const bool ended = !isAlive(*pinnedKey) || m_pinnedEnded.get();
        m_pinnedEnded.set(ended, [this] { Q_EMIT pinnedEndedChanged(); });
        if (ended) {
            if (m_pinned.get())
                m_pinned.set(std::nullopt, [this] { Q_EMIT pinnedChanged(); });
        } else {
            for (const ProcessUsage &row : std::as_const(tracked))
                if (row.key() == *pinnedKey) {
                    m_pinned.set(row, [this] { Q_EMIT pinnedChanged(); });
                    break;
                }
        }
    }
}

void ProcessMonitor::pin(std::optional<ProcessKey> process)
{
    m_pinnedPID.set(process, [this] { Q_EMIT pinnedPIDChanged(); });
    m_pinnedEnded.set(false, [this] { Q_EMIT pinnedEndedChanged(); });
    std::optional<ProcessUsage> row;
    if (process) {
        for (const QList<ProcessUsage> *list : {&m_tracked.get(), &m_topProcesses.get()}) {
            for (const ProcessUsage &candidate : *list)
                if (candidate.key() == *process) {
                    row = candidate;
                    break;
                }
            if (row)
                break;
        }
    }
    m_pinned.set(row, [this] { Q_EMIT pinnedChanged(); });
}

void ProcessMonitor::setUnresponsive(const QSet<ProcessKey> &processes)
{
    m_unresponsive = processes;
    QList<ProcessUsage> rows;
    for (const ProcessKey &key : processes) {
        ProcessUsage row;
        row.id = key.pid;
        row.startTime = key.startTime;
        const Identity &id = identity(key);
        row.name = id.name;
        row.icon = id.icon;
        row.historyKey = id.historyKey;
        row.isUnresponsive = true;
        rows.append(row);
    }
    // Sorted as file managers sort names: case-insensitive, digits as numbers.
    QCollator collator{QLocale()};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const ProcessUsage &a, const ProcessUsage &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    m_unresponsiveApps.set(std::move(rows), [this] { Q_EMIT unresponsiveAppsChanged(); });
}

} // namespace Orlicat
