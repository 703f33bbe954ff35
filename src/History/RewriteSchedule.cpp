/*
 * Rewrites stored samples on a queue and tries again until a run finishes. start() and
 * emptyWaiting() both queue a job whose outcome goes to ended(), which either lifts the pause and
 * emits finished(), or publishes why the history is paused and arms the timer that calls start()
 * again. The pause set by start() thus outlasts failed runs. openHistory() stands apart from this
 * loop and rewrites on the caller's thread before it hands the database over.
 */
#include "History/RewriteSchedule.h"

#include "Core/Clock.h"
#include "History/HistoryStatus.h"
#include "History/HistoryWriter.h"
#include "History/SampleTable.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

QString rewriteError(const SampleRewrite::Outcome &outcome)
{
    if (outcome.result == SampleRewrite::Outcome::Result::shortOfSpace)
        return QStringLiteral("the stored samples could not be rewritten: %1 bytes free of the %2 needed")
            .arg(outcome.freeBytes)
            .arg(outcome.neededBytes);
    return QStringLiteral("the stored samples could not be rewritten: %1").arg(outcome.error);
}

} // namespace

DatabaseFiles::Opened RewriteSchedule::openHistory(const QString &path)
{
    DatabaseFiles::Opened opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema());
    if (!opened.db || !SampleTable::needsMigration(opened.db.get()))
        return opened;
    // Nothing sets this flag, so the caller waits here until the rewrite finishes or fails.
    const std::atomic_bool never{false};
    const SampleRewrite::Outcome outcome = SampleRewrite::run(opened.db.get(), path, never);
    // The open handle stays behind in `opened` and goes with it; `setAside` is still passed on.
    if (outcome.result != SampleRewrite::Outcome::Result::finished)
        return {{}, rewriteError(outcome), opened.setAside};
    qCInfo(lcHistory) << "stored samples rewritten in the compact layout";
    return opened;
}

RewriteSchedule::RewriteSchedule(QString url, const Clock &clock, HistoryStatus &status, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_clock(clock)
    , m_status(status)
{
    m_timer.setSingleShot(true);
    // A coarse timer may be off by about 5 percent, which matters little for waits of minutes to
    // hours.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RewriteSchedule::start);
}

// Also starts the doubling over. A wait already running keeps its length, and `cap` bounds only
// the doubled values, not `first` itself.
void RewriteSchedule::setBackoff(std::chrono::milliseconds first, std::chrono::milliseconds cap)
{
    m_firstDelay = first;
    m_delayCap = cap;
    m_delay = first;
}

void RewriteSchedule::start()
{
    // A direct call may come while a retry is waiting; left running, the timer would queue a
    // second run.
    m_timer.stop();
    m_status.setPause(HistoryPause{HistoryPause::Reason::rewriting, {}, 0, 0, {}});
    m_queue.async(
        this,
        [](const QString &path, const std::shared_ptr<const std::atomic_bool> &stop) {
            // The path and the stop flag come in as arguments, so the job itself touches no member
            // of this object.
            return SampleRewrite::run(path, *stop);
        },
        [this](const SampleRewrite::Outcome &outcome) { ended(outcome); }, m_url, m_queue.abandoned());
}

void RewriteSchedule::emptyWaiting()
{
    m_timer.stop();
    m_queue.async(this, [](const QString &path, const std::shared_ptr<const std::atomic_bool> &stop) {
        SampleRewrite::Outcome outcome;
        // Preset so that a file that does not open takes the retry path in ended().
        outcome.result = SampleRewrite::Outcome::Result::failed;
        if (auto opened = DatabaseFiles::openDatabase(path, HistoryWriter::schema()); opened.db) {
            Sqlite::exec(opened.db.get(), "DELETE FROM samples; DROP TABLE IF EXISTS samples_compact; "
                                          "DROP TABLE IF EXISTS samples_waiting; "
                                          "DELETE FROM metrics; DELETE FROM battery_health_daily");
            // Run in the same job, so that ended() gets an ordinary outcome and a finished one
            // lifts the pause.
            outcome = SampleRewrite::run(opened.db.get(), path, *stop);
        }
        return outcome;
    }, [this](const SampleRewrite::Outcome &outcome) { ended(outcome); }, m_url, m_queue.abandoned());
}

void RewriteSchedule::abandon()
{
    m_queue.abandon();
    // Otherwise a waiting retry would call start() after the queue was abandoned.
    m_timer.stop();
}

void RewriteSchedule::ended(const SampleRewrite::Outcome &outcome)
{
    using Result = SampleRewrite::Outcome::Result;
    // The pause stays as it is and no retry is armed.
    if (outcome.result == Result::stopped)
        return;
    if (outcome.result == Result::finished) {
        qCInfo(lcHistory) << "stored samples rewritten in the compact layout:" << outcome.rowsCopied << "rows"
                          << (outcome.vacuumed ? "" : "(not vacuumed: the disk is short of space)");
        m_delay = m_firstDelay;
        // Lifted before the signal, so that whoever handles finished() no longer finds the history
        // paused.
        m_status.setPause(std::nullopt);
        Q_EMIT finished();
        return;
    }
    // Tried again later, less often each time: a disk that stays full is not
    // filled again and again, and what was copied is kept meanwhile.
    const std::chrono::milliseconds delay = m_delay;
    // This wait uses the value from before the doubling. With the defaults the waits are 5, 10,
    // 20, 40, 80 and 160 minutes, then 240, since 320 is above the cap.
    m_delay = std::min(m_delay * 2, m_delayCap);
    const QString error = rewriteError(outcome);
    // A run that could not read the file counted nothing: the last count stands.
    if (outcome.counted)
        m_rows = std::pair{outcome.rowsCopied, outcome.rowsLeft};
    const QString rows = m_rows ? QStringLiteral("%1 rows rewritten, %2 left%3")
                                      .arg(m_rows->first)
                                      .arg(m_rows->second)
                                      .arg(outcome.counted ? QString() : QStringLiteral(" when last counted"))
                                : QStringLiteral("rows not counted");
    qCWarning(lcHistory).noquote() << "history is paused:" << error << "-" << rows << "; tried again in"
                                   << delay.count() / 1000 << "s";
    m_status.setPause(HistoryPause{outcome.result == Result::shortOfSpace ? HistoryPause::Reason::shortOfSpace
                                                                          : HistoryPause::Reason::failed,
                                   m_clock.now().addMSecs(delay.count()), outcome.neededBytes, outcome.freeBytes,
                                   outcome.error});
    m_timer.start(delay);
}

} // namespace Orlicat
