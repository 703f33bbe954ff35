/*
 * Gathers the tracked processes' usage tick by tick and turns it into averaged rows for the store
 * and series for the charts. `record` adds each tick to `m_pending`; `flush` averages that into
 * rows and passes them to the queue, where they collect until enough flushes have come for one
 * write. Reads go through the cache `m_stored` on the same queue, and `series` adds the part still
 * pending. The disk object's tasks run on that queue in the order asked, so opening comes first
 * and the destructor's write and close come last.
 */
#include "History/ProcessHistory.h"

#include "Core/Clock.h"
#include "Core/Collector.h"
#include "Core/QueueWait.h"
#include "History/ChartLoads.h"
#include "History/DatabaseFiles.h"
#include "History/ProcessHistoryFile.h"
#include "Readings/ProcessRecords.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcProcessHistory, "com.ketterby.Orlicat.processhistory")

namespace Orlicat {
namespace {

// Cached series not read for this long are dropped when marked for reload.
constexpr double unusedAfter = 600;

// Filled by position, so the order has to follow the fields of `Values`.
ProcessHistory::Values valuesOf(const ProcessUsage &usage)
{
    return {usage.cpuPercent, double(usage.memoryBytes), usage.networkIn, usage.networkOut,
            usage.diskRead,   usage.diskWrite,           usage.energyWatts};
}

// Stays empty when neither side has a value, so an unmeasured quantity is not turned into zero.
// Empty plus 3 gives 3.
void addOptional(std::optional<double> &sum, const std::optional<double> &value)
{
    if (value)
        sum = sum.value_or(0) + *value;
}

} // namespace

ProcessHistory::Values &ProcessHistory::Values::operator+=(const Values &other)
{
    cpu += other.cpu;
    memory += other.memory;
    networkIn += other.networkIn;
    networkOut += other.networkOut;
    addOptional(diskRead, other.diskRead);
    addOptional(diskWrite, other.diskWrite);
    addOptional(energy, other.energy);
    return *this;
}

// The position in this list is the index into the sums: 0 is the processor, 6 the energy.
// `average` reads the same order, so both must change together.
void ProcessHistory::Sums::add(const Values &values)
{
    int measure = 0;
    for (const std::optional<double> &value : {std::optional<double>(values.cpu), std::optional<double>(values.memory),
                                               std::optional<double>(values.networkIn),
                                               std::optional<double>(values.networkOut), values.diskRead,
                                               values.diskWrite, values.energy}) {
        // A missing value adds neither to the sum nor to the count, so it does not pull the
        // average down; the index still has to move on.
        if (value)
            add(measure, *value, 1);
        ++measure;
    }
}

// Takes a sum that already covers `count` samples. A sum of 10 over one sample and then 50 over
// four average to 12, not to the mean of the two averages. An empty batch is ignored.
void ProcessHistory::Sums::add(int measure, double sum, qint64 count)
{
    if (count <= 0)
        return;
    m_sum[size_t(measure)] += sum;
    m_count[size_t(measure)] += count;
}

ProcessHistory::Values ProcessHistory::Sums::average() const
{
    const auto average = [this](size_t measure) -> std::optional<double> {
        if (m_count[measure] == 0)
            return std::nullopt;
        return m_sum[measure] / double(m_count[measure]);
    };
    // The first four measures read as zero without samples, while the disk and energy ones stay
    // absent.
    return {average(0).value_or(0), average(1).value_or(0), average(2).value_or(0), average(3).value_or(0),
            average(4),             average(5),             average(6)};
}

// The seven lists can differ in length, since an absent measure leaves no point. Points of one
// call share the id and the date.
void ProcessHistory::Series::append(const Values &values, int id, const QDateTime &date)
{
    cpu.append({id, date, values.cpu});
    memory.append({id, date, values.memory});
    networkIn.append({id, date, values.networkIn});
    networkOut.append({id, date, values.networkOut});
    if (values.diskRead)
        diskRead.append({id, date, *values.diskRead});
    if (values.diskWrite)
        diskWrite.append({id, date, *values.diskWrite});
    if (values.energy)
        energy.append({id, date, *values.energy});
}

QString ProcessHistory::fileURL()
{
    // Worked out on the first call and kept for the rest of the run.
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

std::unique_ptr<ProcessHistory> ProcessHistory::create(const QString &url, ChartLoads &loads, const Clock &clock)
{
    return std::make_unique<ProcessHistory>(url, loads, clock);
}

// The order of the steps matters: the file is opened by the first task, the stored network totals
// are read next, and only then does the repeated flush start. A failed open is logged and leaves
// the object in use.
ProcessHistory::ProcessHistory(const QString &url, ChartLoads &loads, const Clock &clock)
    : m_clock(clock)
    , m_url(url)
    , m_disk(std::make_shared<ProcessHistoryFile>(url))
    , m_queue(QStringLiteral("me.orlicat.process-history"))
    , m_stored(Series{}, loads, clock)
    , m_network(m_queue, m_disk)
{
    // The queue's first task: everything asked of the store later runs after it.
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) {
        if (const std::optional<QString> error = disk.open())
            qCWarning(lcProcessHistory) << "process history is off:" << *error;
    });
    // Read before any of this run's bytes reach the queue, so that none is counted twice.
    const QString day = AppNetworkTotals::dayKey(m_clock.now());
    m_network.readStored(day);

    // On the monitors' beats: the flush runs in the wake that brings a beat, not in one of its own.
    m_flushStep = std::make_unique<CollectedStep>();
    m_flushStep->start(flushSeconds, [this] { flush(); });
}

// Stops the check first and then the repeated flush, so that the last flush below is the final one
// to add rows. `m_disk` is shared with the queued work, which can therefore outlast this object
// when the queue is abandoned.
ProcessHistory::~ProcessHistory()
{
    stopCheck();
    m_flushStep.reset();
    // What was gathered since the last write is not lost with the store,
    // unless the folder stopped answering: then the write is left behind.
    flush();
    const auto close = [](const std::shared_ptr<ProcessHistoryFile> &disk) {
        disk->writeUnwritten();
        disk->store.close();
    };
    const std::chrono::milliseconds wait = m_closeBy ? QueueWait::leftUntil(*m_closeBy) : closeWait;
    // After a write that already ran out of time, no second wait is tried. Otherwise the close
    // gets what is left until `m_closeBy`, or the usual wait when no such limit is set.
    if (m_stalled || !QueueWait::runWithin(m_queue, wait, close, m_disk))
        m_queue.abandon();
}

void ProcessHistory::checkFile()
{
    m_disk->store.check().allow();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, qint64 now) { disk.store.checkIfDue(now); },
                  Sqlite::seconds(m_clock.now()));
}

void ProcessHistory::stopCheck()
{
    // Called directly, not through the queue, where it would have to wait behind the very check it
    // is meant to stop.
    m_disk->store.check().stop();
}

void ProcessHistory::setOnSetAside(QueueWork::OwnedCall<void(const QString &)> onSetAside)
{
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, QueueWork::OwnedCall<void(const QString &)> &&onSetAside) {
        disk.store.setOnSetAside(std::move(onSetAside));
    }, std::move(onSetAside));
}

// Queued behind the opening task, so the answer tells how the open turned out.
void ProcessHistory::whenOpen(QObject *context, std::function<void(const Opened &)> then)
{
    m_queue.async(
        context, m_disk,
        [](ProcessHistoryFile &disk) {
            // First: the read may set a damaged file aside.
            const std::optional<qint64> newest = disk.newestStamp();
            return Opened{disk.store.isOpen(), disk.store.unheardSetAside(), newest};
        },
        std::move(then));
}

void ProcessHistory::record(const QList<ProcessUsage> &tracked)
{
    // Processes sharing a key in one tick add up and count as one tick.
    QHash<QString, std::pair<QString, Values>> tick;
    for (const ProcessUsage &usage : tracked) {
        // Without a key the usage cannot be assigned to a series, and a single non-finite reading
        // would spoil the sum of the whole interval.
        if (usage.historyKey.isEmpty() || !std::isfinite(usage.cpuPercent))
            continue;
        std::pair<QString, Values> &entry = tick[usage.historyKey];
        entry.first = usage.name;
        // Two processes under one key at 10 and 15 percent make one tick of 25 percent; the name
        // of the last one is kept.
        entry.second += valuesOf(usage);
    }
    for (auto it = tick.cbegin(); it != tick.cend(); ++it) {
        PendingEntry &entry = m_pending[it.key()];
        entry.name = it->first;
        entry.sums.add(it->second);
        entry.ticks += 1;
    }
}

void ProcessHistory::flush()
{
    // Comes before the early return, so the network totals are flushed even when no process was
    // recorded.
    m_network.flush();
    if (m_pending.isEmpty())
        return;

    const qint64 timestamp = Sqlite::seconds(m_clock.now());
    int mostTicks = 0;
    for (const PendingEntry &entry : std::as_const(m_pending))
        mostTicks = std::max(mostTicks, entry.ticks);

    // A process seen in fewer than half the ticks of the most-seen one is left out.
    QList<ProcessHistoryFile::Row> rows;
    rows.reserve(m_pending.size());
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // With 20 ticks for the most-seen process, one seen 10 times is kept and one seen 9 times
        // is not. Its average would cover too little of the interval to stand for it.
        if (it->ticks * 2 < mostTicks)
            continue;
        rows.append(ProcessHistoryFile::Row{it.key(), it->name, timestamp, it->sums.average()});
    }
    // Also forgets the processes left out above, so their few ticks do not carry over into the
    // next interval.
    m_pending.clear();
    m_stored.invalidate(unusedAfter);

    // Rows are held in memory on the queue and written together after `flushesPerWrite` flushes.
    // The paths that end a run call `writeUnwritten` themselves and do not wait for that count.
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, const QList<ProcessHistoryFile::Row> &rows) {
        disk.unwritten.append(rows);
        if (++disk.flushesSinceWrite >= ProcessHistoryFile::flushesPerWrite)
            disk.writeUnwritten();
    }, std::move(rows));
}

// Blocks for at most `wait` and returns false when the write did not finish in it. The outcome is
// kept in `m_stalled`, which makes the destructor abandon the queue instead of waiting again.
bool ProcessHistory::flushNow(std::chrono::milliseconds wait)
{
    stopCheck();
    flush();
    // Increments kept from a failed write are retried too, so that a quit
    // right after one loses nothing.
    m_stalled = !QueueWait::runWithin(m_queue, wait, [](const std::shared_ptr<ProcessHistoryFile> &disk) {
        disk->writeUnwritten();
    }, m_disk);
    if (m_stalled)
        qCWarning(lcProcessHistory) << "the process history's last write did not end in time; left behind";
    return !m_stalled;
}

// The version that does not block: `written` is called after the write was tried, whatever its
// outcome.
void ProcessHistory::flushSoon(QueueWork::OwnedCall<void()> written)
{
    stopCheck();
    flush();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, const QueueWork::OwnedCall<void()> &written) {
        disk.writeUnwritten();
        written();
    }, std::move(written));
}

// A span of 86400 s over 300 points gives buckets of 288 s; 3600 s over 120 points would give 30 s
// and is raised to 60. A point count of zero or less is treated as one, which avoids dividing by
// zero.
qint64 ProcessHistory::bucketSeconds(TimeRange range, int maxPoints)
{
    const qint64 bucket = span(range) / std::max(maxPoints, 1);
    return bucket <= 60 ? 60 : bucket;
}

// Returns nothing until the first load has ended, so the caller has to ask again. Key, range and
// point count together name the cache entry, since each combination is bucketed differently.
std::optional<ProcessHistory::Series> ProcessHistory::series(const QString &key, TimeRange range, int maxPoints)
{
    const QString cacheKey = key + QLatin1Char('|') + rawValue(range) + QLatin1Char('|') + QString::number(maxPoints);
    const qint64 bucket = bucketSeconds(range, maxPoints);
    // An eighth of a bucket, but at least 30 s: buckets of 288 s give 36 s, buckets of 60 s would
    // give 7.5 and get 30.
    const double lifetime = std::max(double(bucket) / 8.0, 30.0);
    const qint64 from = Sqlite::seconds(m_clock.now()) - span(range);
    const auto entry = m_stored.series(cacheKey, lifetime, 0, m_queue,
                                       [](const std::shared_ptr<ProcessHistoryFile> &disk, const QString &key,
                                          qint64 from, qint64 bucket) { return disk->readSeries(key, from, bucket); },
                                       m_disk, key, from, bucket);
    if (!entry->isLoaded())
        return std::nullopt;
    // A copy, so the pending point added below does not end up in the cache, where it would remain
    // after the flush has stored the same ticks.
    Series series = entry->value();
    if (const auto pending = m_pending.constFind(key); pending != m_pending.cend()) {
        const QDateTime now = m_clock.now();
        series.append(pending->sums.average(), int(Sqlite::seconds(now)), now);
    }
    return series;
}

void ProcessHistory::prune(const QDateTime &now, qint64 retentionSeconds)
{
    // The cutoff is fixed once for all steps. With now at 1000000 and a retention of 86400, it
    // stays at 913600 however long the pruning takes.
    pruneSteps(Sqlite::seconds(now) - retentionSeconds, retentionSeconds);
}

void ProcessHistory::pruneSteps(qint64 cutoff, qint64 retentionSeconds)
{
    // One step per item, the next queued from here: what is queued meanwhile
    // (the quit's write) runs between two steps.
    m_queue.async(
        m_flushStep.get(), m_disk,
        [](ProcessHistoryFile &disk, qint64 cutoff, qint64 retentionSeconds) {
            return disk.pruneStep(cutoff, retentionSeconds);
        },
        [this, cutoff, retentionSeconds](bool more) {
            if (more)
                pruneSteps(cutoff, retentionSeconds);
        },
        cutoff, retentionSeconds);
}

void ProcessHistory::dropAfter(qint64 limit)
{
    const QString lastDay = AppNetworkTotals::dayKey(QDateTime::fromSecsSinceEpoch(limit, Qt::UTC));
    m_queue.async(m_disk, [](ProcessHistoryFile &disk, qint64 limit, const QString &lastDay) { disk.dropAfter(limit, lastDay); },
                  limit, lastDay);
    // Cached series may still hold points later than the limit, so they are marked for reload.
    m_stored.invalidate(unusedAfter);
}

void ProcessHistory::compact()
{
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) { disk.compact(); });
}

// Memory and cache are emptied at once, the file only when its turn comes. Rows queued by earlier
// flushes run before that and are covered by the deletion.
void ProcessHistory::deleteAll()
{
    m_pending.clear();
    m_stored.removeAll();
    m_network.clear();
    m_queue.async(m_disk, [](ProcessHistoryFile &disk) { disk.deleteAll(); });
}

// Looks at the file anew on each call and counts the database file alone, not a log beside it. A
// missing file counts as zero.
quint64 ProcessHistory::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    return info.exists() ? quint64(info.size()) : 0;
}

} // namespace Orlicat
