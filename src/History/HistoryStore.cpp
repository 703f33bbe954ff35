/*
 * Opens, writes, prunes and closes the metric samples, and drives the event log, the process
 * history and the speed tests beside them. Work on history.sqlite is queued with the shared
 * writer, and answers that matter come back to methods here. Three opens count down in partReady,
 * which then runs a prune or trusted-time note that had to wait. From then on a timer prunes and
 * checks the stores. At quit, queueLastWrites must come before the waits, and a sample write that
 * misses its time is remembered so that the destructor does not wait for it again.
 */
#include "History/HistoryStore.h"

#include "Core/Clock.h"
#include "History/RetentionSetting.h"
#include "History/Sqlite.h"
#include "Settings/UserDefaults.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <future>

Q_LOGGING_CATEGORY(lcHistory, "com.ketterby.Orlicat.history")

namespace Orlicat {
namespace {

// With "/data/history.sqlite" and "a.sqlite" this gives "/data/a.sqlite"; a relative url is first
// made absolute against the working directory.
QString besideDatabase(const QString &url, const QString &name)
{
    return QFileInfo(url).absolutePath() + QLatin1Char('/') + name;
}

// How long closing waits for the last write before it leaves it behind.
constexpr std::chrono::milliseconds closeWait{5000};

// The first check of the stores waits this long after they opened: the launch has its own reads and prune.
constexpr std::chrono::minutes firstCheck{10};

} // namespace

QString HistoryStore::fileURL()
{
    static const QString url = DatabaseFiles::directory() + QLatin1Char('/') + fileName();
    return url;
}

HistoryStore::HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                           std::optional<QString> speedTestsURL)
    : HistoryStore(url, processesURL, std::move(eventsURL), std::move(speedTestsURL), UserDefaults::standard(),
                   Clock::system())
{
}

// Members are built in the order the header declares them, and several take references to earlier
// ones: the rewrite needs the status, the writer needs both, the reads need the event log, and the
// process history needs the reads. Moving a declaration can hand out an object that is not built
// yet.
HistoryStore::HistoryStore(const QString &url, const QString &processesURL, std::optional<QString> eventsURL,
                           std::optional<QString> speedTestsURL, UserDefaults &defaults, const Clock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_url(url)
    , m_queue(QStringLiteral("me.orlicat.history"))
    , m_rewrite(url, clock, m_status)
    , m_writer(std::make_shared<HistoryWriter>(url, m_status, m_rewrite))
    , m_events(std::make_unique<EventStore>(eventsURL.value_or(besideDatabase(url, EventLogFile::fileName())), clock))
    , m_reads(clock, defaults, m_queue, m_writer, *m_events)
    , m_processes(ProcessHistory::create(processesURL, m_reads.loads(), clock))
    , m_speedTests(std::make_unique<SpeedTestStore>(
          speedTestsURL.value_or(besideDatabase(url, SpeedTestStore::fileName())), clock))
    , m_upkeep(clock)
    , m_recorder(clock, m_queue, m_writer, m_reads)
{
    m_events->setOnChange([this] { m_reads.invalidateSummaries(); });
    // Set before any write: called on the stores' queues.
    const auto announce = QueueWork::OwnedCall<void(const QString &)>::bind(
        [](const QPointer<HistoryStatus> &status, const QString &file) {
            // The pointer is tested in the posted call, on the thread that destroys the status, so
            // it cannot vanish between the test and the use.
            SerialQueue::postToMainThread([status, file] {
                if (status)
                    status->addSetAside(file);
            });
        },
        QPointer<HistoryStatus>(&m_status));
    m_events->setOnSetAside(announce);
    m_processes->setOnSetAside(announce);

    // Each store opens on its own queue, as its first item: nothing here waits for a file.
    connect(m_events.get(), &EventStore::ready, this, &HistoryStore::eventsOpened);
    m_processes->whenOpen(this, [this](const ProcessHistory::Opened &found) {
        if (found.setAside)
            m_status.addSetAside(*found.setAside);
        m_upkeep.noteNewest(found.newestStamp);
        partReady();
    });
    // The queue's part touches the shared writer alone, never the store, because an abandoned item
    // may outlive the store. The result is handled in the second function.
    m_queue.async(
        this, m_writer, [](HistoryWriter &writer) { return writer.open(); },
        [this](const HistoryWriter::Opened &found) { opened(found); });

    // Once rewritten, the file is opened here again and what waited is written.
    connect(&m_rewrite, &RewriteSchedule::finished, this, [this] {
        m_queue.async(m_writer, [](HistoryWriter &writer) { writer.reopenAfterRewrite(); });
        m_reads.invalidateStored();
    });

    m_upkeepTimer.setTimerType(Qt::CoarseTimer);
    // QTimer counts in milliseconds. A coarse timer may fire some 5% early or late, which does not
    // matter to upkeep.
    m_upkeepTimer.setInterval(HistoryUpkeep::intervalSeconds * 1000);
    connect(&m_upkeepTimer, &QTimer::timeout, this, [this] {
        pruneToRetention(m_clock.now());
        checkStores();
    });
    m_upkeepTimer.start();
}

void HistoryStore::opened(const HistoryWriter::Opened &found)
{
    if (found.setAside)
        m_status.addSetAside(*found.setAside);
    if (found.error)
        m_status.setLastError(found.error);
    // What was found must be noted before partReady: if this is the last open to answer, factsRead
    // takes the facts at once and a waiting prune may run within the same call.
    m_upkeep.noteNewest(found.newest);
    m_rewrite.setRows(found.rewriteRows);
    if (found.earlierLayout)
        m_rewrite.start();
    partReady();
}

void HistoryStore::eventsOpened(const EventStore::Opened &opened)
{
    if (opened.setAside)
        m_status.addSetAside(*opened.setAside);
    // The facts and the newest stamp go in before partReady for the same reason as in opened.
    m_upkeep.setStoredFacts(opened.facts);
    m_upkeep.noteNewest(opened.newestStamp);
    partReady();
}

void HistoryStore::partReady()
{
    // Events, process history and samples each answer once, in whatever order: 3 becomes 2, then
    // 1, and the third call reaches 0 and goes on. The speed tests are not counted. A failed
    // sample open must still get here, or the store would never become ready.
    if (--m_partsLeft > 0)
        return;
    const HistoryUpkeep::Due due = m_upkeep.factsRead();
    // Set before the signal, so that a slot asking isReady gets true. The work that waited follows
    // the signal.
    m_ready = true;
    QTimer::singleShot(firstCheck, this, &HistoryStore::checkStores);
    Q_EMIT ready();
    if (due == HistoryUpkeep::Due::prune)
        pruneToRetention(m_clock.now());
    else if (due == HistoryUpkeep::Due::trustedTime)
        noteTrustedTime(m_clock.now());
}

void HistoryStore::noteTrustedTime(const QDateTime &now)
{
    // Without a time the upkeep can vouch for, nothing is set and the stored fact stays as it was.
    if (const std::optional<HistoryUpkeep::Fact> fact = m_upkeep.trustedTime(now))
        m_events->setFact(fact->key, fact->value);
}

void HistoryStore::pruneToRetention(const QDateTime &now)
{
    // The setting is read afresh at each prune, so a changed retention takes effect by the next
    // hourly run.
    const RetentionPolicy::Setting setting = RetentionSetting::read(m_defaults);
    const std::optional<HistoryUpkeep::Prune> upkeep = m_upkeep.prune(setting, now);
    if (!upkeep)
        return;
    // Facts are stored before the decision is looked at, so they are kept even when the clock is
    // not trusted and nothing may be deleted.
    for (const HistoryUpkeep::Fact &fact : upkeep->facts)
        m_events->setFact(fact.key, fact.value);
    const RetentionPolicy::Decision &decision = upkeep->decision;
    if (decision.kind == RetentionPolicy::Decision::Kind::notTrusted)
        return;
    if (upkeep->dropAfter)
        dropAfter(*upkeep->dropAfter);
    // Starts from a copy of the current notes: setNotes replaces them whole, and fresh ones would
    // lose the dropped-sample count and the failed sync.
    HistoryNotes notes = m_status.notes();
    notes.keptRetentionDays = decision.keptRetentionDays;
    // True when the retention is unknown because the settings file was not read; a file that was
    // read but held no usable value leaves it false.
    notes.noSettingsRead = decision.retentionUnknown && !setting.fileRead;
    m_status.setNotes(notes);
    // A decision of another kind updates the notes but deletes nothing by age.
    if (decision.kind != RetentionPolicy::Decision::Kind::prune)
        return;
    // Both deletions measure from the decision's trusted time, not from the caller's `now`. Events
    // are pruned separately because their retention can differ from the samples'.
    prune(decision.trustedNow, decision.sampleRetentionSeconds());
    m_events->prune(decision.trustedNow, decision.eventRetentionSeconds());
}

void HistoryStore::prune(const QDateTime &now, qint64 retentionSeconds)
{
    m_processes->prune(now, retentionSeconds);
    // With now at 1000000 s and seven days (604800 s) to keep, the cutoff is 395200 s. The
    // retention goes along as well, since the writer also limits the prune by its newest row.
    pruneSamples(Sqlite::seconds(now) - retentionSeconds, retentionSeconds);
}

void HistoryStore::pruneSamples(qint64 cutoff, qint64 retentionSeconds)
{
    // One step per item, the next queued from here: what is queued meanwhile
    // (the quit's write) runs between two steps.
    m_queue.async(
        this, m_writer,
        [](HistoryWriter &writer, qint64 cutoff, qint64 retentionSeconds) {
            return writer.pruneStep(cutoff, retentionSeconds);
        },
        [this, cutoff, retentionSeconds](bool more) {
            // Each step gets the same cutoff, so a long prune does not move its own goal. It ends
            // at the first step that answers false.
            if (more)
                pruneSamples(cutoff, retentionSeconds);
        },
        cutoff, retentionSeconds);
}

void HistoryStore::dropAfter(qint64 limit)
{
    m_processes->dropAfter(limit);
    m_events->dropAfter(limit);
    m_queue.async(m_writer, [](HistoryWriter &writer, qint64 limit) { writer.dropAfter(limit); }, limit);
    m_reads.invalidateStored();
}

void HistoryStore::checkStores()
{
    // Both flushes stop the check, and flushSoon may be followed by more running, so it has to be
    // allowed again before one is queued.
    m_writer->check().allow();
    m_queue.async(m_writer, [](HistoryWriter &writer, qint64 now) { writer.checkIfDue(now); },
                  Sqlite::seconds(m_clock.now()));
    m_processes->checkFile();
    m_events->checkFile();
}

void HistoryStore::compact()
{
    m_processes->compact();
    m_events->compact();
    m_queue.async(m_writer, [](HistoryWriter &writer) { writer.compact(); });
}

HistoryStore::~HistoryStore()
{
    // A rewrite stops between two steps; what it copied stays.
    m_rewrite.abandon();
    // A check under way would hold the queue and keep the last write from its turn.
    m_writer->check().stop();
    m_recorder.stop();
    m_upkeepTimer.stop();
    // What was gathered since the last write is not lost with the store.
    m_recorder.flush();
    // The last write waits a moment at most; a folder that does not answer keeps it, not the program.
    auto written = std::make_shared<std::promise<void>>();
    // The promise is shared with the queued item, which can still fulfil it after this destructor
    // has given up waiting.
    std::future<void> done = written->get_future();
    m_queue.async(m_writer, [](HistoryWriter &writer, const std::shared_ptr<std::promise<void>> &written) {
        writer.close();
        written->set_value();
    }, written);
    // A fixed point in time set by closeBy wins; otherwise the wait is five seconds from here.
    const auto by = m_closeBy.value_or(std::chrono::steady_clock::now() + closeWait);
    // After waitForSamples has timed out, m_stalled skips the wait altogether, so a stuck folder
    // does not cost the quit a second delay.
    if (m_stalled || done.wait_until(by) != std::future_status::ready) {
        qCWarning(lcHistory) << "history's last write did not end; left behind";
        m_queue.abandon();
    }
}

void HistoryStore::deleteAll()
{
    m_processes->deleteAll();
    m_events->deleteAll(m_clock.now());
    m_speedTests->deleteAll();
    // Cleared before the writer's deletion is queued: samples still gathered in memory would
    // otherwise be written into the emptied file later.
    m_recorder.clear();
    m_queue.async(m_writer, [](HistoryWriter &writer) { writer.deleteAll(); });
    // The samples still wait for their rewrite: emptied where they are.
    if (m_status.pause())
        m_rewrite.emptyWaiting();
    m_reads.removeAll();
}

quint64 HistoryStore::fileSizeBytes() const
{
    const QFileInfo info(m_url);
    // A file that does not exist yet counts as 0 bytes.
    const quint64 own = info.exists() ? quint64(info.size()) : 0;
    return own + m_processes->fileSizeBytes() + m_events->fileSizeBytes() + m_speedTests->fileSizeBytes();
}

bool HistoryStore::writtenBy(std::future<void> &written, std::chrono::steady_clock::time_point deadline)
{
    // The largest time point means no deadline. It gets a plain wait because a timed wait may
    // convert it to another clock, where it can overflow.
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        written.wait();
        return true;
    }
    return written.wait_until(deadline) == std::future_status::ready;
}

QueueWork::OwnedCall<void()> HistoryStore::fulfils(std::shared_ptr<std::promise<void>> written)
{
    // A promise can be fulfilled once and throws at a second set_value, so the store must make
    // this call a single time.
    return QueueWork::OwnedCall<void()>::bind(
        [](const std::shared_ptr<std::promise<void>> &written) { written->set_value(); }, std::move(written));
}

bool HistoryStore::flushNow(std::chrono::steady_clock::time_point deadline)
{
    queueLastWrites();
    bool written = waitForEvents(deadline);
    // The wait stands left of `&&` so that it runs even when an earlier one failed; the other way
    // round, a late event log would leave the samples unawaited.
    written = waitForSamples(deadline) && written;
    written = waitForProcesses(deadline) && written;
    if (!written)
        return false;
    // No deadline given (the far future) waits as the store's own writes do.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline that passed during the waits above gives 0 rather than a negative wait.
    return m_speedTests->waitForWrites(std::clamp(left, std::chrono::milliseconds(0), SpeedTestStore::writeWait));
}

void HistoryStore::queueLastWrites()
{
    m_writer->check().stop();
    // The trusted time becomes a fact before the event log's flush is queued, and the recorder
    // hands over its samples before writeUnwritten is; in the other order both could miss the last
    // write.
    noteTrustedTime(m_clock.now());
    m_recorder.flush();
    auto samples = std::make_shared<std::promise<void>>();
    auto processes = std::make_shared<std::promise<void>>();
    auto events = std::make_shared<std::promise<void>>();
    m_lastWrites = LastWrites{events->get_future(), samples->get_future(), processes->get_future()};
    m_queue.async(m_writer, [](HistoryWriter &writer, const std::shared_ptr<std::promise<void>> &samples) {
        writer.writeUnwritten();
        samples->set_value();
    }, samples);
    m_processes->flushSoon(fulfils(processes));
    m_events->flushSoon(m_clock.now(), fulfils(events));
}

namespace {

// Each wait counts from its own call, so three waits of 2 s made in turn can take 6 s, whereas
// flushNow shares one deadline among them.
std::chrono::steady_clock::time_point fromNow(std::chrono::milliseconds wait)
{
    return std::chrono::steady_clock::now() + wait;
}

} // namespace

bool HistoryStore::waitForEvents(std::chrono::milliseconds wait)
{
    return waitForEvents(fromNow(wait));
}

bool HistoryStore::waitForSamples(std::chrono::milliseconds wait)
{
    return waitForSamples(fromNow(wait));
}

bool HistoryStore::waitForProcesses(std::chrono::milliseconds wait)
{
    return waitForProcesses(fromNow(wait));
}

bool HistoryStore::waitForEvents(std::chrono::steady_clock::time_point deadline)
{
    // With no last writes queued there is nothing to wait for, which counts as written.
    if (!m_lastWrites || writtenBy(m_lastWrites->events, deadline))
        return true;
    qCWarning(lcHistory) << "the event log's last write did not end in time; left behind";
    m_events->leaveBehind();
    return false;
}

bool HistoryStore::waitForSamples(std::chrono::steady_clock::time_point deadline)
{
    if (!m_lastWrites || writtenBy(m_lastWrites->samples, deadline))
        return true;
    qCWarning(lcHistory) << "history's last writes did not end in time; left behind";
    // The queue is not abandoned here; the flag leaves that to the destructor, which still queues
    // the close.
    m_stalled = true;
    return false;
}

bool HistoryStore::waitForProcesses(std::chrono::steady_clock::time_point deadline)
{
    if (!m_lastWrites || writtenBy(m_lastWrites->processes, deadline))
        return true;
    qCWarning(lcHistory) << "the process history's last write did not end in time; left behind";
    m_processes->leaveBehind();
    return false;
}

void HistoryStore::closeBy(std::chrono::steady_clock::time_point by)
{
    // One point in time is shared by all the stores, so closes that follow one another do not add
    // up their waits.
    m_closeBy = by;
    m_events->closeBy(by);
    m_processes->closeBy(by);
    m_speedTests->closeBy(by);
}

void HistoryStore::flushSoon(QObject *context, std::function<void()> done)
{
    m_writer->check().stop();
    noteTrustedTime(m_clock.now());
    m_recorder.flush();
    // Touched on the main thread only: each store's write hands it there.
    struct Countdown
    {
        // One for each write queued below; a store added to this flush must raise it here and in
        // the initializer, or `done` runs too early.
        int remaining = 3;
        QPointer<QObject> guard;
        std::function<void()> done;
    };
    const auto written = QueueWork::OwnedCall<void()>::bind(
        [](const std::shared_ptr<Countdown> &countdown) {
            SerialQueue::postToMainThread([countdown] {
                // The third answer takes the count from 1 to 0 and runs `done`. The guard is empty
                // once the context is destroyed, and also when a null context was passed, so
                // `done` is then dropped.
                if (--countdown->remaining == 0 && countdown->guard && countdown->done)
                    countdown->done();
            });
        },
        std::make_shared<Countdown>(Countdown{3, context, std::move(done)}));
    m_queue.async(m_writer, [](HistoryWriter &writer, const QueueWork::OwnedCall<void()> &written) {
        writer.writeUnwritten();
        // Called after the write, since this is what counts the samples as done.
        written();
    }, written);
    m_processes->flushSoon(written);
    m_events->flushSoon(m_clock.now(), written);
}

} // namespace Orlicat
