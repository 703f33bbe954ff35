#include "History/HistoryRetention.h"

#include "Core/Clock.h"
#include "Core/SerialQueue.h"
#include "History/EventStore.h"
#include "History/HistoryReads.h"
#include "History/HistoryStatus.h"
#include "History/HistoryWriter.h"
#include "History/ProcessHistory.h"
#include "History/Sqlite.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"

#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat {
namespace {

// Facts kept in the event log's table of facts.
const QString trustedTimeFact = QStringLiteral("trustedTime");
const QString retentionFact = QStringLiteral("retentionDays");
const QString retentionUnknownFact = QStringLiteral("retentionUnknown");

// A clock this far ahead of everything stored is not believed at launch.
constexpr qint64 aheadTolerance = HistoryRetention::daySeconds;

} // namespace

HistoryRetention::HistoryRetention(const Clock &clock, UserDefaults &defaults, SerialQueue &queue,
                                   std::shared_ptr<HistoryWriter> writer, HistoryReads &reads, HistoryStatus &status,
                                   ProcessHistory &processes, EventStore &events)
    : m_clock(clock)
    , m_defaults(defaults)
    , m_queue(queue)
    , m_writer(std::move(writer))
    , m_reads(reads)
    , m_status(status)
    , m_processes(processes)
    , m_events(events)
    , m_launchWall(clock.now())
    , m_launchMonotonic(clock.monotonicSeconds())
{
    m_pruneTimer.setTimerType(Qt::CoarseTimer);
    m_pruneTimer.setInterval(pruneSeconds * 1000);
    QObject::connect(&m_pruneTimer, &QTimer::timeout, &m_pruneTimer, [this] { pruneToRetention(m_clock.now()); });
    m_pruneTimer.start();
}

void HistoryRetention::noteNewest(std::optional<qint64> stamp)
{
    if (stamp)
        m_newestStored = std::max(m_newestStored.value_or(*stamp), *stamp);
}

void HistoryRetention::factsRead()
{
    // The newest time written before this run, by a clock that was believed:
    // kept by the last run, or else the newest stored row.
    const auto fact = [this](const QString &key) {
        const auto it = m_facts.constFind(key);
        return it == m_facts.cend() ? std::nullopt : std::optional(*it);
    };
    m_anchor = fact(trustedTimeFact);
    if (!m_anchor)
        m_anchor = m_newestStored;
    m_lastRetentionDays = fact(retentionFact);
    m_retentionUnknown = fact(retentionUnknownFact).value_or(0) != 0;
    m_factsRead = true;
}

void HistoryRetention::runDue()
{
    // The prune notes the trusted time too.
    const bool trustedTimeDue = std::exchange(m_trustedTimeDue, false);
    if (std::exchange(m_pruneDue, false))
        pruneToRetention(m_clock.now());
    else if (trustedTimeDue)
        noteTrustedTime(m_clock.now());
}

std::optional<int> HistoryRetention::retentionDays(const UserDefaults &defaults)
{
    // A value this version cannot read (a number written as text, a bare
    // number typed by hand, a switch) is the user's, not the default's.
    if (defaults.hasUnreadableValue(SettingsKey::historyRetentionDays))
        return std::nullopt;
    const QVariant stored = defaults.persistentValue(SettingsKey::historyRetentionDays);
    if (stored.isValid() && stored.typeId() != QMetaType::LongLong && stored.typeId() != QMetaType::Double)
        return std::nullopt;
    const qint64 days = defaults.typed().intValue(SettingsKey::historyRetentionDays);
    return days < 1 ? defaultRetentionDays : int(std::min<qint64>(days, INT_MAX));
}

std::optional<QDateTime> HistoryRetention::trustedNow(const QDateTime &now) const
{
    const double elapsed = m_clock.monotonicSeconds() - m_launchMonotonic;
    const bool aheadAtLaunch = m_anchor && Sqlite::seconds(m_launchWall) > *m_anchor + aheadTolerance;
    if (aheadAtLaunch && elapsed < double(daySeconds)) {
        // Set right since the launch (time sync after boot): believed again.
        if (Sqlite::seconds(now) <= *m_anchor + qint64(elapsed) + aheadTolerance)
            return now;
        // Otherwise believed once it has kept time for a day.
        return std::nullopt;
    }
    // After a jump forward during the run, no further than the time that passed.
    const QDateTime kept = m_launchWall.addMSecs(qint64(elapsed * 1000.0));
    return m_clock.now() > kept ? std::min(now, kept) : now;
}

void HistoryRetention::noteTrustedTime(const QDateTime &now)
{
    // Until the stored anchor is known, the time kept is not: it is written once it is.
    if (!m_factsRead) {
        m_trustedTimeDue = true;
        return;
    }
    const double elapsed = m_clock.monotonicSeconds() - m_launchMonotonic;
    // Believed or not, this run has lasted `elapsed` since the last believed time.
    const std::optional<QDateTime> trusted = trustedNow(now);
    qint64 stamp = trusted ? Sqlite::seconds(*trusted) : m_anchor.value_or(0) + qint64(elapsed);
    if (m_anchor)
        stamp = std::max(stamp, *m_anchor);
    m_events.setFact(trustedTimeFact, stamp);
}

bool HistoryRetention::retentionKnown(std::optional<int> days)
{
    // The user's own value, or one that keeps at least as much as the last prune did.
    const std::optional<qint64> lastDays = m_lastRetentionDays;
    const bool unknownBefore = m_retentionUnknown;
    bool known = days
        && (m_defaults.persistentValue(SettingsKey::historyRetentionDays).isValid()
            || (lastDays && *days >= *lastDays)
            || (m_defaults.fileState() == UserDefaults::FileState::read && !unknownBefore));
    if (days && !known && !m_anchor)
        known = true; // nothing stored that a prune could take
    if (!known) {
        // Remembered, so that settings saved again without the value do not make it known.
        m_retentionUnknown = true;
        m_events.setFact(retentionUnknownFact, 1);
        if (!std::exchange(m_saidUnknown, true))
            qCWarning(lcHistory) << "history is not pruned: the retention the user chose cannot be read and is"
                                    " unknown until it is set again";
    } else if (unknownBefore) {
        m_retentionUnknown = false;
        m_events.setFact(retentionUnknownFact, 0);
    }
    return known;
}

void HistoryRetention::pruneToRetention(const QDateTime &now)
{
    // What it may delete depends on the stored facts: it runs once they are read.
    if (!m_factsRead) {
        m_pruneDue = true;
        return;
    }
    std::optional<int> days = retentionDays(m_defaults);
    // A choice gone from readable settings (an older copy restored, a hand
    // edit) is not the default's: the retention last applied holds until the
    // user chooses again.
    HistoryNotes notes = m_status.notes();
    notes.keptRetentionDays.reset();
    // The retention the last prune applied, kept in memory since the launch read it.
    const std::optional<qint64> lastDays = m_lastRetentionDays;
    if (days && lastDays && *lastDays >= 1 && m_defaults.fileState() == UserDefaults::FileState::read
        && !m_defaults.persistentValue(SettingsKey::historyRetentionDays).isValid()) {
        days = int(std::min<qint64>(*lastDays, INT_MAX));
        notes.keptRetentionDays = days;
    }
    const std::optional<QDateTime> trusted = trustedNow(now);
    noteTrustedTime(now);
    if (!trusted) {
        if (!std::exchange(m_saidUntrusted, true))
            qCWarning(lcHistory) << "history is not pruned: the clock is more than a day ahead of everything stored";
        return;
    }
    // Once the clock is believed, what a clock far ahead wrote is in the future: dropped.
    if (!std::exchange(m_futureChecked, true)) {
        const qint64 limit = std::max(Sqlite::seconds(now), m_anchor.value_or(0)) + aheadTolerance;
        m_processes.dropAfter(limit);
        m_events.dropAfter(limit);
        m_queue.async(m_writer, [](HistoryWriter &writer, qint64 limit) { writer.dropAfter(limit); }, limit);
        m_reads.invalidateStored();
    }
    // Neither pruned by nor noted as the last retention: the default must never stand in for the user's value.
    const bool known = retentionKnown(days);
    notes.noSettingsRead = !known && m_defaults.fileState() != UserDefaults::FileState::read;
    m_status.setNotes(notes);
    if (!known)
        return;
    m_lastRetentionDays = *days;
    m_events.setFact(retentionFact, *days);
    prune(*trusted, qint64(*days) * daySeconds);
    m_events.prune(*trusted, qint64(std::max(*days, eventRetentionFloorDays)) * daySeconds);
}

void HistoryRetention::prune(const QDateTime &now, qint64 retentionSeconds)
{
    m_processes.prune(now, retentionSeconds);
    const qint64 cutoff = Sqlite::seconds(now) - retentionSeconds;
    pruneSamples(cutoff, retentionSeconds);
}

void HistoryRetention::pruneSamples(qint64 cutoff, qint64 retentionSeconds)
{
    // One step per item, the next queued from here: what is queued meanwhile
    // (the quit's write) runs between two steps.
    m_queue.async(
        &m_pruneTimer, m_writer,
        [](HistoryWriter &writer, qint64 cutoff, qint64 retentionSeconds) {
            return writer.pruneStep(cutoff, retentionSeconds);
        },
        [this, cutoff, retentionSeconds](bool more) {
            if (more)
                pruneSamples(cutoff, retentionSeconds);
        },
        cutoff, retentionSeconds);
}

void HistoryRetention::compact()
{
    m_processes.compact();
    m_events.compact();
    m_queue.async(m_writer, [](HistoryWriter &writer) { writer.compact(); });
}

} // namespace Orlicat
